#include "app/AnsiText.h"

#include "app/AnsiChar.h"

namespace AnsiText {

QByteArray Encode(QStringView text)
{
    // Written in place rather than appended a byte at a time: the order file passes every one of
    // its characters through here.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* o = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            *o++ = char(c.unicode());
            continue;
        }
        // A character outside the basic plane is one "?", not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        const int code = AnsiChar::Code(c);
        *o++ = code < 0 ? '?' : char(code);
    }
    out.truncate(o - out.constData());
    return out;
}

QString Decode(QByteArrayView bytes)
{
    // The code page agrees with Latin-1 outside 0x80 to 0x9F: convert in bulk, then mend those.
    QString out = QString::fromLatin1(bytes);
    for (QChar& c : out)
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            c = AnsiChar::FromCode(c.unicode());
    return out;
}

} // namespace AnsiText
