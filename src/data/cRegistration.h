#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>

class RowReader;

// The customer's contact block: the one row of Registration, sent inside every request the
// customer side makes to the processing service.
class cRegistration : public cRecord
{
public:
    QString FirstName;
    QString LastName;
    QString Address1;
    QString Address2;
    QString City;
    QString State;
    QString ZipCode;
    QString TaxID;
    QString TelephoneNumber;
    QString FaxNumber;
    QString EmailAddr;
    QString WhoStamp;
    QString DateStamp;

    // The changed contact fields, written to the table's one row.
    SqlStatement Update(const cRegistration& newReg) const;
    SqlStatement Insert() const;
    // Ten lines, EmailAddr first, "&" written "&amp;"; TaxID and the stamps are not part of it.
    QString GetXML() const;

    void Read(const RowReader& row);
};
