/*
 * Converts between UTF-16 characters and Windows-1252 codes through one table, indexed by code one
 * way and searched by character the other, so the two directions stay inverse; the keyboard test
 * judges the resulting code.
 */
#include "app/AnsiChar.h"

namespace {

// Unicode of the codes 0x80 to 0x9F; the five codes the page leaves unassigned keep their own value.
constexpr char16_t kHighControls[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

} // namespace

namespace AnsiChar {

int Code(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // The position gives the code: U+2013 at index 22 returns 0x80 + 22 = 150.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == u)
            return 0x80 + i;
    }
    return -1;
}

QChar FromCode(int code)
{
    if (code < 0 || code > 0xFF)
        return QChar(0xFFFD);
    if (code >= 0x80 && code < 0xA0)
        return QChar(kHighControls[code - 0x80]);
    return QChar(char16_t(code));
}

bool IsKeyboard(QChar c)
{
    const int code = Code(c);
    if (code >= 32 && code <= 127)
        return true;
    // Only U+2013 arrives here as 150; the control U+0096 is not in the table, so its -1 falls to
    // the default.
    switch (code) {
    case 8:
    case 10:
    case 13:
    case 14:
    case 15:
    case 150:
        return true;
    default:
        return false;
    }
}

} // namespace AnsiChar
