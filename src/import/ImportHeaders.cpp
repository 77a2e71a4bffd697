#include "import/ImportHeaders.h"

QString ImportHeaders::List(const QStringList& firstRow, bool hasHeaders)
{
    QString list;
    for (qsizetype i = 0; i < firstRow.size(); ++i) {
        const QString n = QString::number(i);
        if (hasHeaders)
            list += n + QLatin1Char('-') + firstRow.at(i) + QStringLiteral("//");
        else
            list += n + QStringLiteral("-Col") + n + QStringLiteral(" | (") + firstRow.at(i).left(10)
                + QStringLiteral(")//");
    }
    return list;
}
