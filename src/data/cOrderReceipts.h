#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>

// The card and authorisation line of one Orders row: an OrderReceipts row. The card number is
// stored masked to its last four digits; the security code is only ever sent, never stored.
class cOrderReceipts : public cRecord
{
public:
    QString OrderID;
    QString OrderSeq;
    QString Seq;
    QString CardType;
    QString CardNumber;
    QString CardExp;
    QString CardCVV;
    QString AuthStatus;
    QString AuthCode;
    QString Tax;
    QString Price;
    QString TTLPrice;
    QString WhoStamp;
    QString DateStamp;

    SqlStatement Update(const cOrderReceipts& newOrderReceipt) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    QString GetXML() const;
};
