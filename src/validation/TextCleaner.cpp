#include "validation/TextCleaner.h"

#include "validation/AnsiChar.h"
#include "validation/DecimalText.h"

#include <QRegularExpression>

namespace {

constexpr QStringView kSymbols = u"@!~#$%^*()+=,";
constexpr QStringView kBrackets = u"><|\\";
constexpr QStringView kMarks = u"_:;`}{][?\"'";
constexpr QStringView kLetters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";

} // namespace

void TextCleaner::Remove(QString& text, QStringView characters) const
{
    if (m_replaceChar.isEmpty()) {
        text.removeIf([characters](QChar c) { return characters.contains(c); });
        return;
    }
    QString out;
    out.reserve(text.size());
    for (QChar c : std::as_const(text)) {
        if (characters.contains(c))
            out += m_replaceChar;
        else
            out += c;
    }
    text = out;
}

void TextCleaner::RemoveLineBreaks(QString& text) const
{
    // A CR LF pair is one line break, so it gets one replacement.
    text.replace(QStringLiteral("\r\n"), m_replaceChar);
    Remove(text, u"\n");
    Remove(text, u"\r");
}

QString TextCleaner::StripNonKeyboard(QStringView sString)
{
    QString out;
    out.reserve(sString.size());
    for (QChar c : sString) {
        if (AnsiChar::IsKeyboard(c))
            out += c;
    }
    return out;
}

QString TextCleaner::StripNonAlphaChars(QString& sString, StripFlags& flags) const
{
    QString text = StripNonKeyboard(sString);
    if (flags.currency)
        flags.allChars = true;
    Remove(text, kSymbols);
    if (!flags.currency)
        Remove(text, u".");
    Remove(text, kBrackets);
    if (!flags.date)
        Remove(text, u"/");
    Remove(text, kMarks);
    RemoveLineBreaks(text);
    if (flags.allChars) {
        Remove(text, u"&");
        if (!(flags.currency && (m_fromImport || flags.allowNegAmts)))
            Remove(text, u"-");
        Remove(text, u" ");
    }
    sString = text;
    return text;
}

QString TextCleaner::StripNonAlphaChars(QString& sString, const StripFlags& flags) const
{
    StripFlags copy = flags;
    return StripNonAlphaChars(sString, copy);
}

QString TextCleaner::StripAlphaChars(QString& sString) const
{
    QString text = StripNonKeyboard(sString).toUpper();
    Remove(text, kLetters);
    sString = text;
    return text;
}

QString TextCleaner::StripCharsDB(QString& sString) const
{
    QString text = StripNonKeyboard(sString);
    Remove(text, u"\"'><");
    sString = text;
    return text;
}

QString TextCleaner::CleanKPTaxID(QString& sString) const
{
    QString text = sString;
    Remove(text, kSymbols);
    Remove(text, u".");
    Remove(text, kBrackets);
    Remove(text, u"/");
    Remove(text, kMarks);
    RemoveLineBreaks(text);
    Remove(text, u" ");
    StripAlphaChars(text);
    sString = text;
    return text;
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
