#pragma once

#include "app/SecretKey.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

// The program's encrypted file: AES-256-GCM under a key derived with PBKDF2-SHA-256 from a
// password, streamed file to file. Layout (docs/crypto.md): a 40-byte header ("TWKE", version,
// kind, KDF id, iterations, salt, nonce), the cipher text, and the 16-byte tag; the header is
// authenticated with the data. The target is written beside itself and only takes its name once
// the whole file has been written (and, when decrypting, authenticated), so a failure never leaves
// a partial or altered target behind.
class CipherFile
{
public:
    // What wrote the file. Recorded in the header; any kind decrypts with its password.
    enum class Kind : char
    {
        File = 'F',
        Package = 'P',
        Transmittal = 'T'
    };

    static constexpr int kHeaderSize = 40;
    static constexpr int kTagSize = 16;
    // Passwords are stretched with CryptoPrimitives::kPasswordIterations; transmittal keys are
    // already 144 random bits and need little.
    static constexpr int kTransmittalIterations = 1000;
    static constexpr qint64 kBlockSize = 1 << 20;

    // A key derived from a password with a fresh salt, for one or more files of one kind.
    struct Key
    {
        Kind kind;
        int iterations;
        QByteArray salt;
        SecretKey key;
    };
    static Key deriveKey(QByteArrayView password, Kind kind);

    // All throw CipherError; source and target may be the same path. Every file gets its own nonce.
    static void encrypt(const QString& source, const QString& target, QByteArrayView password, Kind kind);
    static void encrypt(const QString& source, const QString& target, const Key& key);
    static void decrypt(const QString& source, const QString& target, QByteArrayView password);

    // An encrypted file made as its plain bytes arrive: the header goes to `out` at once, the
    // plain text is gathered and enciphered a large block at a time, and the tag follows at
    // finish(). Its members throw CipherError; what `out` throws passes through.
    class Writer
    {
    public:
        using Output = std::function<void(QByteArrayView)>;
        Writer(const Key& key, Output out);
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        void write(QByteArrayView plain);
        void finish();

    private:
        void encipher();

        struct Context;
        std::unique_ptr<Context> ctx_;
        Output out_;
        QByteArray plain_;
        QByteArray sealed_;
    };
};
