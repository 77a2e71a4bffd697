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
        Table columns;
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField f = record.field(i);
            const Column c {f.name(), isWholeNumber(f.metaType())};
            columns.byName.insert(c.name, c);
            columns.byUpperName.insert(c.name.toUpper(), c);
        }
        it = tables_.insert(table, columns);
    }
    *column = nullptr;
    if (auto exact = it->byName.constFind(name); exact != it->byName.constEnd())
        *column = &*exact;
    else if (auto other = it->byUpperName.constFind(name.toUpper()); other != it->byUpperName.constEnd())
        *column = &*other;
    return true;
}
