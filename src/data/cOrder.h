#pragma once

#include "app/SqlStatement.h"
#include "data/cOrderReceipts.h"
#include "data/cRecord.h"

#include <QList>
#include <QString>

// One row of the customer's ledger of payments ("PP") and transmitted orders ("OS"), with its
// receipts, written together.
class cOrder : public cRecord
{
public:
    QString OrderID;
    QString OrderSeq;
    QString CompanyID;
    QString OrderType;
    QString FormID;
    QString BatchID;
    QString OrderDate;
    QString ConfNumber;
    QString RecipientCount;
    QString ContactFirstName;
    QString ContactLastName;
    QString ContactAddress1;
    QString ContactCity;
    QString ContactState;
    QString ContactZipCode;
    QString Tax;
    QString Price;
    QString TTLPrice;
    QString WhoStamp;
    QString DateStamp;
    QList<cOrderReceipts> Receipts;

    // Addressed by the whole key of the row (OrderID, OrderSeq, CompanyID, FormID, BatchID).
    SqlStatement Update(const cOrder& newOrder) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    // The order's lines with its receipts; the body of the PrePayment request.
    QString GetXML() const;
    QString GetReceiptsXML() const;
};
