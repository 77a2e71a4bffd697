/*
 * Builds the statements for a Defaults row and fills a default from one. Rows are found by
 * DefaultID, and the stamps travel apart from the column tables.
 */
#include "data/cDefault.h"

#include "data/Column.h"
#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"

namespace {
using C = Column<cDefault>;
const QString kTable = QStringLiteral("Defaults");
constexpr C kAll[] = {
    {"DefaultID", &cDefault::DefaultID},
    {"Description", &cDefault::Description},
    {"DValue", &cDefault::DValue},
};
// Leaves out DefaultID because Insert adds it itself; with kAll there the column would be named
// twice.
constexpr C kData[] = {{"Description", &cDefault::Description}, {"DValue", &cDefault::DValue}};
} // namespace

SqlStatement cDefault::Update(const cDefault& newDef) const
{
    // kAll includes the key, so a new DefaultID renames the row that is still looked up under the
    // old one.
    return UpdateBuilder(kTable)
        .Exacts(*this, newDef, kAll)
        .Where(QStringLiteral("DefaultID"), DefaultID)
        .Build(newDef.WhoStamp, newDef.DateStamp);
}

SqlStatement cDefault::Insert() const
{
    return InsertBuilder(kTable)
        .Always(QStringLiteral("DefaultID"), DefaultID)
        .IfSet(*this, kData)
        .Stamps(WhoStamp, DateStamp)
        .Build();
}

SqlStatement cDefault::Delete() const
{
    return RowKey(kTable).Where(QStringLiteral("DefaultID"), DefaultID).Delete();
}

void cDefault::Read(const RowReader& row)
{
    row.Fill(*this, kAll);
    row.Stamps(*this);
}
