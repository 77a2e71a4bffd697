/*
 * Sends a confirmation for the member orders of a transmitted batch and records each one in the
 * order's notes. Dispatch first checks the batch as a whole, then handles the members one after
 * another: RequestBody gathers the order, master and customer data into the message, the service
 * call sends it, and the note follows. The first failure ends the loop. What was sent and noted
 * before it stays, and a new call starts again with the first member.
 */
#include "processing/BatchEMails.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "fire/FireLeftOut.h"
#include "processing/BatchMembers.h"
#include "processing/BatchStore.h"
#include "service/ServiceCall.h"
#include "service/ServiceProtocol.h"

#include <QSqlQuery>

namespace BatchEMails {
namespace {

// CompanyID, CustomerID, RefOrderID and OrderID of an order; empty texts for a missing order.
std::optional<QStringList> OrderRow(DbConnection& db, const QString& orderId, DbError& error)
{
    // An id that is not a number cannot match an order, so it gets the same four empty texts as a
    // missing order, without a query. Callers can therefore index the row freely, and nullopt
    // means only that the database failed.
    bool isNumber = false;
    const qint64 id = orderId.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return QStringList {QString(), QString(), QString(), QString()};
    std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT \"CompanyID\", \"CustomerID\", \"RefOrderID\", "
                                                           "\"OrderID\" FROM \"TWKOrders\" WHERE \"OrderID\" = ?"),
                                               {id}},
        &error);
    if (!q)
        return std::nullopt;
    QStringList row {QString(), QString(), QString(), QString()};
    if (q->next())
        for (int i = 0; i < 4; ++i)
            row[i] = q->value(i).toString();
    return row;
}

QString DateOnly(const QString& typed)
{
    // The first format that fits wins, and the month is always read before the day: 1/5/2013
    // 9:05:00 fails the two-digit pattern, fits the second one and gives 01/05/2013.
    for (const char* format :
        {"MM/dd/yyyy HH:mm:ss", "M/d/yyyy H:mm:ss", "MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime at = QDateTime::fromString(typed.trimmed(), QString::fromLatin1(format));
        if (at.isValid())
            return at.toString(QStringLiteral("MM/dd/yyyy"));
    }
    // Text that fits no format is passed on as typed instead of being lost.
    return typed;
}

// The constant false lets callers refuse in a single return statement. An empty message opens no
// box, for steps that add no text of their own.
bool Refuse(const QString& message)
{
    if (!message.isEmpty())
        Prompter::current().info(QString(), message);
    return false;
}

} // namespace

// The return value has two meanings: the message body when `ok` is true, and the database error
// text when it is false. `ok` is set only at the very end, so every early return counts as a
// failure.
QString RequestBody(DbConnection& db, const BatchKind& kind, const cTWKBatchHeader& batch, const QString& orderId,
    const QString& user, QString* confirmedCustomer, QString* masterOrderId, bool* ok)
{
    using ServiceProtocol::Element;
    DbError error;
    *ok = false;
    const std::optional<QStringList> member = OrderRow(db, orderId, error);
    if (!member)
        return error.text;
    const QString companyId = member->at(0);
    QString customer = member->at(1);
    QString confirmedOrder = orderId;
    *masterOrderId = member->at(2).trimmed();
    // An order that refers to a master is confirmed under the master's number and to the master's
    // customer, while the company id stays the member's own. If order 1235 refers to 1200, the
    // message names 1200 and goes to the customer of 1200.
    if (!masterOrderId->isEmpty()) {
        const std::optional<QStringList> master = OrderRow(db, *masterOrderId, error);
        if (!master)
            return error.text;
        confirmedOrder = master->at(3);
        customer = master->at(1);
    }
    *confirmedCustomer = customer;
    const QString stamp = Clock::current().now().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
    QString body = Element(QStringLiteral("Type"), kind.confirmationType);
    if (kind.fire) {
        std::optional<QSqlQuery> q = db.select(
            {QStringLiteral("SELECT \"FirstName\", \"LastName\" FROM \"TWKCustomers\" WHERE \"CustomerID\" = ?"),
                {customer}},
            &error);
        if (!q)
            return error.text;
        // A customer without a row gets blank names; only a failed query stops the message.
        const bool found = q->next();
        body += Element(QStringLiteral("FirstName"), found ? q->value(0).toString() : QString())
            + Element(QStringLiteral("LastName"), found ? q->value(1).toString() : QString())
            + Element(QStringLiteral("TWKOrderID"), confirmedOrder) + Element(QStringLiteral("TWKCompanyID"), companyId)
            + Element(QStringLiteral("TWKTransDate"), DateOnly(batch.TransDate))
            + Element(QStringLiteral("IRSFileID"), batch.FileID()) + Element(QStringLiteral("EMailAddr"), customer);
    } else {
        body += Element(QStringLiteral("EMail"), customer)
            + Element(QStringLiteral("Notes"), QStringLiteral("File ID: ") + batch.FileID())
            + Element(QStringLiteral("OrderNumber"), confirmedOrder);
    }
    body += Element(QStringLiteral("WhoStamp"), user) + Element(QStringLiteral("DateStamp"), stamp);
    *ok = true;
    return body;
}

bool Dispatch(DbConnection& db, const BatchKind& kind, const cTWKBatchHeader& batch, const QList<BatchMember>& members,
    const QString& user)
{
    // These checks all come before the first e-mail, since a message that has gone out cannot be
    // taken back. The state may be t or T, and a file id of blanks counts as missing.
    if (members.isEmpty())
        return Refuse(QStringLiteral("There are no orders asigned to this batch! Unable to generate spec file!"));
    if (batch.BatchID.isEmpty())
        return Refuse(QStringLiteral("A BatchID is not specified!"));
    if (batch.TransState.toUpper() != QStringLiteral("T"))
        return Refuse(QStringLiteral("Transmission state is not 'T'!"));
    if (batch.FileID().trimmed().isEmpty())
        return Refuse(QStringLiteral("Irs File ID for this batch is not specified!"));
    if (batch.TransDate.trimmed().isEmpty())
        return Refuse(QStringLiteral("Irs Transmission Date is not Specified"));

    // The whole member list is tested at once, so a refusal here stops the batch before any
    // customer has been written to.
    if (!BatchMembers::RefuseCancelled(db, members, QStringLiteral("no confirmation e-mails were sent")))
        return Refuse(QStringLiteral("Failed to Dispatch E-Mails"));
    // A FIRE file leaves out the recipients of forms it has no layout for (the 1042-S): an order
    // none of whose recipients is in the file gets no transmission confirmation, and the note of
    // one that does names those left out.
    QList<FireLeftOut::Group> groups;
    // The groups are read once for all members and looked up per order in the loop. For other
    // kinds the list stays empty.
    if (kind.fire) {
        DbError error;
        const std::optional<QList<FireLeftOut::Group>> read = FireLeftOut::Groups(db, OrderNumbers(members), &error);
        if (!read) {
            Refuse(error.message());
            return Refuse(QStringLiteral("Failed to Dispatch E-Mails"));
        }
        groups = *read;
    }

    StatusReporter& status = StatusReporter::current();
    status.SetStatusText(QStringLiteral("Sending transmission e-mails"));
    // The status text is cleared first so that it does not linger after the run. Two messages can
    // follow, the specific cause and then the general failure; with an empty cause only the
    // general one appears.
    const auto failed = [&](const QString& message) {
        status.SetStatusText(QString());
        Refuse(message);
        return Refuse(QStringLiteral("Failed to Dispatch E-Mails"));
    };
    QStringList notSent;
    for (const BatchMember& m : members) {
        bool isNumber = false;
        const qint64 memberId = m.OrderID.trimmed().toLongLong(&isNumber);
        const QString leftOut = FireLeftOut::NoteFor(groups, memberId);
        // Such an order is not a failure: the reason goes into its notes, and the loop moves on to
        // the next member. Only a note that cannot be written ends the run.
        if (isNumber && FireLeftOut::NothingInFile(groups, memberId)) {
            const QString why = QStringLiteral("Order Transmission E-Mail not sent: none of the order's recipients is "
                                               "in the FIRE file of batch ")
                + batch.BatchID + QStringLiteral(".\r\n") + leftOut;
            if (!BatchStore::AddOrderNote(db, memberId, why, user))
                return failed(QString());
            notSent << m.OrderID;
            continue;
        }
        QString customer, master;
        bool ok = false;
        const QString body = RequestBody(db, kind, batch, m.OrderID, user, &customer, &master, &ok);
        // On failure `body` holds the error text, so it is shown instead of being sent.
        if (!ok)
            return failed(body);
        ServiceCall call(QStringLiteral("SendEM"), QStringLiteral("Sending transmission e-mails"));
        call.setProcessingSide(true);
        if (!call.Send(body))
            return failed(QString());
        // The note is written only after the send succeeded, so it never records a confirmation
        // that did not go out. It names the customer actually addressed, which is the master's
        // where there is one.
        const QString note
            = kind.confirmationNote + customer + (leftOut.isEmpty() ? QString() : QStringLiteral("\r\n") + leftOut);
        if (!isNumber || !BatchStore::AddOrderNote(db, memberId, note, user))
            return failed(QString());
        if (master.isEmpty())
            continue;
        // The master order gets the same note, headed by the member's number: with member 1235 and
        // master 1200, the notes of 1200 gain a text beginning Master Order: 1235. Two members
        // with one master each add their own.
        const qint64 masterId = master.toLongLong(&isNumber);
        if (!isNumber
            || !BatchStore::AddOrderNote(
                db, masterId, QStringLiteral("Master Order: ") + m.OrderID + QStringLiteral("\r\n") + note, user))
            return failed(QString());
    }
    status.SetStatusText(QString());
    // The orders passed over are named together once the loop has finished, so the operator sees
    // one message instead of one per order.
    if (!notSent.isEmpty())
        Prompter::current().info(QString(),
            QStringLiteral("No confirmation was sent for %1 %2: none of %3 recipients is in the FIRE file (%4). "
                           "The order's notes say so.")
                .arg(notSent.size() == 1 ? QStringLiteral("order") : QStringLiteral("orders"),
                    notSent.join(QStringLiteral(", ")),
                    notSent.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"), FireLeftOut::Reason()));
    Prompter::current().info(QString(), QStringLiteral("Sent Print and Mail Message Success!"));
    return true;
}

} // namespace BatchEMails
