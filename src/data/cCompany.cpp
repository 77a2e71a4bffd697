/*
 * Builds the statements for a Company row, fills a company from one and writes its XML element
 * list. CompanyID is handled by name in each method, while the other columns come from two tables
 * that differ in how Update treats a blank. The logo has its own record and statements, so nothing
 * here stores, deletes or loads it.
 */
#include "data/cCompany.h"

#include "data/Column.h"
#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

namespace {
using C = Column<cCompany>;
const QString kTable = QStringLiteral("Company");

// Written as they stand even when blank.
constexpr C kExact[] = {{"RecordType", &cCompany::RecordType}, {"TWKOrderID", &cCompany::TWKOrderID}};

// The order here is also the order of the elements in GetXML, so moving an entry changes the
// document. RecordType and TWKOrderID stay out of that document because they are in kExact
// instead.
constexpr C kData[] = {
    {"TaxID", &cCompany::TaxID},
    {"Name1", &cCompany::Name1},
    {"Name2", &cCompany::Name2},
    {"Address1", &cCompany::Address1},
    {"Address2", &cCompany::Address2},
    {"City", &cCompany::City},
    {"State", &cCompany::State},
    {"ZipCode", &cCompany::ZipCode},
    {"TelephoneNumber", &cCompany::TelephoneNumber},
    {"TelephoneExtension", &cCompany::TelephoneExtension},
    {"FaxNumber", &cCompany::FaxNumber},
    {"EMailAddress", &cCompany::EMailAddress},
    {"WebSite", &cCompany::WebSite},
    {"ForeignEntityInd", &cCompany::ForeignEntityInd},
    {"TransferAgentInd", &cCompany::TransferAgentInd},
    {"LastFilingInd", &cCompany::LastFilingInd},
    {"DefaultForm", &cCompany::DefaultForm},
    {"FormYear", &cCompany::FormYear},
    {"EINType", &cCompany::EINType},
    {"CountryCode", &cCompany::CountryCode},
    {"ProvCode", &cCompany::ProvCode},
};
} // namespace

SqlStatement cCompany::Update(const cCompany& newCompany) const
{
    // The condition uses this object's CompanyID and the new values come from newCompany, so a
    // changed CompanyID renames the row found under the old one. The stamps written are those of
    // newCompany.
    return UpdateBuilder(kTable)
        .Exact(QStringLiteral("CompanyID"), CompanyID, newCompany.CompanyID)
        .Exacts(*this, newCompany, kExact)
        .Values(*this, newCompany, kData)
        .Where(QStringLiteral("CompanyID"), CompanyID)
        .Build(newCompany.WhoStamp, newCompany.DateStamp);
}

SqlStatement cCompany::Delete() const
{
    return RowKey(kTable).Where(QStringLiteral("CompanyID"), CompanyID).Delete();
}

SqlStatement cCompany::Insert() const
{
    return InsertBuilder(kTable)
        .Always(QStringLiteral("CompanyID"), CompanyID)
        .IfSet(*this, kExact)
        .IfSet(*this, kData)
        .Stamps(WhoStamp, DateStamp)
        .Build();
}

QString cCompany::GetXML() const
{
    // The document lists the key, the data columns in their table order, then the stamps.
    return XmlLines(QString())
        .Add(QStringLiteral("CompanyID"), CompanyID)
        .Add(*this, kData)
        .Stamps(WhoStamp, DateStamp)
        .Text();
}

cCompany cCompany::Clone() const
{
    // The full copy also keeps CompanyID, RecordType and TWKOrderID, so it still names the same
    // row until the caller gives it another CompanyID.
    cCompany copy = *this;
    copy.WhoStamp.clear();
    copy.DateStamp.clear();
    copy.Logo = cCompanyImage();
    return copy;
}

void cCompany::Read(const RowReader& row)
{
    CompanyID = row.Text(QStringLiteral("CompanyID"));
    row.Fill(*this, kExact);
    row.Fill(*this, kData);
    // Has to follow the fill from kExact, which has just loaded this column; cleared earlier, it
    // would come back with the row's value.
    TWKOrderID.clear();
    row.Stamps(*this);
}
