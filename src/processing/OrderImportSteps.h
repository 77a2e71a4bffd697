#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class TransactionScope;
struct DbError;

// What the order imports share.
namespace OrderImportSteps {

// The failure messages the operator sees.
inline const QString kHeaderFailed = QStringLiteral("Failed to insert order header. Please try again");
inline const QString kDecryptFailed = QStringLiteral("Failed to Decrypt XML Order File. Please try again.");
inline const QString kCustomerInsertFailed = QStringLiteral("Failed to insert customer record. Please try again:");
inline const QString kCustomerUpdateFailed = QStringLiteral("Failed to update customer record. Please try again:");
inline const QString kOrderDataFailed = QStringLiteral("Failed to update order data. Please try again.");
inline const QString kLoadDocFailed = QStringLiteral("Failed to load XML doc into DB stream. Please try again.");
inline const QString kInsertDocFailed = QStringLiteral("Unable to insert XML Doc into DB. Please try again.");
inline const QString kMarkFailed = QStringLiteral("Failed to mark order as retrieved. Please try again.");

void Fail(const QString& text);

// The service's order ids are whole numbers (the tables key on them); anything else is refused.
bool OrderIdValid(const QString& orderId);

// The order's received file and what is deciphered from it, in a folder of the data folder's Tmp
// readable by the operator only. Everything in it goes when the object does.
class WorkFolder
{
public:
    explicit WorkFolder(const QString& orderId);
    bool ok() const { return dir_.isValid(); }
    // Moves the file the transport saved into the folder.
    bool Take(const QString& receivedPath);
    QString Received() const { return received_; }
    // "<order id>Decrypted.xml" in the folder.
    QString Decrypted() const { return decrypted_; }

private:
    QTemporaryDir dir_;
    QString received_;
    QString decrypted_;
};

// "GetOrder" for the order file; the saved reply's path, or nullopt after the message.
std::optional<QString> FetchOrderFile(const QString& orderId);

// An order file fetched for import, in its work folder, with the operator's key to open it.
struct FetchedOrder
{
    QString key;
    std::unique_ptr<WorkFolder> work;
};

// The steps every order-file import takes first: a whole-number id; an order whose rows are already
// here is only marked again; the operator's key; the file fetched into a fresh work folder. Nullopt
// when the import ends here, with *result its outcome (true only when an order already here was
// marked again).
std::optional<FetchedOrder> FetchForImport(const QString& orderId, bool* result);

// The first lines of a file joined without separators (ANSI text).
QString TagBlock(const QString& path, int lines);

// The value of a tag in the text, passed through the database stripping when strip is set.
QString Tag(const QString& text, const QString& name, bool strip);
QString Stripped(QString value);

// Inserts or updates the customer of the tags (UserID and the contact tags). The failure message
// ends with detail (may be empty).
bool StoreCustomer(const QString& tags, bool strip, const QString& detail);

// Who brought an order in that is here already, and when.
struct ImportedOrder
{
    QString who, when;
};
// The stamps of the order's row in table ("TWKOrders"; "TWKPayments" for a prepayment); nullopt
// when the order is not here.
std::optional<ImportedOrder> ImportedBefore(const QString& table, const QString& orderId);
// The table an order of the submission type is kept in.
QString TableOf(const QString& submissionType);
// Says that the order was imported already, by whom and when, and is not imported again.
QString AlreadyImportedMessage(const QString& orderId, const ImportedOrder& imported);

// The local rows of this order exist already (imported in this or another operator's window, or
// an earlier import committed and only its mark failed): says so, by whom and when, and marks it
// retrieved again. True when that is so; *marked tells whether marking it again succeeded.
bool AlreadyHere(const QString& table, const QString& orderId, bool* marked);

// Stores the received file byte for byte as the order's document.
bool StoreReceivedFile(const QString& orderId, const QString& path, const QString& docName, const QString& stamp);

// The import's transaction has begun; when it has not, says so as a database error.
bool Begun(const TransactionScope& tx, const DbError& error);

// Inserts the order's header row, stamped by the current user.
bool InsertOrderHeader(const QString& orderId, const QString& type, const QString& price, const QString& stamp);

// Commits the transaction and then marks the order retrieved.
bool CommitAndMark(TransactionScope& tx, const QString& orderId);

} // namespace OrderImportSteps
