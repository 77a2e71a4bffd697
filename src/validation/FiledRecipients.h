#pragma once

#include "app/DbError.h"
#include "app/SqlStatement.h"
#include "data/FiledPayees.h"
#include "data/cRecipient.h"
#include "validation/FieldGroup.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class PreparedStatements;
class QSqlQuery;
struct FormEntry;

class DbConnection;
class FieldCipher;

// The recipients a company has filed on one form, and the one rule by which any other recipient
// of that form is found to be one of them: a payee is filed once as an original, and what changes
// after that goes through a correction of the filed recipient.
//
// Filed means an original once transmitted, or once corrected (its correction copies stand in
// batches of their own): the original of the form's base batch, or of another batch a program
// document brought, which the send files alike. A payer is its TIN: the filed recipients are
// those of every company with the company's TIN and filing year (FormYear), so that a second
// company made for the same payer (a template's company sheet) does not file its payees again;
// the service's order companies ("ORDERP") stand alone. Another recipient is that payee when it
// has the same TIN (TINs compared by their digits, "40-0000011" being 400000011, for payers as for
// payees), and the same account number where both have one, account numbers compared as
// the FIRE file holds them where it holds them whole (PayeeAccount::Key). The filed recipients are read
// once, in one statement, with the values of the fields an import compares; each row of the
// import is then looked up in memory. Enciphered rows are deciphered as they are read: the field
// cipher is deterministic, so equal clear TINs are equal cipher texts, and the comparison in the
// clear finds what a lookup by cipher text would.
//
// A filed recipient's row may be deleted, alone or with its company; what the payer filed is kept
// in the ledger of filed payees (data/FiledPayees), which every read here takes in beside the
// rows: a payee the ledger holds whose filed row is gone (or stands under a company that is no
// longer the payer's) is filed all the same, named by the order it went out with, with no values
// to compare and no row to correct.
class FiledRecipients
{
public:
    // A field an import compares between a row and the filed recipient it matches: its group
    // and its key.
    struct Field
    {
        FieldGroup group;
        QString key;
        bool operator==(const Field&) const = default;
    };
    // A compared field whose values differ, as the import result tells it.
    struct Difference
    {
        QString caption;
        QString filed;
        QString given;
    };
    struct Match
    {
        QString companyID; // the company it was filed under
        int seq = 0; // the filed recipient's Seq in its batch
        QList<Difference> differences; // empty: the row is the filed recipient as it stands
        QString accountNum; // the filed account number
        QString formID; // the form it was filed on
        // Known from the ledger alone: no filed row was read for it, so there is nothing to
        // compare (differences is empty) and nothing to correct here.
        bool ledgerOnly = false;
        QString orderID; // the order it went out with, where the ledger knows it
        bool gone = false; // its filed recipient was deleted since (with its company or alone)
        QString batchID; // the batch it stands in (stood in, where gone)

        // How it was filed, for a message about a recipient of `ownCompanyID`: "as Seq 3", "as Seq
        // 3 of company X", and for one known from the ledger "with order 1001 as Seq 3 of company
        // X, deleted since"; outside the base batch "as Seq 3 of batch 1099MISC_Extra".
        QString FiledAs(const QString& ownCompanyID) const
        {
            return FiledRecipients::FiledAs(seq, companyID, orderID, gone, ownCompanyID, formID, batchID);
        }
        // "Seq 3", or "Seq 3 of batch 1099MISC_Extra" outside the base batch.
        QString SeqName() const { return FiledRecipients::SeqName(seq, formID, batchID); }
    };
    static QString FiledAs(int seq, const QString& companyID, const QString& orderID, bool gone,
        const QString& ownCompanyID, const QString& formID = {}, const QString& batchID = {});
    // How a message names a recipient of the form: "Seq 3" in the form's base batch (or where the
    // batch is not known), "Seq 3 of batch 1099MISC_Extra" in another.
    static QString SeqName(int seq, const QString& formID, const QString& batchID);
    // What a message about a payee whose filed recipient was deleted adds.
    static QString DeletedNote()
    {
        return QStringLiteral("A filed recipient deleted since can no longer be corrected here.");
    }

    // The nine recipient fields an import fills ("TaxID", "AccountNum", ... "ZipCode"), group 'A',
    // and the member that holds one of them (nullptr for any other key).
    static QList<Field> RecipientFields();
    static QString cRecipient::*RecipientMember(const QString& key);

    // The filed recipients of the company's payer on the form, with the values of `compared`
    // (fields the form does not have are left out). The protected fields of enciphered rows are
    // deciphered with `cipher`. nullopt, with *error, on a database error, a FormID outside the
    // catalogue or a row the cipher cannot read. A reader that asks again and again (a screen's
    // save) gives `statements`, which keeps the statement prepared on the connection.
    static std::optional<FiledRecipients> Read(DbConnection& db, const FieldCipher* cipher, const QString& companyID,
        const QString& formID, const QList<Field>& compared, DbError* error = nullptr,
        PreparedStatements* statements = nullptr);
    // The same for the filed recipients of the companies named, and what the ledger holds of
    // their payers and of `payers` (a payer none of whose companies is here any more).
    static std::optional<FiledRecipients> ReadCompanies(DbConnection& db, const FieldCipher* cipher,
        const QStringList& companyIDs, const QString& formID, const QList<Field>& compared, DbError* error = nullptr,
        PreparedStatements* statements = nullptr, const QList<FiledPayees::Payer>& payers = {});

    // The filed recipients of the company's payer on the form that have the TIN (clear text), with
    // no compared values: what the save of one recipient is checked against. One statement, found
    // by the TIN's index, however many recipients the payer has filed.
    static std::optional<FiledRecipients> ReadPayee(DbConnection& db, const FieldCipher* cipher,
        const QString& companyID, const QString& formID, const QString& taxID, DbError* error = nullptr,
        PreparedStatements* statements = nullptr);
    // The statement ReadPayee runs (a TIN that is not blank).
    static SqlStatement PayeeStatement(
        const FieldCipher* cipher, const QString& companyID, const QString& formID, const QString& taxID);

    // The companies whose filed payees are the company's payer's: itself first, then every other
    // company with its TIN (by its digits) and its FormYear, the service's order
    // companies left out. An order company, or one without a TIN, is its own payer alone.
    static std::optional<QStringList> PayerCompanies(
        DbConnection& db, const QString& companyID, DbError* error = nullptr);
    // What one payer's companies share: the TIN and filing year, or the company itself for an
    // order company or one without a TIN.
    static QString PayerKey(
        const QString& companyID, const QString& taxID, const QString& formYear, const QString& recordType);

    // Two account numbers of one payee's TIN are one return's when either is blank or they are one
    // account (PayeeAccount::Same).
    static bool SameAccount(const QString& a, const QString& b);

    // Every field of a recipient of the form: its own fields, the form's and the additional lines.
    static QList<Field> AllFields(const QString& formID);
    // What the compared fields of a recipient stand for, as one digest: two recipients with equal
    // digests are alike in every one of those fields (amounts by their cents, blank as zero, other
    // stored values without regard to case or the blanks around them, account numbers as the file
    // holds them, the TIN by its digits).
    static QByteArray Digest(const cRecipient& r, const QString& formID, const QList<Field>& compared);
    // The same digest for many recipients of one form over one list of fields: what each field is
    // (an amount, the account number, a text) and where a recipient holds it are found once.
    class Digester
    {
    public:
        Digester(const QString& formID, const QList<Field>& compared);
        QByteArray operator()(const cRecipient& r) const;

    private:
        enum class Kind
        {
            Amount,
            Account,
            Tin,
            Text
        };
        struct Part
        {
            Field field;
            QString cRecipient::*member = nullptr; // the recipient's own field, when it is one
            Kind kind = Kind::Text;
        };
        std::vector<Part> parts_;
    };

    // The filed recipient that `r` is (clear text, formatted as it would be stored), with what
    // differs in the compared fields; nullopt when `r` is no payee filed yet. Of several filed
    // recipients it may be, one that nothing differs from is taken first, then one with the same
    // account number, then the first filed.
    std::optional<Match> Find(const cRecipient& r) const;
    // A filed recipient with the TIN of `r` under another account number (both have one, and the
    // file holds them differently): `r` is a return of its own by the rule, but may be a corrected
    // typo in the account number, which the user should see. nullopt when there is none.
    std::optional<Match> UnderOtherAccount(const cRecipient& r) const;

    bool isEmpty() const { return rows_.isEmpty(); }
    int size() const { return int(rows_.size()); }

    // The value of a compared field of a recipient (its form record and additional information);
    // empty for a field it does not have.
    static QString Value(const cRecipient& r, const Field& field);

private:
    struct Row
    {
        QString companyID;
        QString batchID;
        int seq = 0;
        QString accountNum;
        QString accountKey; // PayeeAccount::Key of accountNum
        // The compared values in the order of compared_, joined by kSeparator: one text a row
        // keeps the memory of many filed recipients small.
        QString values;
        bool ledgerOnly = false; // a row of the ledger alone: no values
        QString orderID;
        bool gone = false;

        Match match(const QString& formID) const;
    };
    static constexpr QChar kSeparator = QChar(0x1f); // a control code no cleaned value holds
    QList<Difference> differences(const Row& filed, const cRecipient& r) const;
    // An empty list for the form; nullopt, with *error, for a FormID outside the catalogue.
    static std::optional<FiledRecipients> ForForm(const QString& formID, const FormEntry** form, DbError* error);
    // Adds a row read by a statement whose first six columns are the recipient's Seq, TaxID,
    // Encrypted, AccountNum, CompanyID and BatchID, with the compared values at `places`. False, with
    // *error, when the cipher cannot read it.
    bool addRow(
        const QSqlQuery& q, const FieldCipher* cipher, const QList<int>& places, const FormEntry& form, DbError* error);
    // Adds the ledger's rows of payees whose filed row was not read. False, with *error, when the
    // cipher cannot read one.
    bool addLedger(
        const QList<FiledPayees::Entry>& entries, const FieldCipher* cipher, const FormEntry& form, DbError* error);
    // The clear text of a stored value of the filed recipient `seq` (`enciphered`: by the field
    // cipher); nullopt, with *error, when the cipher cannot read it.
    static std::optional<QString> Clear(const QString& stored, bool enciphered, const FieldCipher* cipher, int seq,
        const FormEntry& form, DbError* error);
    // Lets the row added last be found by its TIN (clear text, by its digits).
    void index(const QString& taxID);

    QString formID_;
    QList<Field> compared_;
    QStringList captions_;
    QList<bool> amounts_; // compared by the amount they stand for, blank as zero
    QList<Row> rows_;
    QHash<QString, QList<int>> byTaxID_; // the clear TIN's digits to the rows that have it
};
