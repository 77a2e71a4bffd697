#pragma once

#include "data/RecipientKey.h"
#include "data/cOrder.h"

#include <QString>
#include <functional>

// The two optional services the filer elects for an order.
struct OrderElections
{
    bool PrintMail = false;
    bool SecureFileDeliv = false;
};

// What the service answers to an accepted order.
class ServiceCall;

struct OrderReply
{
    // The reply values of an accepted "OrderSub" exchange.
    static OrderReply Of(const ServiceCall& call);

    QString AuthStatus;
    QString AuthCode;
    QString OrderID;
    QString ConfNumber;
    QString Price;
    QString Duplicate;

    // Empty when every value can be kept as it is; otherwise what is wrong with the reply. The
    // order number must be a whole number, the price an amount, the rest short single-line text.
    QString Problem() const;
    // The service recognised the order as one it had already received.
    bool IsDuplicate() const;
};

// The end of an order's transmission on the filer's side: the order and its receipt recorded in
// the ledger, and the filer told the order number.
class OrderUpload
{
public:
    OrderUpload(QString companyID, OrderElections elections, QString chargeCount)
        : companyID_(std::move(companyID))
        , elections_(elections)
        , chargeCount_(std::move(chargeCount))
    { }

    // The further payment the service asks before this order may be sent ("CalcAmtDue"); "0.00"
    // when it asks none, "ERROR" once a failure was shown.
    QString CalcAmtDue() const;
    // Sends the enveloped order file ("OrderSub") and completes an accepted order. False after any
    // failure was shown; nothing is written then.
    bool UploadFile(const QString& sFileName, const QString& sOrderHash, int numRecipients) const;

    // After the service accepted the order. A reply whose values cannot be kept is reported and
    // gives false with nothing written. Otherwise a duplicate is reported as such, the order is
    // recorded (Record), `recorded` runs with it, and the confirmation is shown; a failed write is
    // reported by the database layer and does not undo what the service accepted, so the answer is
    // still true.
    bool Complete(const OrderReply& reply) const;
    // What the sender does once the order is recorded, before the filer is told: the wizard marks
    // the recipients sent and ends the send's transaction, so that no message box holds it open.
    // It is given the order, to record it again should that transaction not be kept.
    void WhenRecorded(std::function<void(const cOrder&)> recorded) { recorded_ = std::move(recorded); }

    // Writes the order with its receipt in one transaction (part of the caller's, when one is
    // open), unless the ledger holds that order already. A failed write is reported by the
    // database layer.
    static void Record(const cOrder& order);
    // What the filer is told when the recipients an accepted order carried could not be marked
    // transmitted: the service has the order, and sending them again would file them twice.
    static QString NotMarkedMessage(const cOrder& order, const RecipientKeys& carried);

    // The ledger rows of an accepted order: type "OS", the price charged as a negative amount.
    cOrder BuildOrder(const OrderReply& reply) const;
    // The price as the charge the ledger keeps: rounded to the cent, negated, and written without
    // trailing zeros ("25.00" gives "-25", "12.50" gives "-12.5", nothing charged "0"); the
    // receipts print it with two decimals.
    static QString NegatedAmount(const QString& price);

    QString ConfirmationMessage(const QString& orderID) const;
    static QString DuplicateMessage();

    // Where the filer reaches the service's support.
    static QString SupportEmail();

private:
    // Whether the ledger already holds the order; nullopt when that cannot be read.
    static std::optional<bool> Recorded(const cOrder& order);

    QString companyID_;
    OrderElections elections_;
    QString chargeCount_;
    std::function<void(const cOrder&)> recorded_;
};
