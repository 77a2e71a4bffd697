#pragma once

#include "app/SqlStatement.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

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
    bool ok() const { return dir_ && dir_->isValid(); }
    // Moves the file the transport saved into the folder.
    bool Take(const QString& receivedPath);
    QString Received() const { return received_; }
    // "<order id>Decrypted.xml" in the folder.
    QString Decrypted() const { return decrypted_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString received_;
    QString decrypted_;
};

// "GetOrder" for the order file; the saved reply's path, or nullopt after the message.
std::optional<QString> FetchOrderFile(const QString& orderId);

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

// Whether the last import of this order stopped because another user imported it, or is importing
// it, while this one fetched it. The import said so in its one message.
bool TakenByAnother(const QString& orderId);

// Stores the received file byte for byte as the order's document.
bool StoreReceivedFile(const QString& orderId, const QString& path, const QString& docName, const QString& stamp);

// One import of an order from its opening on. It keeps the window busy with "Importing Order
// <id>..." for its life; each step stops the import at its first failure, said to the operator,
// and what is not committed is undone when the run ends:
//
//     OrderImportRun run(orderId);
//     if (!run.OpenOrderFile(type, price, DecryptOrderFile))
//         return run.Outcome();
//     ... the order's own rows, stamped run.Stamp() ...
//     return run.CommitAndMark();
class OrderImportRun
{
public:
    explicit OrderImportRun(const QString& orderId);
    ~OrderImportRun();
    OrderImportRun(const OrderImportRun&) = delete;
    OrderImportRun& operator=(const OrderImportRun&) = delete;

    // A whole-number id of an order whose rows in table ("TWKOrders"; "TWKPayments" for a
    // prepayment) are not here yet. An order already here is only marked retrieved again.
    bool IsNew(const QString& table);
    // The transaction every row of the order goes into.
    bool Begin();
    // Writes the order's first row in table (its header in "TWKOrders", a payment in "TWKPayments"),
    // which claims the order id. Another user's import that took the id since IsNew (committed, or
    // still running past the lock wait) ends this one with one message saying so; an order taken
    // in already is marked retrieved again (Outcome()). insert is nullopt when it could not be made.
    bool Claim(const QString& table, const std::optional<SqlStatement>& insert);
    // How every order file's import opens: the order new in "TWKOrders", the operator's key, the
    // file fetched into a fresh work folder and deciphered there by decrypt, the transaction begun
    // and the order's header row written with its type and price.
    using Decrypt = bool (*)(const QString& source, const QString& target, const QString& passPhrase);
    bool OpenOrderFile(const QString& type, const QString& price, Decrypt decrypt);
    // Commits the transaction and then marks the order retrieved.
    bool CommitAndMark();

    // What the import returns when a step stopped it: true only when an order already here was
    // marked retrieved again.
    bool Outcome() const { return outcome_; }
    // The received and the deciphered file (after OpenOrderFile).
    const WorkFolder& Work() const { return *work_; }
    // When the order's rows were written (after OpenOrderFile).
    const QString& Stamp() const { return stamp_; }

private:
    QString orderId_;
    BusyGuard busy_;
    bool outcome_ = false;
    std::unique_ptr<WorkFolder> work_;
    std::unique_ptr<TransactionScope> tx_;
    QString stamp_;
};

} // namespace OrderImportSteps
