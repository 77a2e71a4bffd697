#include "xml/ImportTableColumns.h"

#include "app/DbConnection.h"
#include "app/SqlDialect.h"

#include <QMetaType>
#include <QSqlField>
#include <QSqlRecord>

namespace {

bool isWholeNumber(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ImportTableColumns::find(
    DbConnection& db, const QString& table, const QString& name, const Column** column, DbError* error)
{
    auto it = tables_.find(table);
    if (it == tables_.end()) {
        // An empty result still describes the columns, on both engines.
        auto q = db.select({QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(SqlDialect::quote(table)), {}}, error);
        if (!q)
            return false;
        const QSqlRecord record = q->record();
        QHash<QString, Column> columns;
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField f = record.field(i);
            columns.insert(f.name().toUpper(), Column {f.name(), isWholeNumber(f.metaType())});
        }
        it = tables_.insert(table, columns);
    }
    const auto found = it->constFind(name.toUpper());
    *column = found == it->constEnd() ? nullptr : &*found;
    return true;
}
