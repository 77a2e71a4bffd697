/*
 * Reads a table's columns from the database once, keeps them by table name, and matches names
 * against them. table() comes first: it fills the two name maps that find() searches. find()
 * remembers its answers by position as pointers into those maps, so the maps must not change after
 * table() has stored them.
 */
#include "xml/ImportTableColumns.h"

#include "app/DbConnection.h"
#include "app/SqlDialect.h"
#include "forms/FormCatalogue.h"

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

// The form whose detail table this is, or null.
const FormEntry* FormOfDetailTable(const QString& table)
{
    // The comparison respects letter case; a table spelled differently gets no form, which leaves
    // field null in its columns.
    for (const FormEntry& entry : FormCatalogue::kForms)
        if (FormCatalogue::toQString(entry.detailTable) == table)
            return &entry;
    return nullptr;
}

} // namespace

ImportTableColumns::Table* ImportTableColumns::table(DbConnection& db, const QString& table, DbError* error)
{
    auto it = tables_.find(table);
    if (it != tables_.end())
        return &it->second;
    // An empty result still describes the columns, on both engines.
    auto q = db.select({QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(SqlDialect::quote(table)), {}}, error);
    // A failure is not stored, so the next call queries again.
    if (!q)
        return nullptr;
    const QSqlRecord record = q->record();
    const FormEntry* form = FormOfDetailTable(table);
    Table columns;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        const Column c {f.name(), isWholeNumber(f.metaType()), form ? form->field(f.name().toStdString()) : nullptr};
        columns.byName.insert(c.name, c);
        // Of columns differing only in case, the later one wins here; byName keeps both.
        columns.byUpperName.insert(c.name.toUpper(), c);
    }
    return &tables_.emplace(table, std::move(columns)).first->second;
}

const ImportTableColumns::Column* ImportTableColumns::Table::find(const QString& name, qsizetype place)
{
    if (place >= 0 && std::size_t(place) < atPlace.size() && atPlace[std::size_t(place)].first == name)
        return atPlace[std::size_t(place)].second;
    const Column* column = nullptr;
    if (auto exact = byName.constFind(name); exact != byName.constEnd())
        column = &*exact;
    else if (auto other = byUpperName.constFind(name.toUpper()); other != byUpperName.constEnd())
        column = &*other;
    // Misses are not remembered, and the limit keeps the vector to 1024 slots. Place 5 on an empty
    // vector makes six, the first five holding null.
    if (column && place >= 0 && place < 1024) {
        if (std::size_t(place) >= atPlace.size())
            atPlace.resize(std::size_t(place) + 1);
        // Stores the caller's spelling, not the column's, so "seq" matches directly next time even
        // if the column is "Seq".
        atPlace[std::size_t(place)] = {name, column};
    }
    return column;
}
