/*
 * Holds the steps the order imports share, from checking the order number to marking the order at
 * the service. An OrderImportRun carries one import: OpenOrderFile looks for existing rows,
 * fetches and decrypts the file in a WorkFolder, begins the transaction and claims the order by
 * inserting its header. The caller then adds its rows, with StoreReceivedFile and StoreCustomer
 * among others, and ends with CommitAndMark. A set shared by all runs remembers the orders another
 * user took.
 */
#include "processing/OrderImportSteps.h"

#include "app/AnsiText.h"
#include "app/AppGlobals.h"
#include "app/Clock.h"
#include "app/DataFolder.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/TextHelpers.h"
#include "app/TransactionScope.h"
#include "data/cStoredDocument.h"
#include "data/cTWK.h"
#include "processing/OrderImport.h"
#include "processing/mTWKProcessing.h"
#include "service/ServiceCall.h"
#include "service/ServiceProtocol.h"
#include "validation/TextCleaner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace OrderImportSteps {

namespace {

QString databaseError(const DbError& error)
{
    return error.report();
}

} // namespace

void Fail(const QString& text)
{
    Prompter::current().info(QString(), text);
}

bool OrderIdValid(const QString& orderId)
{
    // The whole text must match, so an empty id, a sign or a path is refused. Eighteen digits
    // reach at most 999,999,999,999,999,999, which fits a signed 64-bit number, so toLongLong
    // cannot overflow later.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,18}")));
    if (digits.match(orderId).hasMatch())
        return true;
    Fail(QStringLiteral("\"") + orderId + QStringLiteral("\" is not an order number of the service."));
    return false;
}

namespace { } // namespace

// Failure is shown but not returned, since a constructor has no result: ask ok() before using the
// paths.
WorkFolder::WorkFolder(const QString& orderId)
{
    // Inside this run's working folder, made when missing.
    const QString folder = DataFolder::workFolder();
    if (folder.isEmpty()) {
        Fail(DataFolder::NoWorkFolder());
        return;
    }
    // QTemporaryDir replaces the six X's with random characters, so two runs for one order do not
    // meet, and removes the folder with its files when destroyed.
    dir_ = std::make_unique<QTemporaryDir>(folder + QStringLiteral("Order") + orderId + QStringLiteral("-XXXXXX"));
    received_ = dir_->filePath(orderId + QStringLiteral("Received.xml"));
    decrypted_ = dir_->filePath(orderId + QStringLiteral("Decrypted.xml"));
    if (!dir_->isValid())
        Fail(
            QStringLiteral("Cannot create a working folder in ") + folder + QStringLiteral(": ") + dir_->errorString());
}

bool WorkFolder::Take(const QString& receivedPath)
{
    // Moved rather than copied, so no second copy stays outside the temporary folder. When the
    // move fails the received file is deleted for the same reason, and the order must be fetched
    // again.
    if (QFile::rename(receivedPath, received_))
        return true;
    QFile::remove(receivedPath);
    Fail(QStringLiteral("Cannot move the received order file into its working folder."));
    return false;
}

std::optional<QString> FetchOrderFile(const QString& orderId)
{
    ServiceCall call(QStringLiteral("GetOrder"), QStringLiteral("Importing Order ") + orderId + QStringLiteral("..."));
    call.setProcessingSide(true);
    if (!call.SendForFile(QStringLiteral("<OrderID>") + XmlEscape(orderId) + QStringLiteral("</OrderID>")))
        return std::nullopt;
    return call.ReplyFile();
}

QString TagBlock(const QString& path, int lines)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray joined;
    QByteArray line;
    // A line past the longest a reply may hold ends the block: the tags are never in it.
    for (int i = 0; i < lines && !in.atEnd() && ServiceProtocol::ReadReplyLine(in, &line); ++i)
        joined += line;
    return AnsiText::Decode(joined);
}

QString Stripped(QString value)
{
    TextCleaner cleaner;
    return cleaner.StripCharsDB(value);
}

QString Tag(const QString& text, const QString& name, bool strip)
{
    const QString value = GetTagValue(text, name);
    return strip ? Stripped(value) : value;
}

// Writes the order's customer in three cases: a new one is inserted, a known one updated, and one
// that appears between the read and the insert is read again and then updated. detail is only
// added to the failure messages.
bool StoreCustomer(const QString& tags, bool strip, const QString& detail)
{
    cTWK& twk = cTWK::Instance();
    const auto tag = [&](const char* name) { return Tag(tags, QLatin1String(name), strip); };
    cTWKCustomers customer;
    customer.CustomerID = tag("UserID");
    if (customer.CustomerID.trimmed().isEmpty()) {
        Fail(kCustomerInsertFailed + detail + QStringLiteral(" The order names no customer (UserID)."));
        return false;
    }
    customer.FirstName = tag("FirstName");
    customer.LastName = tag("LastName");
    customer.Address1 = tag("Address1");
    customer.Address2 = tag("Address2");
    customer.City = tag("City");
    customer.State = tag("State");
    customer.ZipCode = tag("ZipCode");
    customer.Country = tag("Country");
    customer.TelephoneNumber = tag("PhoneNumber");
    customer.FaxNumber = tag("FaxNumber");
    customer.WhoStamp = twk.CurrentUser.UserID;
    customer.DateStamp = Clock::stamp();

    // No value means the read failed; a value with an empty CustomerID means the customer is not
    // stored yet.
    std::optional<cTWKCustomers> stored = twk.GetTWKCustomer(customer.CustomerID);
    if (!stored) {
        Fail(kCustomerInsertFailed + detail);
        return false;
    }
    if (stored->CustomerID.isEmpty()) {
        // Another operator may be taking in an order of the same new customer: his row, once
        // committed, makes this insert write nothing, and his row is brought up to date instead.
        SqlStatement insert = customer.Insert();
        insert.sql += QStringLiteral(" ON CONFLICT DO NOTHING");
        DbError error;
        int rows = 0;
        if (!twk.Connection()->exec(insert, &error, &rows)) {
            if (error.text == DbError::LockWaitText())
                Fail(QStringLiteral("Customer %1 is being written by another user's import right now, so this order "
                                    "was not imported. List the unprocessed orders again in a moment.")
                         .arg(customer.CustomerID));
            else {
                Fail(databaseError(error));
                Fail(kCustomerInsertFailed + detail);
            }
            return false;
        }
        // One row written means the customer is new and complete. Zero means the conflict clause
        // met an existing row, so it is read again for the update below.
        if (rows == 1)
            return true;
        stored = twk.GetTWKCustomer(customer.CustomerID);
        if (!stored || stored->CustomerID.isEmpty()) {
            Fail(kCustomerInsertFailed + detail);
            return false;
        }
    }
    // What orders do not carry stays as the operator kept it.
    customer.Contact = stored->Contact;
    customer.TelephoneExtension = stored->TelephoneExtension;
    customer.EMailAddress = stored->EMailAddress;
    customer.InternalComment = stored->InternalComment;
    if (twk.CompareAndUpdate(*stored, customer, RecordKind::Customer, false))
        return true;
    Fail(kCustomerUpdateFailed + detail);
    return false;
}

std::optional<ImportedOrder> ImportedBefore(const QString& table, const QString& orderId)
{
    // The table name is one of the program's own two, never text from outside.
    const QString checked = table == QLatin1String("TWKPayments") ? table : QStringLiteral("TWKOrders");
    DbConnection* db = cTWK::Instance().Connection();
    if (!db)
        return std::nullopt;
    // A table name cannot be a bound parameter, so it is put into the text, while the order id is
    // bound. A failed query reads like a missing row; Claim's insert still settles the matter by
    // the key.
    std::optional<QSqlQuery> q = db->select(
        {QStringLiteral("SELECT \"WhoStamp\", \"DateStamp\" FROM \"%1\" WHERE \"OrderID\" = ?").arg(checked),
            {orderId.toLongLong()}});
    if (!q || !q->next())
        return std::nullopt;
    return ImportedOrder {q->value(0).toString(), q->value(1).toString()};
}

QString TableOf(const QString& submissionType)
{
    return submissionType == QLatin1String("PREPAY") ? QStringLiteral("TWKPayments") : QStringLiteral("TWKOrders");
}

QString AlreadyImportedMessage(const QString& orderId, const ImportedOrder& imported)
{
    const QString who = imported.who.trimmed().isEmpty() ? QStringLiteral("an unnamed user") : imported.who.trimmed();
    const QString when
        = imported.when.trimmed().isEmpty() ? QStringLiteral("an unknown date") : imported.when.trimmed();
    // The three-argument form of arg fills all places in one pass, so a "%2" inside a user's name
    // is left as text.
    return QStringLiteral("Order %1 was imported already, by %2 on %3. It was not imported again.")
        .arg(orderId, who, when);
}

// The result tells whether the order is stored here, *marked whether the service accepted the
// mark. *marked is untouched when the order is not here, so the caller sets it beforehand.
bool AlreadyHere(const QString& table, const QString& orderId, bool* marked)
{
    const std::optional<ImportedOrder> imported = ImportedBefore(table, orderId);
    if (!imported)
        return false;
    Fail(AlreadyImportedMessage(orderId, *imported));
    *marked = MarkOrderRetrieved(orderId);
    if (!*marked)
        Fail(kMarkFailed);
    return true;
}

namespace {

// The orders whose last import found them taken by another user.
QSet<QString>& Taken()
{
    static QSet<QString> ids;
    return ids;
}

} // namespace

bool TakenByAnother(const QString& orderId)
{
    return Taken().contains(orderId);
}

bool StoreReceivedFile(const QString& orderId, const QString& path, const QString& docName, const QString& stamp)
{
    cTWKXMLDocs doc;
    doc.OrderID = orderId;
    doc.DocName = docName;
    if (!doc.LoadXMLDocFromFile(path)) {
        Fail(kLoadDocFailed);
        return false;
    }
    doc.WhoStamp = cTWK::Instance().CurrentUser.UserID;
    doc.DateStamp = stamp;
    if (cTWK::Instance().Insert(doc, RecordKind::XmlDoc, false))
        return true;
    Fail(kInsertDocFailed);
    return false;
}

OrderImportRun::OrderImportRun(const QString& orderId)
    : orderId_(orderId)
    , busy_(QStringLiteral("Importing Order ") + orderId + QStringLiteral("..."))
{
    // A new attempt forgets the earlier result, so TakenByAnother speaks of the latest run only.
    Taken().remove(orderId);
}

// Defaulted here, where TransactionScope is a complete type, as a unique_ptr needs in order to
// delete it.
OrderImportRun::~OrderImportRun() = default;

bool OrderImportRun::IsNew(const QString& table)
{
    // Set first because AlreadyHere writes it only when the order is found; a refused order number
    // leaves it false.
    outcome_ = false;
    return OrderIdValid(orderId_) && !AlreadyHere(table, orderId_, &outcome_);
}

bool OrderImportRun::Begin()
{
    DbError error;
    tx_ = std::make_unique<TransactionScope>(*cTWK::Instance().Connection(), &error);
    if (tx_->ok())
        return true;
    Fail(databaseError(error));
    return false;
}

bool OrderImportRun::OpenOrderFile(const QString& type, const QString& price, Decrypt decrypt)
{
    if (!IsNew(QStringLiteral("TWKOrders")))
        return false;
    const QString key = GetProcessingKey();
    if (key.isEmpty())
        return false;
    work_ = std::make_unique<WorkFolder>(orderId_);
    if (!work_->ok())
        return false;
    const std::optional<QString> received = FetchOrderFile(orderId_);
    if (!received || !work_->Take(*received))
        return false;
    // The service call showed its own status text while it lasted.
    busy_.status(QStringLiteral("Importing Order ") + orderId_ + QStringLiteral("..."));
    if (!decrypt(work_->Received(), work_->Decrypted(), key)) {
        Fail(kDecryptFailed);
        return false;
    }
    // The transaction begins only after download and decryption, so it does not stay open while
    // the service is awaited.
    if (!Begin())
        return false;
    stamp_ = Clock::stamp();
    cTWK& twk = cTWK::Instance();
    cTWKOrders header;
    header.OrderID = orderId_;
    header.OrderType = type;
    header.TTLPrices = price;
    header.WhoStamp = twk.CurrentUser.UserID;
    header.DateStamp = stamp_;
    // The header carries no card number: an attachment order's comes with its update.
    return Claim(QStringLiteral("TWKOrders"), header.Insert(nullptr));
}

bool OrderImportRun::Claim(const QString& table, const std::optional<SqlStatement>& insert)
{
    if (!insert) {
        Fail(kHeaderFailed);
        return false;
    }
    // Two operators may both find the order new and fetch it. The key decides: a row of another
    // user's import makes this insert write nothing (once that import has committed) or wait for
    // it past the lock wait, never a second order.
    SqlStatement claim = *insert;
    claim.sql += QStringLiteral(" ON CONFLICT DO NOTHING");
    DbError error;
    int rows = 0;
    if (cTWK::Instance().Connection()->exec(claim, &error, &rows) && rows == 1)
        return true;
    // Ends the transaction before messages wait for the operator and before AlreadyHere reads the
    // table and calls the service.
    tx_.reset();
    if (error.isSet() && error.text != DbError::LockWaitText()) {
        Fail(databaseError(error));
        Fail(kHeaderFailed);
        return false;
    }
    // Reached on a lock wait or on zero rows, both meaning another user has the order. Other
    // errors returned above and do not enter the set.
    Taken().insert(orderId_);
    if (error.isSet()) {
        Fail(QStringLiteral("Order %1 is being imported by another user right now, so it was not imported here. "
                            "List the unprocessed orders again in a moment.")
                 .arg(orderId_));
        return false;
    }
    // The other user's row is committed by now, so this names him and marks the order. outcome_
    // keeps how the marking went; the result stays false because nothing is left to import here.
    AlreadyHere(table, orderId_, &outcome_);
    return false;
}

// The commit comes first: an order marked but not stored would count as retrieved at the service
// without being here. If only the mark fails, the rows stay, and the next run's IsNew finds them
// and just marks the order.
bool OrderImportRun::CommitAndMark()
{
    DbError error;
    if (!tx_->commit(&error)) {
        Fail(databaseError(error));
        return false;
    }
    if (MarkOrderRetrieved(orderId_))
        return true;
    Fail(kMarkFailed + QStringLiteral(" The order is stored; importing it again only marks it."));
    return false;
}

} // namespace OrderImportSteps
