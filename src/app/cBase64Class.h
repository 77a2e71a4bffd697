#pragma once

#include <QByteArray>
#include <QString>

// The program's Base64: RFC 4648 with the standard alphabet and "=" padding, in lines of 76
// characters separated by CR LF, with no break after the last line (so up to 57 bytes give one
// line). The decoder is lenient on purpose: it drops every CR LF pair and every "=" wherever they
// stand, reads any other character outside the alphabet as the value 0, and ignores a last lone
// character. Callers judge what it decoded.
class cBase64Class
{
public:
    static constexpr int kLineLength = 76;
    static constexpr int kBytesPerLine = 57;

    // The text is converted with Latin-1 (characters outside it become "?"), as the single-byte
    // texts the service exchanges are.
    QString EncodeString(const QString& Text) const;
    // The Base64 text of Data; every byte of the result is ASCII.
    QByteArray EncodeByteArray(const QByteArray& Data) const;
    QString DecodeToString(const QString& EncodedText) const;
    QByteArray DecodeToByteArray(const QByteArray& EncodedText) const;
    QByteArray DecodeToByteArray(const QString& EncodedText) const;
};
