#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>
#include <optional>

class FieldCipher;
class RowReader;

// A customer order as the processing side knows it: one TWKOrders row. CCNumber is clear in the
// object and always enciphered in the row.
class cTWKOrders : public cRecord
{
public:
    QString OrderID;
    QString CompanyID;
    QString CustomerID;
    QString RecvDate;
    QString IRSTransState;
    QString IRSTransDate;
    QString IRSTransID;
    QString PrintMailState;
    QString ReqPrintMail;
    QString BTINState;
    QString ReqBTIN;
    QString ReqSpecFile;
    QString OrderStatus;
    QString OrderType;
    QString InternalComment;
    QString CCName;
    QString CCAddress1;
    QString CCZipCode;
    QString CCNumber;
    QString CCExpDate;
    QString TTLPrices;
    QString FilePassword;
    QString Payed;
    QString RefOrderID;
    QString WhoStamp;
    QString DateStamp;

    // Both need the card cipher when they write a card number: nullopt without one, since a card
    // number is never written in the clear. With rewriteCard an update that writes the row
    // writes the number too, enciphered anew (a number stored under another key moves to the
    // card cipher's); it adds no write of its own.
    std::optional<SqlStatement> Update(
        const cTWKOrders& newOrder, const FieldCipher* cardCipher, bool rewriteCard = false) const;
    SqlStatement Delete() const;
    std::optional<SqlStatement> Insert(const FieldCipher* cardCipher) const;
    void FormatMoney();
    QString GetXML() const;
    // Deciphers CCNumber; false when it cannot be deciphered.
    bool Read(const RowReader& row, const FieldCipher* cardCipher);
};
