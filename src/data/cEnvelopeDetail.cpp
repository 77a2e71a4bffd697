/*
 * Maps the positions of an envelope layout to its EnvelopeDetail row and back, and to XML. The
 * columns are split into tables by how a blank is stored on an update, and the methods combine
 * these tables as they need. EnvID ties the row to its envelope, so a rename there must be carried
 * out here as well.
 */
#include "data/cEnvelopeDetail.h"

#include "data/Column.h"
#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

namespace {
using C = Column<cEnvelopeDetail>;
using E = cEnvelopeDetail;
const QString kTable = QStringLiteral("EnvelopeDetail");

// CompanyImageY keeps a blank as the empty text; the other positions store NULL for a blank.
constexpr C kExact[] = {{"EnvID", &E::EnvID}, {"CompanyImageY", &E::CompanyImageY}};
// Update, Insert, GetXML and Read all walk this table, so a position entered here is covered by
// each of them. Its order is the order of the XML elements.
constexpr C kPositions[] = {
    {"CompanyImageX", &E::CompanyImageX},
    {"CompanyName1Y", &E::CompanyName1Y},
    {"CompanyName1X", &E::CompanyName1X},
    {"CompanyName2Y", &E::CompanyName2Y},
    {"CompanyName2X", &E::CompanyName2X},
    {"CompanyAddress1Y", &E::CompanyAddress1Y},
    {"CompanyAddress1X", &E::CompanyAddress1X},
    {"CompanyCSZY", &E::CompanyCSZY},
    {"CompanyCSZX", &E::CompanyCSZX},
    {"RecipBarcodeY", &E::RecipBarcodeY},
    {"RecipBarcodeX", &E::RecipBarcodeX},
    {"RecipName1Y", &E::RecipName1Y},
    {"RecipName1X", &E::RecipName1X},
    {"RecipName2Y", &E::RecipName2Y},
    {"RecipName2X", &E::RecipName2X},
    {"RecipAddress1Y", &E::RecipAddress1Y},
    {"RecipAddress1X", &E::RecipAddress1X},
    {"RecipCSZY", &E::RecipCSZY},
    {"RecipCSZX", &E::RecipCSZX},
};
// Used for XML and reading only; the write statements take the stamps as separate arguments.
constexpr C kStamps[] = {{"WhoStamp", &E::WhoStamp}, {"DateStamp", &E::DateStamp}};

RowKey KeyOf(const E& d)
{
    return RowKey(kTable).Where(QStringLiteral("EnvID"), d.EnvID);
}
} // namespace

SqlStatement cEnvelopeDetail::Update(const cEnvelopeDetail& newEnvelopeDetail) const
{
    // EnvID is in kExact, so a changed one is written as a new value while the condition keeps the
    // old one.
    return UpdateBuilder(kTable)
        .Exacts(*this, newEnvelopeDetail, kExact)
        .Values(*this, newEnvelopeDetail, kPositions)
        .Where(KeyOf(*this))
        .Build(newEnvelopeDetail.WhoStamp, newEnvelopeDetail.DateStamp);
}

SqlStatement cEnvelopeDetail::Delete() const
{
    return KeyOf(*this).Delete();
}

SqlStatement cEnvelopeDetail::Exists() const
{
    return KeyOf(*this).Exists();
}

SqlStatement cEnvelopeDetail::Insert() const
{
    // The kExact table is not used here because its two columns part ways: the key is written in
    // any case, CompanyImageY goes through IfSet like the other positions.
    return InsertBuilder(kTable)
        .Always(QStringLiteral("EnvID"), EnvID)
        .IfSet(QStringLiteral("CompanyImageY"), CompanyImageY)
        .IfSet(*this, kPositions)
        .Stamps(WhoStamp, DateStamp)
        .Build();
}

QString cEnvelopeDetail::GetXML() const
{
    // The tables set the element order: EnvID, CompanyImageY, CompanyImageX, the remaining
    // positions, then the stamps.
    return XmlLines().Add(*this, kExact).Add(*this, kPositions).Add(*this, kStamps).Text();
}

void cEnvelopeDetail::Read(const RowReader& row)
{
    row.Fill(*this, kExact);
    row.Fill(*this, kPositions);
    row.Fill(*this, kStamps);
}
