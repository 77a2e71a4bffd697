#pragma once

#include "data/cOrder.h"
#include "service/PaymentChecks.h"

#include <QString>

// A card prepayment: the order record built from the New Payment boxes, the body of its
// "PrePayment" request, the judgement of the service's reply and the receipt written locally.
//
// Every reply with a proper order number becomes a receipt, with the authorisation status the
// service gave, whatever it is: the service, not this program, decides whether a card is charged.
// The security code travels in the request alone: the record forgets it once the request is built, and the stored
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

    // Whether the reply can make a receipt: a whole-number order id, and the status, code and
    // confirmation number hold no markup and no control characters and are of a sensible length.
    // The status is taken as it came, approved or not. On success the reply's values are in the
    // payment and its receipt (which takes the order's key and Seq "0") and the security code is
    // gone. Otherwise *message tells the user why no receipt was recorded and the payment is
    // unchanged.
    static bool Accept(cOrder& payment, const Reply& reply, QString* message);

    // Writes the accepted payment and its receipt in one transaction. On a failure the data layer
    // has shown its error; *message then names the service's order, and the authorization status
    // the service gave it, so that the payment is not lost.
    static bool Record(cOrder& payment, QString* message);

    // "Payment Submission Complete!", followed, unless the status is "APPROVED", by the status the
    // service gave and the payment's order and confirmation numbers.
    static QString CompletedMessage(const cOrder& payment);
};
