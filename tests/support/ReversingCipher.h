#pragma once

#include "data/FieldCipher.h"

#include <algorithm>

// A stand-in card cipher: reversible, and never the clear text.
class ReversingCipher final : public FieldCipher
{
public:
    QString Encrypt(const QString& clear) const override
    {
        QString s = clear;
        std::reverse(s.begin(), s.end());
        return clear.isEmpty() ? clear : QStringLiteral("R:") + s;
    }
    std::optional<QString> Decrypt(const QString& cipher) const override
    {
        if (cipher.isEmpty())
            return cipher;
        if (!cipher.startsWith(QLatin1String("R:")))
            return std::nullopt;
        QString s = cipher.mid(2);
        std::reverse(s.begin(), s.end());
        return s;
    }
};
