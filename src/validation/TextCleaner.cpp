#include "validation/TextCleaner.h"

#include "app/AnsiChar.h"
#include "app/AsciiSpelling.h"
#include "validation/DecimalText.h"

#include <QRegularExpression>
#include <array>
#include <string_view>

namespace {

// The ASCII characters that one cleaning step removes, as a 128-bit mask.
class CharSet
{
public:
    constexpr CharSet() = default;
    constexpr explicit CharSet(std::string_view chars)
    {
        for (char c : chars)
            m_bits[std::size_t(c) / 64] |= quint64(1) << (std::size_t(c) % 64);
    }
    bool contains(QChar c) const
    {
        const char16_t u = c.unicode();
        return u < 128 && (m_bits[u / 64] >> (u % 64)) & 1;
    }
    CharSet& operator|=(const CharSet& other)
    {
        m_bits[0] |= other.m_bits[0];
        m_bits[1] |= other.m_bits[1];
        return *this;
    }

private:
    std::array<quint64, 2> m_bits {};
};

constexpr CharSet kSymbols("@!~#$%^*()+=,");
constexpr CharSet kPoint(".");
constexpr CharSet kBrackets("><|\\");
constexpr CharSet kSlash("/");
constexpr CharSet kMarks("_:;`}{][?\"'");
constexpr CharSet kLineBreaks("\r\n");
constexpr CharSet kAmpersand("&");
constexpr CharSet kMinus("-");
constexpr CharSet kBlank(" ");
constexpr CharSet kLetters("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
constexpr CharSet kDatabaseMarks("\"'><");

using Steps = std::initializer_list<const CharSet*>;

// Letters and signs with a usual ASCII spelling ("é" e, "ß" ss, curly quotes, dashes) are spelt so
// before the cleaning judges them: only characters without one are removed.
QString Spelt(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return AsciiSpelling::Transliterate(text);
    }
    return text.toString();
}

// An ASCII character a keyboard gives (AnsiChar::IsKeyboard below 128).
constexpr bool IsKeyboardAscii(char16_t u)
{
    return (u >= 32 && u < 128) || u == 8 || u == 10 || u == 13 || u == 14 || u == 15;
}

// The keyboard characters of the text (upper-cased when asked) without those the steps remove, in
// the steps' order; each removed character becomes `replace`, a CR LF pair one line break. With
// nothing to put in their place, the steps come to one pass.
QString Clean(const QString& original, Steps steps, const QString& replace, bool upperCase = false)
{
    if (replace.isEmpty()) {
        CharSet removed;
        for (const CharSet* step : steps)
            removed |= *step;
        // Every field of every imported row comes through here, and most are plain ASCII that
        // loses nothing: such a text is given back as it is, without a copy.
        const QChar* in = original.constData();
        const qsizetype n = original.size();
        qsizetype kept = 0;
        while (kept < n) {
            const char16_t u = in[kept].unicode();
            if (!IsKeyboardAscii(u) || (upperCase && u >= u'a' && u <= u'z') || removed.contains(QChar(u)))
                break;
            ++kept;
        }
        if (kept == n)
            return original.isNull() ? QStringLiteral("") : original; // blank, as a copy would be
        const QString text = Spelt(original);
        QString out(text.size(), Qt::Uninitialized);
        QChar* to = out.data();
        for (QChar c : text) {
            if (c.unicode() < 128 ? !IsKeyboardAscii(c.unicode()) : !AnsiChar::IsKeyboard(c))
                continue;
            if (upperCase && c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
            if (!removed.contains(c))
                *to++ = c;
        }
        out.truncate(to - out.constData());
        return out;
    }
    const QString text = Spelt(original);
    QString out = TextCleaner::StripNonKeyboard(text);
    if (upperCase)
        out = out.toUpper();
    for (const CharSet* step : steps) {
        if (step == &kLineBreaks)
            out.replace(QStringLiteral("\r\n"), replace);
        QString next;
        for (QChar c : std::as_const(out)) {
            if (step->contains(c))
                next += replace;
            else
                next += c;
        }
        out = next;
    }
    return out;
}

} // namespace

QString TextCleaner::StripNonKeyboard(QStringView sString)
{
    QString out;
    out.reserve(sString.size());
    for (QChar c : Spelt(sString)) {
        if (AnsiChar::IsKeyboard(c))
            out += c;
    }
    return out;
}

QString TextCleaner::StripNonAlphaChars(QString& sString, StripFlags& flags) const
{
    if (flags.currency)
        flags.allChars = true;
    const bool keepMinus = flags.currency && (m_fromImport || flags.allowNegAmts);
    static const CharSet kNone;
    sString = Clean(sString,
        {&kSymbols, flags.currency ? &kNone : &kPoint, &kBrackets, flags.date ? &kNone : &kSlash, &kMarks, &kLineBreaks,
            flags.allChars ? &kAmpersand : &kNone, flags.allChars && !keepMinus ? &kMinus : &kNone,
            flags.allChars ? &kBlank : &kNone},
        m_replaceChar);
    return sString;
}

QString TextCleaner::StripNonAlphaChars(QString& sString, const StripFlags& flags) const
{
    StripFlags copy = flags;
    return StripNonAlphaChars(sString, copy);
}

QString TextCleaner::StripAlphaChars(QString& sString) const
{
    sString = Clean(sString, {&kLetters}, m_replaceChar, true);
    return sString;
}

QString TextCleaner::StripCharsDB(QString& sString) const
{
    sString = Clean(sString, {&kDatabaseMarks}, m_replaceChar);
    return sString;
}

QString TextCleaner::CleanKPTaxID(QString& sString) const
{
    sString = Clean(sString, {&kSymbols, &kPoint, &kBrackets, &kSlash, &kMarks, &kLineBreaks, &kBlank}, m_replaceChar);
    return StripAlphaChars(sString);
}

QString TextCleaner::CleanString(QString& sString) const
{
    return StripNonAlphaChars(sString, StripFlags {});
}

QString TextCleaner::CleanCurrency(QStringView sString)
{
    return DecimalText::Read(sString).toMoney();
}

QString TextCleaner::CleanNumber(QStringView sString)
{
    return DecimalText::Read(sString).toGeneral();
}

bool TextCleaner::ValidateNumber(QStringView sString)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return number.match(sString).hasMatch();
}

bool TextCleaner::ValidateCurrency(QStringView sString)
{
    return ValidateNumber(sString);
}

bool TextCleaner::ValidateString(QStringView sString)
{
    return !ValidateNumber(sString);
}

int TextCleaner::FirstCode(const QString& text)
{
    return text.isEmpty() ? 0 : std::max(AnsiChar::Code(text.front()), 0);
}

int TextCleaner::StripKeyPress(int iKeyAscii) const
{
    QString key(AnsiChar::FromCode(iKeyAscii));
    return FirstCode(StripNonAlphaChars(key, StripFlags {}));
}

int TextCleaner::StripKeyPressDB(int iKeyAscii) const
{
    QString key(AnsiChar::FromCode(iKeyAscii));
    return FirstCode(StripCharsDB(key));
}

int TextCleaner::StripKeyPressALL(int iKeyAscii, bool bIncludeAlpha) const
{
    QString key(AnsiChar::FromCode(iKeyAscii));
    StripNonAlphaChars(key, StripFlags {.allChars = true});
    if (bIncludeAlpha)
        StripAlphaChars(key);
    return FirstCode(key);
}
