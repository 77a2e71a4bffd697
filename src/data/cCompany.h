#pragma once

#include "app/SqlStatement.h"
#include "data/cCompanyImage.h"
#include "data/cRecord.h"

#include <QString>

class RowReader;

// One payer or filer: a Company row, and its logo record.
class cCompany : public cRecord
{
public:
    QString CompanyID;
    QString RecordType; // "LOCAL", or "ORDERP" for a company made from an imported service order
    QString TWKOrderID;
    QString TaxID;
    QString Name1;
    QString Name2;
    QString Address1;
    QString Address2;
    QString City;
    QString State;
    QString ZipCode;
    QString TelephoneNumber;
    QString TelephoneExtension;
    QString FaxNumber;
    QString ForeignEntityInd;
    QString TransferAgentInd;
    QString LastFilingInd;
    QString DefaultForm;
    QString EMailAddress;
    QString WebSite;
    QString FormYear;
    QString EINType;
    QString CountryCode;
    QString ProvCode;
    QString WhoStamp;
    QString DateStamp;
    cCompanyImage Logo;

    SqlStatement Update(const cCompany& newCompany) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    // All elements on one line, no line ends.
    QString GetXML() const;
    // The data columns only: no stamps, and an empty logo.
    cCompany Clone() const;

    // Fills every column but TWKOrderID, which a loaded company never carries.
    void Read(const RowReader& row);
};
