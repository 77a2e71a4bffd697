/*
 * Reads texts as whole numbers, strictly for bind values and leniently from the leading digits.
 */
#include "data/SqlText.h"

#include "app/RecordsetHelpers.h"

QVariant SqlText::Number(const QString& value)
{
    bool ok = false;
    const qlonglong n = value.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : BindText(value);
}

int SqlText::LeadingInt(const QString& value)
{
    const QString t = value.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    // A lone sign or a number too large clears ok: "3000000000" gives 0.
    bool ok = false;
    const int n = t.left(end).toInt(&ok);
    return ok ? n : 0;
}
