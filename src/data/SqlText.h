#pragma once

#include <QString>
#include <QVariant>

// Small pieces every record statement is made of.
class SqlText
{
public:
    // An identifier as every statement writes it: double-quoted, exact case.
    static QString Quote(const QString& identifier) { return u'"' + identifier + u'"'; }

    // A text value bound as it stands: the empty text stays the empty text, never NULL.
    static QVariant Exact(const QString& value);

    // The value of a column that stores blanks as NULL: NULL when the trimmed value is empty,
    // otherwise the value unchanged.
    static QVariant BlankAsNull(const QString& value);

    // A whole-number key held as text (OrderID, OrderSeq): bound as a number when it reads as one,
    // otherwise as the text, so that the database refuses what is not a number.
    static QVariant Number(const QString& value);

    // Reads the leading digits of a text as a 32-bit number, 0 when there are none.
    static int LeadingInt(const QString& value);
};
