#include "data/SqlText.h"

#include "app/SqlStatement.h"

QVariant SqlText::Exact(const QString& value)
{
    // A null QString would bind as SQL NULL; a stored blank key or quoted column must stay ''.
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QVariant SqlText::BlankAsNull(const QString& value)
{
    return value.trimmed().isEmpty() ? SqlStatement::null() : QVariant(value);
}

QVariant SqlText::Number(const QString& value)
{
    bool ok = false;
    const qlonglong n = value.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : Exact(value);
}

int SqlText::LeadingInt(const QString& value)
{
    const QString t = value.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    bool ok = false;
    const int n = t.left(end).toInt(&ok);
    return ok ? n : 0;
}
