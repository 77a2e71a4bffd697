#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>

class RowReader;

// A Bulk TIN Matching order of a company: one BTINResults row, "P" until its results are
// retrieved, then "R".
class cTWKBTINResults : public cRecord
{
public:
    QString CompanyID;
    QString OrderID;
    QString NumRecips;
    QString RecvDate;
    QString TransDate;
    QString Status;
    QString WhoStamp;
    QString DateStamp;

    SqlStatement Update(const cTWKBTINResults& newOrder) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    void FormatMoney() { }
    QString GetXML() const;
    void Read(const RowReader& row);
};
