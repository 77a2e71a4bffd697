#pragma once

#include "app/DbError.h"
#include "app/SqlStatement.h"
#include "data/RecipientKey.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DbConnection;
class FieldCipher;
class PreparedStatements;

// The ledger of what each payer has filed ("FiledPayees"): one row for every original a send
// carried, written in the transaction that marks it transmitted. It tells one payee's return by
// what the IRS tells it by (the payer's TIN and filing year, the form, the payee's TIN and the
// account number as written) and keeps the order it went out with and the recipient it came from,
// to name it by. A Recipient row is the record of what was filed only as long as nobody deletes
// it; the ledger has no tie to Company, Batch or Recipient, so deleting a recipient, a batch or a
// whole company (which a template's company sheet makes easily, and a user deletes as easily)
// leaves it, and every check of the payees a payer has filed reads it beside the filed rows.
//
// TINs are told apart by their digits, however a road wrote them ("40-0000011", "400 000 011" and
// "400000011" are one TIN): PayerTIN holds the payer's digits, PayeeDigits the payee's. PayeeTIN is
// stored as the recipient row stores its TIN, and PayeeDigits alike: enciphered by the field cipher
// while recipient encryption is on (Encrypted "Y"), and the encryption switch rewrites both. A row
// enciphered before the ledger kept the digits has none (NULL) until a session with the key fills
// them in (FillDigits); the reads find such a row by its stored TIN meanwhile.
namespace FiledPayees {

// The digits of a TIN, in their order: what filed payees and payers are compared by.
QString Digits(const QString& tin);
// The digits of a clear TIN as the ledger keeps them: enciphered by `cipher` where one is given
// (the empty text stays empty).
QString DigitsKey(const QString& clearTIN, const FieldCipher* cipher);
// A payee TIN as the ledger keeps it: the text the recipient row stores, and its digits as the
// ledger finds them (enciphered by the field cipher where the row is). `key` is empty where the
// stored TIN is enciphered and cannot be read with the cipher at hand.
struct Payee
{
    QString stored;
    bool encrypted = false;
    std::optional<QString> key;
};
Payee PayeeOf(const QString& storedTIN, bool encrypted, const FieldCipher* cipher);

// The payer a company files for: its TIN's digits, and its filing year. A company that stands
// alone (a service order company, or one without a TIN) has a blank TIN: its rows are its own,
// found by its CompanyID.
struct Payer
{
    QString tin;
    QString year;

    bool alone() const { return tin.isEmpty(); }
    friend bool operator==(const Payer&, const Payer&) = default;
};
Payer PayerOf(const QString& taxID, const QString& formYear, const QString& recordType);
// What one payer's companies share, as one text: the TIN and filing year, or the company itself
// for one that stands alone.
QString PayerKey(const QString& companyID, const Payer& payer);

// One row of the ledger as read.
struct Entry
{
    Payer payer; // as it filed
    QString companyID; // the company it was filed under, as it was named then (renames follow)
    QString batchID; // the recipient's batch: the form's base batch, or one a program document brought
    int seq = 0; // the recipient's Seq in its batch
    QString payeeTIN; // as stored: enciphered when `encrypted`
    bool encrypted = false;
    QString account; // as written on the recipient
    QString orderID; // the order it went out with; empty where the ledger does not know it
    bool companyGone = false; // the company was deleted since
    // The filed recipient row still stands: its company, form, batch and Seq hold a filed
    // recipient with this TIN.
    bool recipientStands = false;
};

// The statement that records the recipient at `key`, once its send marked it transmitted, as
// filed with order `orderID` by `payer`; `tin` is the recipient's TIN as read in the send's
// transaction. An original is recorded in whatever batch it stands; nothing is written for a
// recipient that is no filed original (a correction copy, by its mark) or that has no TIN.
SqlStatement Record(const Payer& payer, const RecipientKey& key, const Payee& tin, const QString& orderID,
    const QString& whoStamp, const QString& dateStamp);
// The statement that records a filed original written by a road that brings it filed already (the
// program's document import): every value bound, one plain row. `orderID` empty: not known.
SqlStatement RecordFiled(const Payer& payer, const RecipientKey& key, const Payee& tin, const QString& account,
    const QString& orderID, const QString& whoStamp, const QString& dateStamp);
// Gives the rows enciphered before the ledger kept the digits their enciphered digits, with the
// session's key (rows it cannot read stay as they are). A ledger of seasons holds hundreds of
// thousands of such TINs: they are filled kFillTinsPerUnit to a transaction (on a server in one
// statement), busy, the status text and progress bar saying how far it has come. It is busy, and
// says that it looks for the TINs, before its first statement, which finding them is. Between two
// units the window's events are handled, and `stopAsked` (when given) may stop the fill there: what
// it has not reached stays as it was, found by its stored TIN, and the next fill carries on with
// it. True when it filled what it could or was stopped; false, with *error, when the database
// fails (the units committed before stay).
inline constexpr qsizetype kFillTinsPerUnit = 2000;
bool FillDigits(
    DbConnection& db, const FieldCipher& cipher, DbError* error = nullptr, const std::function<bool()>& stopAsked = {});

// Companies deleted: their rows stay, marked with who deleted them and when (a line end between),
// so that a new company made under the same id is not taken for one of them. Run once the Company
// rows are gone: the statements mark the rows of those of `companyIDs` no longer there.
QList<SqlStatement> CompaniesGone(const QStringList& companyIDs, const QString& whoStamp, const QString& dateStamp);
// A company renamed: its rows follow it.
SqlStatement CompanyRenamed(const QString& companyID, const QString& priorCompanyID);
// A company's transmitted recipients set back to pending (the support's roll-back): what the ledger
// holds of the recipients it sets back goes, so that they can be sent again.
SqlStatement RolledBack(const QString& companyID);

// The rows of the form filed by one of `payers`, or under one of `companies` while it stands.
std::optional<QList<Entry>> Read(DbConnection& db, const QString& formID, const QList<Payer>& payers,
    const QStringList& companies, DbError* error = nullptr);
// The rows of the form with the payee TIN (clear text, however written) that the company's payer
// filed, or that a company of the payer filed while it stands: one statement, found by the index
// of the TIN's digits (`cipher`: the session's, whose cipher text of the digits an enciphered row
// holds). A reader that asks again and again (a screen's save) gives `statements`, which keeps the
// statement prepared on the connection.
std::optional<QList<Entry>> ReadPayee(DbConnection& db, const QString& formID, const QString& companyID,
    const QString& taxID, const FieldCipher* cipher, DbError* error = nullptr,
    PreparedStatements* statements = nullptr);

} // namespace FiledPayees
