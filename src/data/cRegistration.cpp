/*
 * Maps the contact block to its database row and its XML. The kContact list pairs column names
 * with members and drives the update, the insert, the XML and the read alike, so an entry added
 * there reaches all four. TaxID stands outside the list, and each method that needs it names it
 * separately.
 */
#include "data/cRegistration.h"

#include "data/Column.h"
#include "data/InsertBuilder.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

namespace {
using C = Column<cRegistration>;
const QString kTable = QStringLiteral("Registration");
const QString kTaxID = QStringLiteral("TaxID");
// The contact in the order of its XML elements; the tax ID is stored beside them but never sent.
constexpr C kContact[] = {
    {"EmailAddr", &cRegistration::EmailAddr},
    {"FirstName", &cRegistration::FirstName},
    {"LastName", &cRegistration::LastName},
    {"Address1", &cRegistration::Address1},
    {"Address2", &cRegistration::Address2},
    {"City", &cRegistration::City},
    {"State", &cRegistration::State},
    {"ZipCode", &cRegistration::ZipCode},
    {"TelephoneNumber", &cRegistration::TelephoneNumber},
    {"FaxNumber", &cRegistration::FaxNumber},
};
} // namespace

SqlStatement cRegistration::Update(const cRegistration& newReg) const
{
    // No key condition is given, as the table holds a single row.
    return UpdateBuilder(kTable)
        .Values(*this, newReg, kContact)
        .Value(kTaxID, TaxID, newReg.TaxID)
        .Build(newReg.WhoStamp, newReg.DateStamp);
}

SqlStatement cRegistration::Insert() const
{
    return InsertBuilder(kTable).IfSet(*this, kContact).IfSet(kTaxID, TaxID).Stamps(WhoStamp, DateStamp).Build();
}

QString cRegistration::GetXML() const
{
    return XmlLines().Add(*this, kContact).Text();
}

void cRegistration::Read(const RowReader& row)
{
    row.Fill(*this, kContact);
    // Fill covers kContact only; without this line a loaded record would keep its earlier TaxID.
    TaxID = row.Text(kTaxID);
    row.Stamps(*this);
}
