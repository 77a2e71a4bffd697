/*
 * Builds the statements for an Envelopes row, fills an envelope from one and lists it as XML.
 * Detail is neither read nor written here: its own record supplies those statements, and the
 * caller has to run both.
 */
#include "data/cEnvelope.h"

#include "data/Column.h"
#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

namespace {
using C = Column<cEnvelope>;
const QString kTable = QStringLiteral("Envelopes");
// Holds the stamps as well, so Read needs no separate step for them. Update and Insert name their
// columns singly instead, since their stamps are passed on at the end.
constexpr C kAll[] = {
    {"EnvID", &cEnvelope::EnvID},
    {"Description", &cEnvelope::Description},
    {"WhoStamp", &cEnvelope::WhoStamp},
    {"DateStamp", &cEnvelope::DateStamp},
};
} // namespace

SqlStatement cEnvelope::Update(const cEnvelope& newEnvelope) const
{
    // The old EnvID finds the row: going from "E1" to "E2" looks for "E1" and sets "E2".
    return UpdateBuilder(kTable)
        .Exact(QStringLiteral("EnvID"), EnvID, newEnvelope.EnvID)
        .Exact(QStringLiteral("Description"), Description, newEnvelope.Description)
        .Where(QStringLiteral("EnvID"), EnvID)
        .Build(newEnvelope.WhoStamp, newEnvelope.DateStamp);
}

SqlStatement cEnvelope::Delete() const
{
    return RowKey(kTable).Where(QStringLiteral("EnvID"), EnvID).Delete();
}

SqlStatement cEnvelope::Insert() const
{
    return InsertBuilder(kTable)
        .Always(QStringLiteral("EnvID"), EnvID)
        .IfSet(QStringLiteral("Description"), Description)
        .Stamps(WhoStamp, DateStamp)
        .Build();
}

QString cEnvelope::GetXML() const
{
    return XmlLines().Add(*this, kAll).Text();
}

void cEnvelope::Read(const RowReader& row)
{
    row.Fill(*this, kAll);
}
