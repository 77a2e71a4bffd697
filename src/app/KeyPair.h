#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The RSA key pair that seals transmittal keys: 3072-bit keys in PEM files, public.key as a
// SubjectPublicKeyInfo and private.key as PKCS#8 encrypted with its pass phrase. Sealing is
// RSA-OAEP with SHA-256 (MGF1 SHA-256, no label). Every member throws CipherError.
class KeyPair
{
public:
    static constexpr int kBits = 3072;

    // Writes a fresh pair. The private key file is readable by its owner only. On failure neither
    // file is left half-written.
    static void generate(const QString& publicKeyPath, const QString& privateKeyPath, const QString& passPhrase);

    static QByteArray seal(const QString& publicKeyPath, QByteArrayView plain);
    // Seals to the pair whose private key the file holds (its public half), for a side that keeps
    // only private.key.
    static QByteArray sealFor(const QString& privateKeyPath, const QString& passPhrase, QByteArrayView plain);
    static QByteArray unseal(const QString& privateKeyPath, const QString& passPhrase, QByteArrayView sealed);
    // A signature that only the holder of the private key can make: RSA-PSS with SHA-256 (MGF1
    // SHA-256, salt as long as the digest), 384 bytes for a 3072-bit key. verify checks one with
    // the public half of the same private key file; false for a signature that does not match.
    static QByteArray sign(const QString& privateKeyPath, const QString& passPhrase, QByteArrayView data);
    static bool verify(
        const QString& privateKeyPath, const QString& passPhrase, QByteArrayView data, QByteArrayView signature);
    // What a PEM public key holds: its type ("RSA", "EC", ...) and its size in bits; nullopt when the
    // bytes hold no PEM public key. Throws nothing.
    struct PublicKeyInfo
    {
        QString type;
        int bits = 0;
    };
    static std::optional<PublicKeyInfo> publicKeyInfo(QByteArrayView pem);
    // Whether the pass phrase opens the private key file (false for a wrong phrase or a damaged
    // file; throws only when the file is missing or unreadable).
    static bool opens(const QString& privateKeyPath, const QString& passPhrase);
};
