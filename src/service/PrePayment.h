#pragma once

#include "data/cOrder.h"
#include "service/PaymentChecks.h"

#include <QString>

// A card prepayment: the order record built from the New Payment boxes, the body of its
// "PrePayment" request, the judgement of the service's reply and the receipt written locally.
//
// Only an approved authorisation with a proper order number becomes a receipt. The security code
// travels in the request alone: the record forgets it once the request is built, and the stored
// receipt keeps the card number masked to its last four digits.
class PrePayment
{
public:
    // The values of a PrePayment reply that passed the protocol checks, as the service sent them.
    struct Reply
    {
        QString AuthStatus;
        QString AuthCode;
        QString OrderID;
        QString ConfNumber;
    };

    // The payment of type "PP" for the company "GLOBAL", with one receipt carrying the card. The
    // amount goes into every price as money text ("25" is 25.00). stamp is "YYYY-MM-DD hh:nn:ss".
    static cOrder BuildPayment(const PaymentEntry& entry, const QString& userID, const QString& stamp);

    // "<PrePayment>", the order's element lines with its receipt, "</PrePayment>": what stands
    // between the contact block and the end of the request document. Every value is escaped.
    static QString RequestBody(const cOrder& payment);

    // Whether the reply confirms the payment: an authorisation status of "APPROVED" (any letter
    // case) and a whole-number order id; the other values hold no markup and no control characters
    // and are of a sensible length. On success the reply's values are in the payment and its
    // receipt (which takes the order's key and Seq "0") and the security code is gone. Otherwise
    // *message tells the user why nothing was recorded and the payment is unchanged.
    static bool Accept(cOrder& payment, const Reply& reply, QString* message);

    // Writes the accepted payment and its receipt in one transaction. On a failure the data layer
    // has shown its error; *message then names the service's order so that the payment is not lost.
    static bool Record(cOrder& payment, QString* message);

    static QString CompletedMessage() { return QStringLiteral("Payment Submission Complete!"); }
};
