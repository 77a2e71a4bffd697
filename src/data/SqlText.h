#pragma once

#include <QString>
#include <QVariant>

// Whole numbers that records hold as text.
class SqlText
{
public:
    // A whole-number key held as text (OrderID, OrderSeq): bound as a number when it reads as one,
    // otherwise as the text, so that the database refuses what is not a number.
    static QVariant Number(const QString& value);

    // Reads the leading digits of a text as a 32-bit number, 0 when there are none.
    static int LeadingInt(const QString& value);
};
