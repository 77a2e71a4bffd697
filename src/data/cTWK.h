#pragma once

#include "app/DbError.h"
#include "app/PreparedStatements.h"
#include "app/SqlStatement.h"
#include "data/CardKey.h"
#include "data/CorrectionSteps.h"
#include "data/RecordKind.h"
#include "data/cBatch.h"
#include "data/cCompany.h"
#include "data/cDefault.h"
#include "data/cEnvelope.h"
#include "data/cOrder.h"
#include "data/cRegistration.h"
#include "data/cStoredDocument.h"
#include "data/cTWKBTINResults.h"
#include "data/cTWKBatchHeader.h"
#include "data/cTWKBatchOrder.h"
#include "data/cTWKCustomers.h"
#include "data/cTWKMessage.h"
#include "data/cTWKOrderNotes.h"
#include "data/cTWKOrders.h"
#include "data/cTWKPayments.h"
#include "data/cUser.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class DbConnection;
class FieldCipher;
class RowReader;

// The one object through which the program reaches its database. It holds the connection, the
// current user and company, the loaded users, switches and contact block, and runs every write
// of a record object: the record renders its statements, cTWK runs them in the order, transaction
// and collection upkeep that the record kind calls for.
//
// Every write takes a transaction unit of its own. Units nest (savepoints), so a caller that owns
// the transaction and the write compose: a failed write leaves nothing of itself behind, and the
// caller decides about the rest. Failures are reported through the prompter and give false.
//
// bIgnoreTrans, which Insert, CompareAndUpdate, Delete and CreateCorrection take, changes nothing:
// callers pass True where they own the transaction, but the nesting above serves a caller that
// owns one and a caller that does not alike, whichever it passes.
class cTWK
{
public:
    // The shared instance (oTWK), made on first use.
    static cTWK& Instance();
    // Drops the shared instance's state at shutdown: connection, users, company.
    static void Release();

    // The connection the program works on; handed over at start-up and again after a reconnect.
    void SetConnection(std::shared_ptr<DbConnection> db);
    DbConnection* Connection() const { return adbDB1.get(); }
    // The same, for what keeps it beyond one call (the rows of a report the preview renders again).
    std::shared_ptr<DbConnection> SharedConnection() const { return adbDB1; }

    // The field cipher while recipient encryption is on (bEncryptOn), else nullptr. Not owned.
    void SetFieldCipher(const FieldCipher* cipher) { fieldCipher_ = cipher; }
    const FieldCipher* RecipientCipher() const { return fieldCipher_; }
    bool EncryptOn() const { return fieldCipher_ != nullptr; }
    // The cipher of orders' card numbers, which are stored enciphered whether or not recipient
    // encryption is on: the database's card key (CardKey), opened for the current user when it is
    // first needed and kept while the connection and the user stay (one opened inside a
    // transaction only while that transaction stays whole: the key it made may be undone with
    // it). To store a number it is checked again in every transaction that stores one, against
    // the row as stored then. nullptr after a message when it cannot be opened. A cipher set here
    // goes first (not owned; nullptr goes back to the card key).
    // A key is made only for Write (CardKey::Open). Within one read or write of an order, a key
    // that did not open is not tried again, so its message comes once.
    void SetCardCipher(const FieldCipher* cipher) { cardCipher_ = cipher; }
    const FieldCipher* CardCipher(CardKey::Use use);

    // ---- Run-time state ----
    cRegistration Registration;
    cUser CurrentUser;
    cCompany CurrentCompany;
    QList<cUser> Users;
    QList<cDefault> Defaults;
    int LastNumRecsAff = 0;

    // Loads users, switches and the contact block. False (after a message) when any of them
    // cannot be loaded: the program must not run without its users and switches.
    bool SetupTWK();

    // Makes the built-in user current; refused (false) while logins are required.
    bool UseBuiltInUser();
    // The stored user whose password matches its stored verifier becomes current.
    bool LogIn(const QString& sUserID, const QString& sPassword);

    // ---- Generic writes by record kind ----
    // The kinds are RecordKind's. An operation the kind does not take (a registration is never
    // deleted, a receipt neither), or an object of another class than the kind names, is a
    // failure.
    bool Insert(cRecord& objIns, RecordKind kind, bool bIgnoreTrans);
    bool CompareAndUpdate(cRecord& objCur, cRecord& objNew, RecordKind kind, bool bIgnoreTrans);
    bool Delete(cRecord& objDel, RecordKind kind, bool bIgnoreTrans);

    // Which detail rows DeleteRecipDetail removes.
    struct DetailScope
    {
        QString CompanyID; // empty: every company (needs bAllowGlobal)
        QString FormID;
        QString BatchID;
        std::optional<int> Seq;
        // > 0: only the detail rows of the Seqs of the company's first n recipients.
        int FirstRecipients = 0;
    };
    // With no FormID, BatchID and Seq: the detail rows of a whole company in all 29 tables (of
    // every company only with bAllowGlobal). With FormID and FirstRecipients: those in the form's
    // table. With FormID, BatchID and Seq: one recipient's detail row. Anything else removes nothing.
    bool DeleteRecipDetail(const DetailScope& scope, bool bAllowGlobal);
    // Moves the detail rows of a company to its new CompanyID.
    bool UpdateRecipDetailCompany(const QString& sCompanyID, const QString& sPriorCompanyID);

    // The next free Seq of the recipient's batch (highest plus one); nullopt on a database error
    // or a table other than Recipient. The number is only read, not reserved.
    std::optional<int> GetNextSeq(const QString& sTable, const cBatch& cObj);
    std::optional<bool> BatchExists(const cBatch& objBatch);

    // ---- Corrections and concurrent-change checks ----
    // A correction's copies belong to their own original, in whatever batch it stands: each copy
    // records its original's batch and Seq (OriginalBatchID, OriginalSeq) and stands at the
    // original's Seq where that is free in its correction batch, else after the batch's last. A
    // copy that records none belongs to the base batch's recipient of its own Seq.
    bool CreateCorrection(CorrectionSteps iCorType, cBatch& cCurInfo, cBatch& cNewInfo, bool bIgnoreTrans);
    bool DeleteCorrection(const cBatch& cCurInfo);
    bool UpdateOriginalFromCorrection(const cBatch& cNewInfo);
    // Why the recipient cannot be corrected where it stands (a recipient of a correction batch,
    // which holds copies only, would get its copies beside it), with what the filer can do; empty
    // when it can.
    static QString CorrectionRefusal(const cRecipient& recipient);
    bool FormExists(const cRecipient& recipient);
    // Who wrote a stored row last, and when, as its stamps say.
    struct LastWrite
    {
        QString whoStamp;
        QString dateStamp;
        bool operator==(const LastWrite&) const = default;
    };
    // The stored row's stamps when it was written since it was loaded (its DateStamp or its
    // ChangeCount differs from the loaded one); none otherwise, or when the row is gone.
    std::optional<LastWrite> CheckSimChange(const cRecipient& recipient);
    static QString GetRecipVar(const QString& sFormID, const QString& sVarType);
    // The messages of a recipient changed or removed by another user.
    static QString ChangedByOtherMessage(const QString& sWhoStamp, const QString& sDateStamp);
    static QString RemovedByOtherMessage();

    // ---- Loaders ----
    // A recipient with its batch, form record, barcode and additional information. A key that
    // matches nothing gives a batch whose fields are empty; nullopt when the query fails, the
    // FormID names no form, or the protected fields cannot be deciphered.
    std::optional<cBatch> GetRecipientItem(
        const QString& sCompanyID, const QString& sFormID, const QString& sBatchID, int lRecipSeq);
    // The recipients of one batch with everything GetRecipientItem reads of each, in Seq order,
    // by one statement read row by row: `condition` tests the recipient's own columns under the
    // alias A (no values of its own). `each` gets every recipient; a false from it, a failed query
    // or a recipient that cannot be deciphered ends the walk with false.
    bool ForEachRecipientItem(const QString& companyID, const QString& formID, const QString& batchID,
        const QString& condition, const std::function<bool(cBatch&)>& each);
    // The form record of the row's "D." columns; nullopt for a FormID outside the catalogue.
    static std::optional<cIRSForm> GetIRSFormObjBySName(const QString& sName, const RowReader& row);
    std::optional<cCompany> GetCompany(const QString& sCompanyID);
    std::optional<cEnvelope> GetEnvelope(const QString& sEnvID);

    bool LoadUsers();
    bool LoadDefaults();
    bool LoadRegistration();
    // Lookups in the loaded collections; an object with an empty key when nothing matches.
    cDefault GetDefaultObj(const QString& sDefaultID) const;
    cUser GetUserObj(const QString& sUserID) const;
    cUserPerm GetUserPermObj(const QString& sUserID, const QString& sPermID) const;
    // The switch is on: its row exists with DValue "Y".
    bool SwitchOn(const QString& sDefaultID) const;

    std::optional<cTWKCustomers> GetTWKCustomer(const QString& sCustomerID);
    std::optional<cTWKFBatches> GetTWKFBatch(const QString& sBatchID);
    std::optional<cTWKPMBatches> GetTWKPMBatch(const QString& sBatchID);
    std::optional<cTWKFBOrders> GetTWKFBOrder(const QString& sBatchID, const QString& sSeq);
    std::optional<cTWKPMBOrders> GetTWKPMBOrder(const QString& sBatchID, const QString& sSeq);
    std::optional<cTWKOrders> GetTWKOrder(const QString& sOrderID);
    std::optional<cTWKPayments> GetTWKPayment(const QString& sOrderID);
    std::optional<cTWKMessage> GetTWKEMessage(const QString& sMsgID);
    std::optional<cTWKBTINResults> GetTWKBTINResult(const QString& sCompanyID, const QString& sOrderID);
    std::optional<cTWKOrderNotes> GetTWKOrderNote(const QString& sOrderID, const QString& sSeq);
    // The stored documents of the current row of a caller's query.
    static cTWKXMLDocs GetTWKXMLDoc(const QSqlQuery& rsRS);
    static cTWKBTINResultDocs GetTWKBTINResultDoc(const QSqlQuery& rsRS);

    // Gives the active company's pending recipients generated account numbers: prefix, number,
    // suffix, from the start number on, in FormID, BatchID, Seq order. All or nothing.
    bool ApplyAccountNumbers(const QString& sPrefix, const QString& sPostfix, const QString& sStartNum, bool bOverride);

    // The last database failure of this object (for callers that report it themselves).
    const DbError& LastError() const { return lastError_; }

private:
    cTWK() = default;

    // Statement running; failures land in lastError_.
    bool Run(const SqlStatement& st, int* rows = nullptr);
    // Runs an UPDATE of a main row addressed by its key: no row touched is a failure.
    bool RunKeyed(const SqlStatement& st);
    std::optional<QSqlQuery> Select(const SqlStatement& st);
    // Reads the first row of a query: an empty reader for no row; nullopt when the query fails.
    std::optional<RowReader> FirstRow(const SqlStatement& st);
    // A recipient read by RecipientItemSelect's statement; nullopt when it cannot be deciphered.
    std::optional<cBatch> ReadRecipientItem(const RowReader& row, const QString& formID, const QString& batchAlias);
    bool Fail(const QString& description);
    // One write in its own transaction unit, with the failure message under the given title.
    bool Write(const QString& title, const std::function<bool()>& work);

    // The write of the kind from its row of the table of writes (cTWKWrites.cpp); an operation
    // the kind does not take or a record of another class is a failure.
    bool InsertByKey(cRecord& obj, RecordKind kind);
    bool UpdateByKey(cRecord& cur, cRecord& nw, RecordKind kind);
    bool DeleteByKey(cRecord& obj, RecordKind kind);
    friend struct cTWKWrites;

    bool InsertRecipient(cBatch& batch);
    bool UpdateRecipient(cBatch& cur, cBatch& nw);
    bool DeleteRecipient(const cBatch& batch);
    // A guarded write of the loaded recipient touched no row: tells the user, under title, who
    // changed it since or that it was removed, and gives false.
    bool RefuseChangedByOther(const cRecipient& loaded, const QString& title);
    bool UpdateCompany(cCompany& cur, cCompany& nw);
    bool DeleteCompany(const cCompany& company);
    // Deletes the row of the original's company and form at the batch and Seq, with its detail row.
    bool DeleteCopy(const cRecipient& original, const QString& batchID, int seq);
    // Deletes the correction copies that belong to the original (its G and C copies).
    bool DeleteCopiesOf(const cRecipient& original);
    // The Seq a new copy of the original takes in the correction batch; nullopt on a database error.
    std::optional<int> CopySeq(const cRecipient& original, const QString& copyBatchID);

    // cTWK's own hold on the connection, set only by SetConnection: the object the global adbDB1
    // (app/AppGlobals.h) held when it was handed over. Inside cTWK this one is meant, never the
    // global; outside, Connection() reaches it.
    std::shared_ptr<DbConnection> adbDB1;
    // Prepared statements by their text, reused while the connection stays the same.
    PreparedStatements prepared_;
    // The Batch row the last recipient insert wrote or holds, while the transaction it was
    // written in stays open with nothing of it undone (see DbConnection::transactionSerial()).
    struct KnownBatch
    {
        QString CompanyID, FormID, BatchID;
        quint64 serial = 0;
        bool set = false;
    } knownBatch_;
    bool BatchRowKnown(const cBatch& batch) const;
    const FieldCipher* fieldCipher_ = nullptr;
    const FieldCipher* cardCipher_ = nullptr;
    // The card key as CardCipher opened it, and for whom.
    struct OpenedCardKey
    {
        std::shared_ptr<FieldCipher> cipher;
        QString userID;
        bool forWrite = false; // opened to store a number: checked against the numbers stored
        bool inTransaction = false;
        quint64 serial = 0;
    } openedCard_;
    // What the key last opened to store here was checked against, for the connection's run.
    CardKey::Checked cardChecked_;
    // One read or write of an order, during which a card key that did not open stays unopened.
    class CardKeyAttempt
    {
    public:
        explicit CardKeyAttempt(cTWK& twk);
        ~CardKeyAttempt();
        CardKeyAttempt(const CardKeyAttempt&) = delete;
        CardKeyAttempt& operator=(const CardKeyAttempt&) = delete;

    private:
        cTWK& twk_;
        bool outer_;
    };
    bool cardAttempt_ = false;
    bool cardRefused_ = false;
    // The cipher a stored card number opens with: one in the recipient cipher's form, stored
    // before card numbers had a key of their own, with the recipient cipher while that is on;
    // every other with the card cipher. nullptr (said) when there is none.
    const FieldCipher* CardCipherOf(const QString& stored);
    // The stored number of the order is one to move to the card key at the row's next write.
    bool CardUnderRecipientCipher(const QString& orderID);
    // Opens the card key before a write of its own that stores the record's new card number.
    void OpenCardKeyBeforeWrite(const cRecord& record, const cRecord* stored = nullptr);
    DbError lastError_;
    bool reported_ = false;
};
