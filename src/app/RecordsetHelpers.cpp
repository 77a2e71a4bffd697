/*
 * Reads query fields as text and makes the values that statements bind. A field lookup tries the
 * full name, then the second piece of a dotted one; a value found goes through the QVariant
 * overload, so NULL and a missing field both come out as a null QString.
 */
#include "app/RecordsetHelpers.h"

#include "app/DbConnection.h"
#include "app/SqlStatement.h"

#include <QSqlRecord>
#include <QStringList>

namespace {

// The field's text, or nullopt when the row has no such field.
std::optional<QString> readField(const QSqlQuery& rs, const QString& name)
{
    // An empty text, not nullopt: without a current row the caller's second lookup is pointless.
    if (!rs.isActive() || !rs.isValid())
        return QString();
    const QSqlRecord record = rs.record();
    const int index = record.indexOf(name);
    // indexOf() can match a dotted name through its table name, so the field's own name is
    // compared too.
    if (index < 0 || record.fieldName(index).compare(name, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return GetFieldText(rs.value(index));
}

} // namespace

QString GetFieldText(const QVariant& vValue)
{
    if (vValue.isNull() || !vValue.isValid())
        return QString();
    if (vValue.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(vValue.toByteArray());
    // Fifteen digits hide binary rounding: 0.1 + 0.2 reads "0.3".
    if (vValue.metaType().id() == QMetaType::Double)
        return QString::number(vValue.toDouble(), 'g', 15);
    return vValue.toString();
}

QString GetFieldText(const QSqlQuery& rs, const QString& sField)
{
    if (auto text = readField(rs, sField))
        return *text;
    const QStringList pieces = sField.split(QLatin1Char('.'));
    if (pieces.size() < 2)
        return QString();
    return readField(rs, pieces.at(1)).value_or(QString());
}

QVariant SQLValue(const QString& sValue)
{
    if (sValue.trimmed().isEmpty())
        return BindNull();
    return sValue;
}

QVariant BindText(const QString& sValue)
{
    // The SQL drivers bind a null QString as NULL; a blank must stay a blank.
    if (sValue.isNull())
        return QString(QLatin1String(""));
    return sValue;
}

QVariant BindNull()
{
    return SqlStatement::null();
}

bool TableExists(const DbConnection& db, const QString& sTable)
{
    const QString wanted = sTable.trimmed();
    if (wanted.isEmpty())
        return false;
    const QStringList tables = db.tableNames();
    for (const QString& t : tables) {
        if (t.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
