#pragma once

#include "data/FieldCipher.h"

// A deterministic stand-in for the field cipher: what it writes it can read back, and it refuses
// text it did not write.
class TestCipher final : public FieldCipher
{
public:
    QString Encrypt(const QString& clearText) const override
    {
        if (clearText.isEmpty())
            return {};
        return QStringLiteral("enc:") + QString::fromLatin1(clearText.toUtf8().toBase64());
    }
    std::optional<QString> Decrypt(const QString& cipherText) const override
    {
        if (cipherText.isEmpty())
            return QString();
        if (!cipherText.startsWith(QStringLiteral("enc:")))
            return std::nullopt;
        return QString::fromUtf8(QByteArray::fromBase64(cipherText.mid(4).toLatin1()));
    }
};
