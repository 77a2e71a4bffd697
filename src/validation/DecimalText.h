#pragma once

#include <QString>
#include <QStringView>

class QRegularExpression;

// The number that an amount text begins with, kept as its decimal digits so that formatting it
// to cents is exact (no binary floating point between the text and the stored amount).
//
// Reading follows the amount boxes: blanks are skipped wherever they stand, then an optional sign,
// digits and at most one point are read, and reading stops at the first other character. A text
// that does not begin with a number reads as 0: "1,234" reads as 1 and "$5" as 0.
class DecimalText
{
public:
    static DecimalText Read(QStringView text);

    // An empty text, or a plain amount: ASCII digits, at most one point, an optional leading minus
    // or dollar sign, and US thousands commas ("-$1,234.56"), blanks around it allowed. "1.234,56",
    // "1.234.56", "1e3", "12O0" and "(150.00)" are not: cleaned and read as amounts they would stand
    // for another sum. The one reading of an amount for what an import takes, a box takes pasted or
    // keeps when left, and the save and the validation refuse.
    static bool IsPlainAmount(QStringView text);
    // An empty text, or a plain number: ASCII digits, at most one point and US thousands commas,
    // blanks around it allowed ("1,500", "12.5"). "2.000.000", "1.234,56" and "-5" are not: read
    // to their first point or without their sign they would be another number. The one reading of
    // a share count, a quantity or a percentage for what an import takes, a box keeps when left,
    // and the save and the validation refuse.
    static bool IsPlainNumber(QStringView text);
    // An empty text (blanks aside), or one that holds an ASCII digit and, without the blanks
    // around it, matches the pattern: how a plain amount and the import's plain numbers are read.
    static bool IsPlain(QStringView text, const QRegularExpression& pattern);

    // True when at least one digit was read.
    bool hasDigits() const { return !m_whole.isEmpty() || !m_fraction.isEmpty(); }
    bool isZero() const;
    // Below zero: a minus sign in front of a number that is not zero.
    bool isNegative() const { return m_negative && !isZero(); }
    // No digit other than 0 after the point ("10", "10.", "10.00").
    bool isWhole() const { return m_fraction.count(u'0') == m_fraction.size(); }

    // The number with exactly two decimals, no grouping, a leading "-" when negative ("0.00"
    // pattern); a half cent goes away from zero.
    QString toMoney() const;
    // The number rounded to whole dollars (a half dollar to the even neighbour, after rounding to
    // cents), written with two decimals: "1234.00".
    QString toWholeDollars() const;
    // The number with as many decimals as it needs and no grouping: "12.5", "3", "-0.25".
    QString toGeneral() const;
    // Whole cents, a half cent away from zero; saturates far beyond any amount the forms hold.
    qint64 toCents() const;
    double toDouble() const;

private:
    // Rounds to two decimals: the whole digits (no leading zeros, "" for zero) and the cents.
    void roundToCents(QString& whole, int& cents) const;

    bool m_negative = false;
    QString m_whole; // digits before the point, as read
    QString m_fraction; // digits after the point, as read
};
