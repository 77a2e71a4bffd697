#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>

// How one value of a FIRE record is written: every result is exactly `width` bytes of printable
// ASCII, whatever the stored text holds. Stored text is cleaned first: letters and signs with a
// usual ASCII spelling are spelt so (accents dropped, "ß" as "ss", curly quotes and dashes
// straight), control characters become blanks and anything else outside ASCII becomes "?", so a
// value can never split or lengthen a record.
//
// Amounts are whole cents (qint64) from the stored decimal text; no binary floating point.
class FireValue
{
public:
    // The stored text as printable ASCII of the same meaning (see above); nothing is cut or padded.
    static QByteArray ToFileText(const QString& text);
    // The characters of the stored text that have no ASCII spelling, each once, which the file
    // holds as "?"; empty when there is none (every plain text).
    static QString Unspelt(const QString& text);

    // An identifying number (TIN, ZIP code) without the hyphens and blanks it may be stored with;
    // every other character is kept, so a malformed number stays visible as such.
    static QString WithoutSeparators(const QString& number);
    // True when the text is `count` ASCII digits.
    static bool IsDigits(const QString& text, qsizetype count);
    // The digits of a telephone number or extension written with the usual separators ("(410)
    // 555-0142", "410.555.0142": blanks, brackets, "-", ".", "/", "+"); nullopt when the text holds
    // anything else ("555-0142 ext 7"), which no digits would write as meant.
    static std::optional<QString> PhoneDigits(const QString& text);
    // A telephone number typed with its extension after it or without one ("410-555-0142 x12",
    // "(410) 555-0142 ext. 12", "410 555 0142 extension 12"): the number's digits (PhoneDigits) and
    // the extension's, empty when there is none; nullopt when the number is none.
    struct Phone
    {
        QString number;
        QString extension;
    };
    static std::optional<Phone> PhoneParts(const QString& text);
    // True when the text, as the file writes it and without its trailing blanks, is longer than
    // `width`: a text field would cut it there.
    static bool LongerThan(const QString& text, int width);

    // Right-aligned in `width` when `left` ("LEFT": fill on the left, leftmost characters dropped
    // when too long), else left-aligned (fill on the right, rightmost characters dropped).
    static QByteArray StringPad(const QByteArray& text, int width, char fill, bool left);

    // Left-aligned, blank-filled, upper case.
    static QByteArray GetString(const QString& value, int width);
    // The same written into a field of `width` bytes, when the value is plain ASCII (false, and
    // nothing written, otherwise: GetString spells it then).
    static bool PutString(const QString& value, char* field, int width);
    // Right-aligned, blank-filled, upper case; leftmost characters dropped when too long.
    static QByteArray GetStringRight(const QString& value, int width);
    // The value as a whole number for a numeric field: digits with no fraction, or a zero fraction
    // dropped ("10.00" is "10"). Nullopt when a digit other than 0 follows the point: removing
    // the point would write ten times, a hundred times the value.
    static std::optional<QString> WholeNumber(const QString& value);
    // Points removed, right-aligned, zero-filled, leftmost characters dropped when too long.
    static QByteArray GetNumber(const QString& value, int width);
    // As GetNumber; blanks when the value is blank.
    static QByteArray GetNumberBlank(const QString& value, int width);
    // Points removed, right-aligned, blank-filled; blanks when the value is blank.
    static QByteArray GetNumberPadBlank(const QString& value, int width);
    // A whole percentage (FormRules::WholePercent) right-aligned and zero-filled; blanks when blank
    // and for 100 (the publication leaves a full share blank). Nullopt for anything else: the file
    // neither rounds a fraction nor cuts a percentage to fit.
    static std::optional<QByteArray> GetPercent(const QString& value, int width);
    static QByteArray GetBlank(int width);

    // "YYYYMMDD", "YYYY" and "MM" of a stored date, read as every date box reads one (UsDate: the
    // whole text is the date); blanks when blank or not a date. DateYear also takes a bare
    // four-digit year (UsDate::ReadYear).
    static QByteArray GetDate(const QString& value, int width);
    static QByteArray GetDateYear(const QString& value, int width);
    static QByteArray GetDateMonth(const QString& value, int width);

    // The cents of a stored amount: an optional sign, digits, an optional point and decimals,
    // blanks ignored; rounded to the cent, halves away from zero. Empty text is 0; nullopt for text
    // that is no number.
    static std::optional<qint64> ParseCents(const QString& value);
    // Cents right-aligned and zero-filled, "-" in the leftmost position when negative. Nullopt when
    // the amount does not fit the width: an amount is never cut.
    static std::optional<QByteArray> MoneyFromCents(qint64 cents, int width);
    // A whole number (cents, a sequence number) written as MoneyFromCents lays it out into a field of
    // `width` bytes; false, and nothing written, when it does not fit.
    static bool PutNumber(qint64 number, char* field, int width);
    // ParseCents then MoneyFromCents.
    static std::optional<QByteArray> GetMoney(const QString& value, int width);

    // The value mapped by a translation such as "Y=1/N=Blank": items split at "/", each "from=to";
    // the first item whose from-part equals the value exactly decides; "Blank" (any case) stands for
    // the empty value. A value without a matching item stays as it is.
    static QString GetTranslation(const QString& value, std::string_view translation);
};
