#pragma once

#include "app/CipherFile.h"
#include "app/CryptoPrimitives.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

// Bytes laid out as Base64 transfer lines (57 bytes to a line, every line ended by CR LF, the last
// one included), handed on a large group of lines at a time.
class Base64Lines
{
public:
    using Output = std::function<void(QByteArrayView)>;
    explicit Base64Lines(Output out)
        : out_(std::move(out))
    { }

    void write(QByteArrayView bytes);
    // The last, possibly short, line.
    void finish();

private:
    void flush();

    Output out_;
    QByteArray pending_;
};

// An order file's payload made while its document is written, so that the clear document never
// reaches the disk: the document's SHA-256, the document encrypted under the transmittal key
// (CipherFile, kind T) and the cipher text as Base64 transfer lines, given to `out` in large
// pieces. The same bytes as hashing, encrypting and converting a finished document in turn.
// Members throw CipherError; what `out` throws passes through.
class SealedPayload
{
public:
    SealedPayload(QByteArrayView transmittalKey, Base64Lines::Output out);

    void write(QByteArrayView plain);
    // Ends the payload; gives the document's hash in standard Base64 (the envelope's FileHash).
    QString finish();

private:
    CryptoPrimitives::Sha256 hash_;
    Base64Lines lines_;
    CipherFile::Writer cipher_;
};
