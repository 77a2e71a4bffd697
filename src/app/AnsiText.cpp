#include "app/AnsiText.h"

#include "validation/AnsiChar.h"

namespace AnsiText {

QByteArray Encode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the basic plane is one "?", not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        const int code = AnsiChar::Code(c);
        out.append(code < 0 ? '?' : char(code));
    }
    return out;
}

QString Decode(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out.append(AnsiChar::FromCode(static_cast<unsigned char>(b)));
    return out;
}

} // namespace AnsiText
