#include "app/AsciiSpelling.h"

#include <algorithm>
#include <array>

namespace AsciiSpelling {
namespace {

struct Spelling
{
    char16_t c;
    const char* ascii;
};

// Letters and signs that do not decompose into an ASCII letter and accents, and punctuation with a
// straight form. Sorted by code for the binary search; the test keeps it so.
constexpr std::array kTable {
    Spelling {0x00A0, " "},
    Spelling {0x00A9, "(C)"},
    Spelling {0x00AB, "\""},
    Spelling {0x00AD, "-"},
    Spelling {0x00AE, "(R)"},
    Spelling {0x00B4, "'"},
    Spelling {0x00B7, "."},
    Spelling {0x00BB, "\""},
    Spelling {0x00C6, "AE"},
    Spelling {0x00D0, "D"},
    Spelling {0x00D7, "x"},
    Spelling {0x00D8, "O"},
    Spelling {0x00DE, "TH"},
    Spelling {0x00DF, "ss"},
    Spelling {0x00E6, "ae"},
    Spelling {0x00F0, "d"},
    Spelling {0x00F7, "/"},
    Spelling {0x00F8, "o"},
    Spelling {0x00FE, "th"},
    Spelling {0x0110, "D"},
    Spelling {0x0111, "d"},
    Spelling {0x0126, "H"},
    Spelling {0x0127, "h"},
    Spelling {0x0131, "i"},
    Spelling {0x0132, "IJ"},
    Spelling {0x0133, "ij"},
    Spelling {0x0138, "k"},
    Spelling {0x013F, "L"},
    Spelling {0x0140, "l"},
    Spelling {0x0141, "L"},
    Spelling {0x0142, "l"},
    Spelling {0x0149, "'n"},
    Spelling {0x014A, "N"},
    Spelling {0x014B, "n"},
    Spelling {0x0152, "OE"},
    Spelling {0x0153, "oe"},
    Spelling {0x0166, "T"},
    Spelling {0x0167, "t"},
    Spelling {0x017F, "s"},
    Spelling {0x0192, "f"},
    Spelling {0x02B9, "'"},
    Spelling {0x02BA, "\""},
    Spelling {0x02BB, "'"},
    Spelling {0x02BC, "'"},
    Spelling {0x02C6, "^"},
    Spelling {0x02C8, "'"},
    Spelling {0x02DC, "~"},
    Spelling {0x1E9E, "SS"},
    Spelling {0x2010, "-"},
    Spelling {0x2011, "-"},
    Spelling {0x2012, "-"},
    Spelling {0x2013, "-"},
    Spelling {0x2014, "-"},
    Spelling {0x2015, "-"},
    Spelling {0x2018, "'"},
    Spelling {0x2019, "'"},
    Spelling {0x201A, "'"},
    Spelling {0x201B, "'"},
    Spelling {0x201C, "\""},
    Spelling {0x201D, "\""},
    Spelling {0x201E, "\""},
    Spelling {0x201F, "\""},
    Spelling {0x2020, "+"},
    Spelling {0x2022, "*"},
    Spelling {0x2026, "..."},
    Spelling {0x2030, "%"},
    Spelling {0x2032, "'"},
    Spelling {0x2033, "\""},
    Spelling {0x2039, "'"},
    Spelling {0x203A, "'"},
    Spelling {0x2044, "/"},
    Spelling {0x20AC, "EUR"},
    Spelling {0x2116, "No"},
    Spelling {0x2122, "TM"},
    Spelling {0x2212, "-"},
    Spelling {0x2215, "/"},
};

static_assert(
    std::is_sorted(kTable.begin(), kTable.end(), [](const Spelling& a, const Spelling& b) { return a.c < b.c; }));

} // namespace

namespace {

// The table's spelling of a character, or nullptr.
const char* TableSpelling(char16_t c)
{
    const auto it = std::lower_bound(
        kTable.begin(), kTable.end(), c, [](const Spelling& s, char16_t code) { return s.c < code; });
    return it != kTable.end() && it->c == c ? it->ascii : nullptr;
}

bool HoldsDigit(QStringView text)
{
    for (QChar p : text)
        if (p >= u'0' && p <= u'9')
            return true;
    return false;
}

// The code point of one character (a surrogate pair counts as one).
char32_t CodePoint(QStringView c)
{
    return c.size() == 2 ? QChar::surrogateToUcs4(c[0], c[1]) : c[0].unicode();
}

// The spelling of a character's compatibility decomposition: full-width forms, ligatures and
// accented letters come apart into ASCII and accents ("１" 1, "Ｆ" F, "ﬁ" fi, "é" e). Empty when
// any part has no spelling, and for a number form, whose digits are no digits of the text.
QString Decomposed(QStringView c)
{
    const QString parts = c.toString().normalized(QString::NormalizationForm_KD);
    if (parts == c)
        return {};
    if (QChar::category(CodePoint(c)) != QChar::Number_DecimalDigit && HoldsDigit(parts))
        return {};
    QString out;
    for (QChar p : parts) {
        if (p.unicode() < 0x80)
            out += p;
        else if (p.category() == QChar::Mark_NonSpacing)
            continue; // the accent of a letter
        else if (const char* spelt = TableSpelling(p.unicode()))
            out += QLatin1String(spelt);
        else if (p.isSpace())
            out += u' ';
        else
            return {};
    }
    return out;
}

} // namespace

bool IsNumberForm(QStringView c)
{
    if (c.isEmpty() || c[0].unicode() < 0x80 || QChar::category(CodePoint(c)) == QChar::Number_DecimalDigit)
        return false;
    return HoldsDigit(c.toString().normalized(QString::NormalizationForm_KD));
}

bool IsOneCharacter(QStringView text)
{
    return text.size() == 1 || (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate());
}

QString Of(QChar c)
{
    if (c.unicode() < 0x80)
        return QString(c);
    // The table first: its spellings are the usual ones where a decomposition would give another
    // ("´" is an apostrophe, not a blank and an accent).
    if (const char* spelt = TableSpelling(c.unicode()))
        return QString::fromLatin1(spelt);
    if (c.isSpace())
        return QStringLiteral(" ");
    return Decomposed(QStringView(&c, 1));
}

QString Transliterate(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        // An accent on its own (a letter typed with a combining mark) is spelt as nothing.
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // A character beyond the first plane comes as a pair ("𝐀", mathematical letters).
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const QStringView pair = text.mid(i, 2);
            const QString ascii = Decomposed(pair);
            out += ascii.isEmpty() ? pair.toString() : ascii;
            ++i;
            continue;
        }
        const QString ascii = Of(c);
        out += ascii.isEmpty() ? QString(c) : ascii;
    }
    return out;
}

QString SpeltWithin(QStringView text, qsizetype room, const std::function<QString(QStringView)>& rule)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString spelt = Transliterate(text.mid(i, n));
        const QString piece = rule ? rule(spelt) : spelt;
        if (room >= 0 && out.size() + piece.size() > room)
            break;
        out += piece;
        i += n - 1;
    }
    return out;
}

QString Unspelt(QStringView spelt)
{
    QString out;
    for (qsizetype i = 0; i < spelt.size(); ++i) {
        if (spelt[i].unicode() < 0x80)
            continue;
        const qsizetype n = spelt[i].isHighSurrogate() && i + 1 < spelt.size() && spelt[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView c = spelt.mid(i, n);
        if (!out.contains(c))
            out += c;
        i += n - 1;
    }
    return out;
}

namespace {

// How a file of printable ASCII holds a character of a spelt text: itself, a blank (a control
// character or another blank), or "?" (no spelling).
char FileChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x20 && u <= 0x7e)
        return char(u);
    if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || c.isSpace())
        return ' ';
    return '?';
}

bool IsPlain(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QByteArray FileText(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // Letters and signs with a usual ASCII spelling are spelt so ("ß" is "ss", "Ｆ" is "F") and
    // accents on their own left out; what has none (a superscript "²" among them, which is no
    // digit) becomes "?" below, so the value keeps its place in the record.
    const QString spelt = IsPlain(text) ? text : Transliterate(text);
    for (QChar c : spelt)
        out.append(FileChar(c));
    return out;
}

QString FileUnspelt(const QString& text)
{
    if (IsPlain(text))
        return {};
    const QString spelt = Transliterate(text);
    QString out;
    for (qsizetype i = 0; i < spelt.size(); ++i) {
        if (spelt[i] == u'?' || FileChar(spelt[i]) != '?')
            continue;
        const qsizetype n = spelt[i].isHighSurrogate() && i + 1 < spelt.size() && spelt[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView c = QStringView(spelt).mid(i, n);
        if (!out.contains(c))
            out += c;
        i += n - 1;
    }
    return out;
}

} // namespace AsciiSpelling
