#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>

class RowReader;

// A customer of the processing service: one TWKCustomers row.
class cTWKCustomers : public cRecord
{
public:
    QString CustomerID;
    QString Contact;
    QString FirstName;
    QString LastName;
    QString Address1;
    QString Address2;
    QString Country;
    QString City;
    QString State;
    QString ZipCode;
    QString TelephoneNumber;
    QString TelephoneExtension;
    QString FaxNumber;
    QString EMailAddress; // column EmailAddress
    QString InternalComment;
    QString WhoStamp;
    QString DateStamp;

    SqlStatement Update(const cTWKCustomers& newCustomer) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    void Read(const RowReader& row);
};
