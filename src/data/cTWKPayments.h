#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>

class RowReader;

// A prepayment received at the service: one TWKPayments row. The card number is stored masked to
// its last four digits.
class cTWKPayments : public cRecord
{
public:
    QString OrderID;
    QString FirstName;
    QString CustomerID;
    QString RecvDate;
    QString CCNum;
    QString LastName;
    QString ExpDate;
    QString ResponseCode;
    QString AvsCode;
    QString TransID;
    QString Amount;
    QString InternalComment;
    QString WhoStamp;
    QString DateStamp;

    SqlStatement Update(const cTWKPayments& newOrder) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    void FormatMoney();
    void Read(const RowReader& row);
};
