/*
 * Imports one prepayment order: it fetches the payment as tagged text from the processing service,
 * stores it as a TWKPayments row together with the customer from the same reply, and marks the
 * order at the end. The service is asked only when the run finds the order new, and both are
 * stored between Begin and CommitAndMark.
 */
#include "app/Clock.h"
#include "app/TextHelpers.h"
#include "data/cTWK.h"
#include "data/cTWKPayments.h"
#include "processing/OrderImport.h"
#include "processing/OrderImportSteps.h"
#include "service/ServiceCall.h"

using namespace OrderImportSteps;

bool ImportPrePayOrder(const QString& sOrderID, const QString& /*sSubmissionType*/, const QString& /*sTTLPrices*/)
{
    OrderImportRun run(sOrderID);
    if (!run.IsNew(QStringLiteral("TWKPayments")))
        return run.Outcome();

    // A prepayment is a short text reply: nothing of it is written to disk.
    ServiceCall call(QStringLiteral("GetOrder"), QStringLiteral("Importing Order ") + sOrderID + QStringLiteral("..."));
    call.setProcessingSide(true);
    call.setUnexpectedErrorBox(QStringLiteral("IMportPrePayOrder()"), QStringLiteral("Transmit File Error: "));
    if (!call.Send(QStringLiteral("<OrderID>") + XmlEscape(sOrderID) + QStringLiteral("</OrderID><PrePay>Y</PrePay>")))
        return false;
    const QString reply = call.ReplyText();
    const auto tag = [&](const char* name) { return Tag(reply, QLatin1String(name), true); };

    // Begin waits until the reply is in, so the time spent on the service call falls outside the
    // span that CommitAndMark closes.
    if (!run.Begin())
        return false;
    cTWK& twk = cTWK::Instance();
    cTWKPayments payment;
    payment.OrderID = sOrderID;
    payment.CustomerID = tag("CustomerID");
    payment.FirstName = tag("CCFirstName");
    payment.LastName = tag("CCLastName");
    payment.CCNum = tag("CCNum");
    payment.ExpDate = tag("ExpDate");
    payment.ResponseCode = tag("ResponseCode");
    payment.AvsCode = tag("AvsCode");
    payment.TransID = tag("TransID");
    payment.RecvDate = tag("RecvDate");
    payment.Amount = tag("Amount");
    payment.WhoStamp = twk.CurrentUser.UserID;
    payment.DateStamp = Clock::stamp();
    // Insert runs first, as the argument. Claim receives its result, and when it gives false the
    // run's Outcome is what the caller gets.
    if (!run.Claim(QStringLiteral("TWKPayments"), payment.Insert()))
        return run.Outcome();
    if (!StoreCustomer(reply, true, QString()))
        return false;
    return run.CommitAndMark();
}
