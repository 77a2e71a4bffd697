#pragma once

#include <QString>
#include <QStringView>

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
