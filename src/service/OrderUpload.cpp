/*
 * Turns the service's answer to an accepted order into ledger rows and into messages for the
 * filer. The reply values are copied out of the call and checked as a whole, and only a reply that
 * passes is built into an order with one receipt. The order is then written, the caller's hook
 * runs with it, and the confirmation comes last. From that point the service already has the
 * order, so a failed local write does not turn the answer into a failure. The remaining functions
 * build the texts, amounts and keys these steps use.
 */
#include "service/OrderUpload.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "data/RecipientFiling.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "service/ServiceCall.h"
#include "validation/DecimalText.h"
#include "validation/FiledRecipients.h"

#include <QRegularExpression>

namespace {

QString YesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// A reply value the ledger keeps as text: one short line.
bool PlainText(const QString& value)
{
    // The size counts UTF-16 units, so a character outside the basic plane takes two of the 255.
    if (value.size() > 255)
        return false;
    // The control category includes tab, carriage return and line feed, which is what keeps the
    // value to a single line.
    for (QChar c : value)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace

OrderReply OrderReply::Of(const ServiceCall& call)
{
    OrderReply reply;
    reply.AuthStatus = call.Value(QStringLiteral("AUTHSTATUS"));
    reply.AuthCode = call.Value(QStringLiteral("AUTHCODE"));
    reply.OrderID = call.Value(QStringLiteral("ORDERID"));
    reply.ConfNumber = call.Value(QStringLiteral("CONFNUMBER"));
    reply.Price = call.Value(QStringLiteral("PRICE"));
    reply.Duplicate = call.Value(QStringLiteral("DUPLICATE"));
    return reply;
}

// The checks run in order and the first failure decides the text. Nothing is changed here: the
// order number is tested trimmed, and BuildOrder trims it again before storing it.
QString OrderReply::Problem() const
{
    // Nine digits at most keep the number within a 32-bit integer, and the anchors refuse text
    // such as "123x" that merely contains a number.
    static const QRegularExpression wholeNumber(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}")));
    // "25", "25." and "12.3456" pass; "-5", "1,200" and "12.34567" do not. An empty price is let
    // through by the condition below, not by this pattern.
    static const QRegularExpression amount(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,12}(\\.[0-9]{0,4})?")));
    if (!wholeNumber.match(OrderID.trimmed()).hasMatch())
        return QStringLiteral("The reply holds no usable order number ('") + OrderID.left(40) + QStringLiteral("').");
    if (!Price.trimmed().isEmpty() && !amount.match(Price.trimmed()).hasMatch())
        return QStringLiteral("The reply holds no usable price ('") + Price.left(40) + QStringLiteral("').");
    for (const QString* value : {&AuthStatus, &AuthCode, &ConfNumber, &Duplicate})
        if (!PlainText(*value))
            return QStringLiteral("The reply holds a value that is not a short line of text.");
    return QString();
}

bool OrderReply::IsDuplicate() const
{
    // Only "Y", in either case and with blanks around it, counts; an empty or different value
    // means a new order.
    return Duplicate.trimmed().toUpper() == u"Y";
}

QString OrderUpload::SupportEmail()
{
    return QStringLiteral("support@tarnwick.example");
}

QString OrderUpload::NegatedAmount(const QString& price)
{
    // The price to the cent first, then negated and written as short as the number allows.
    const QString money = DecimalText::Read(price).toMoney();
    // A leading minus is taken off instead of adding a second one. For example, "12.3456" becomes
    // "12.35" and then "-12.35", while "-3.10" would become "3.1".
    return DecimalText::Read(money.startsWith(u'-') ? money.mid(1) : u'-' + money).toGeneral();
}

// Expects a reply that has passed Problem(), as Complete makes sure. It writes nothing; it only
// fills the rows from the reply, the registration, the current user and the values given to the
// constructor.
cOrder OrderUpload::BuildOrder(const OrderReply& reply) const
{
    cTWK& twk = cTWK::Instance();
    // Read once, so that the order date and both date stamps are identical.
    const QString now = Clock::current().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString charge = NegatedAmount(reply.Price);

    cOrder order;
    order.OrderID = reply.OrderID.trimmed();
    // Recorded() looks for sequence 0, so another value here would let a duplicate be written
    // again.
    order.OrderSeq = QStringLiteral("0");
    order.CompanyID = companyID_;
    // The type "OS" also keeps these rows out of the payments list, which selects "PP". The form
    // and batch carry the same text because Recorded() and the printed receipt use them as part of
    // the key.
    order.OrderType = order.FormID = order.BatchID = QStringLiteral("OS");
    order.OrderDate = now;
    order.ConfNumber = reply.ConfNumber;
    order.RecipientCount = chargeCount_;
    order.ContactFirstName = twk.Registration.FirstName;
    order.ContactLastName = twk.Registration.LastName;
    order.ContactAddress1 = twk.Registration.Address1;
    order.ContactCity = twk.Registration.City;
    order.ContactState = twk.Registration.State;
    order.ContactZipCode = twk.Registration.ZipCode;
    order.Tax = QStringLiteral("0.00");
    order.Price = order.TTLPrice = charge;
    order.WhoStamp = twk.CurrentUser.UserID;
    order.DateStamp = now;

    cOrderReceipts receipt;
    // The receipt repeats the order's number and sequence, the two columns on which the receipt
    // list joins the tables.
    receipt.OrderID = order.OrderID;
    receipt.OrderSeq = order.OrderSeq;
    receipt.Seq = QStringLiteral("0");
    receipt.CardType = QStringLiteral("N/A");
    receipt.CardNumber = QStringLiteral("XXXXXXXXXXXX N/A");
    receipt.CardExp = QStringLiteral("N/A");
    receipt.AuthStatus = reply.AuthStatus;
    receipt.AuthCode = reply.AuthCode;
    receipt.Tax = QStringLiteral("0.00");
    receipt.Price = order.Price;
    receipt.TTLPrice = order.TTLPrice;
    receipt.WhoStamp = order.WhoStamp;
    receipt.DateStamp = order.DateStamp;
    order.Receipts.append(receipt);
    return order;
}

// Looks for the whole key, not just the order number. The caller must tell nullopt, where the
// ledger could not be read, from false, where the order is not there.
std::optional<bool> OrderUpload::Recorded(const cOrder& order)
{
    DbConnection* db = cTWK::Instance().Connection();
    if (!db)
        return std::nullopt;
    std::optional<QSqlQuery> q = db->select(
        {QStringLiteral("SELECT 1 FROM \"Orders\" WHERE \"OrderID\" = ? AND \"OrderSeq\" = 0 AND \"CompanyID\" = ? "
                        "AND \"FormID\" = ? AND \"BatchID\" = ?"),
            {order.OrderID.toLongLong(), BindText(order.CompanyID), BindText(order.FormID), BindText(order.BatchID)}});
    if (!q)
        return std::nullopt;
    return q->next();
}

bool OrderUpload::Complete(const OrderReply& reply) const
{
    Prompter& prompter = Prompter::current();
    const QString problem = reply.Problem();
    if (!problem.isEmpty()) {
        prompter.error(QStringLiteral("UploadFile()"), QStringLiteral("Transmit File Error: 0-") + problem);
        return false;
    }
    // A duplicate does not end the work: the message is shown and the same steps follow, so that
    // an order whose first answer was lost still reaches the ledger.
    if (reply.IsDuplicate())
        prompter.error(QString(), DuplicateMessage());

    const cOrder order = BuildOrder(reply);
    // The order is written before the hook runs, and the hook before the confirmation box opens.
    // Moving the box up would leave the hook's work waiting until the filer closes it.
    Record(order);
    if (recorded_)
        recorded_(order);

    prompter.info(QString(), ConfirmationMessage(order.OrderID));
    return true;
}

// Only a definite true skips the write. If the ledger could not be read, the insert is still
// tried, since skipping it could leave an accepted order unrecorded.
void OrderUpload::Record(const cOrder& order)
{
    // A duplicate of an order this ledger already holds is not written a second time.
    if (Recorded(order) == std::optional<bool>(true))
        return;
    // The insert gets a copy, so the order that Complete passes on to the hook stays as it was
    // built.
    cOrder row = order;
    cTWK::Instance().Insert(row, RecordKind::Receipt, false);
}

QString OrderUpload::NotMarkedMessage(const cOrder& order, const RecipientKeys& carried)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Failed to update pending records? ") + crlf + crlf
        + QStringLiteral("The service has your order %1").arg(order.OrderID);
    if (!order.ConfNumber.isEmpty())
        text += QStringLiteral(" (confirmation %1)").arg(order.ConfNumber);
    text += QStringLiteral(", but these recipients of company %1 that it carried could not be "
                           "marked transmitted here and still show as pending:")
                .arg(order.CompanyID)
        + crlf + crlf;
    // Keeps the message box to a readable length: with 14 recipients, ten are named and the text
    // closes with "and 4 more."
    constexpr qsizetype kNamed = 10;
    for (const RecipientKey& key : carried.mid(0, kNamed)) {
        const FormEntry* form = FormCatalogue::find(QStringView(key.FormID));
        // Both values go into a single arg call, so a percent sign in a caption is not taken for a
        // placeholder. A form missing from the catalogue is named by its FormID instead.
        text += QStringLiteral("%1, %2").arg(form ? FormCatalogue::toQString(form->caption) : key.FormID,
            RecipientFiling::IsCorrectionBatch(key.FormID, key.BatchID)
                ? QStringLiteral("Seq %1 (correction)").arg(key.Seq)
                : FiledRecipients::SeqName(key.Seq, key.FormID, key.BatchID));
        text += crlf;
    }
    if (carried.size() > kNamed)
        text += QStringLiteral("and %1 more.").arg(carried.size() - kNamed) + crlf;
    return text + crlf
        + QStringLiteral("Do not transmit them again: the service would file each of them a second time. Contact "
                         "support at %1 about order %2.")
              .arg(SupportEmail(), order.OrderID);
}

// The count shown is the one given to the constructor, which BuildOrder also stores, so the
// message and the ledger agree. It is separate from the number of recipients UploadFile sends.
QString OrderUpload::ConfirmationMessage(const QString& orderID) const
{
    return QStringLiteral("Your order has been transmitted to Tarnwick for processing. You Order number is ' ")
        + orderID + QStringLiteral("' and we transmitted '") + chargeCount_
        + QStringLiteral("' recipients for processing. ")
        + QStringLiteral("Your e-file data will be transmitted to the IRS prior to the IRS deadline, and if elected "
                         "mailed to your recipients by the IRS deadline. ")
        + QStringLiteral("You can review a receipt for this order by visiting the Generate Receipts screen at any "
                         "time for additional details. ")
        + QStringLiteral("\r\n\r\nRecipients Transmitted: ") + chargeCount_ + QStringLiteral("\r\nPrint and Mail: ")
        + YesNo(elections_.PrintMail) + QStringLiteral("\r\nReceive a COPY of your data in IRS 1220 Format:")
        + YesNo(elections_.SecureFileDeliv);
}

QString OrderUpload::DuplicateMessage()
{
    return QStringLiteral("The Tarnwick Processing server responded indicating this is a duplicate order submission. ")
        + QStringLiteral("Ocassionally this can happen if a network error occured on the initial submission, or other "
                         "uknown problem occured. ")
        + QStringLiteral(
            "Commonly this is a result of a Firewall, Power Outage, or other network issue that causes the "
            "client to ")
        + QStringLiteral("not receive a successful response from the server. We will automatically mark this order as "
                         "submitted with ")
        + QStringLiteral("the appropriate details from the duplicate order in question. If you do not believe this "
                         "order is a duplicate ")
        + QStringLiteral("please contact Tarnwick at ") + SupportEmail() + QStringLiteral(".");
}
