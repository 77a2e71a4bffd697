#include "data/cTWK.h"

#include "app/Cipher.h"
#include "app/DbConnection.h"
#include "app/PreparedStatements.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "data/CardKey.h"
#include "data/FieldCipher.h"
#include "data/RowReader.h"
#include "data/SqlText.h"
#include "data/cTWKOrders.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

QString DbErrorText(const DbError& e)
{
    return e.report();
}

} // namespace

cTWK& cTWK::Instance()
{
    static cTWK instance;
    return instance;
}

void cTWK::Release()
{
    cTWK& t = Instance();
    t.prepared_.clear();
    t.knownBatch_ = {};
    t.adbDB1.reset();
    t.Users.clear();
    t.Defaults.clear();
    t.Registration = cRegistration();
    t.CurrentUser = cUser();
    t.CurrentCompany = cCompany();
    t.fieldCipher_ = nullptr;
    t.cardCipher_ = nullptr;
    t.openedCard_ = {};
    t.cardChecked_ = {};
}

void cTWK::SetConnection(std::shared_ptr<DbConnection> db)
{
    prepared_.clear();
    knownBatch_ = {};
    openedCard_ = {};
    cardChecked_ = {};
    adbDB1 = std::move(db);
}

cTWK::CardKeyAttempt::CardKeyAttempt(cTWK& twk)
    : twk_(twk)
    , outer_(!twk.cardAttempt_)
{
    if (outer_) {
        twk_.cardAttempt_ = true;
        twk_.cardRefused_ = false;
    }
}

cTWK::CardKeyAttempt::~CardKeyAttempt()
{
    if (outer_)
        twk_.cardAttempt_ = twk_.cardRefused_ = false;
}

const FieldCipher* cTWK::CardCipher(CardKey::Use use)
{
    if (cardCipher_)
        return cardCipher_;
    const OpenedCardKey& o = openedCard_;
    const bool sameTransaction
        = o.inTransaction && adbDB1 && adbDB1->transactionDepth() > 0 && adbDB1->transactionSerial() == o.serial;
    // A number is stored under a key only once it was checked in the transaction that stores it,
    // against the row as stored then (cardChecked_ spares trying again what was tried before).
    const bool holds = o.cipher && o.userID == CurrentUser.UserID
        && (use == CardKey::Use::Read ? !o.inTransaction || sameTransaction : o.forWrite && sameTransaction);
    if (holds)
        return o.cipher.get();
    openedCard_ = {};
    if (cardAttempt_ && cardRefused_)
        return nullptr; // said already
    std::shared_ptr<FieldCipher> opened = CardKey::Open(*this, use, &cardChecked_);
    if (!opened) {
        cardRefused_ = cardAttempt_;
        return nullptr;
    }
    openedCard_.cipher = std::move(opened);
    openedCard_.userID = CurrentUser.UserID;
    openedCard_.forWrite = use == CardKey::Use::Write;
    openedCard_.inTransaction = adbDB1 && adbDB1->transactionDepth() > 0;
    openedCard_.serial = adbDB1 ? adbDB1->transactionSerial() : 0;
    return openedCard_.cipher.get();
}

const FieldCipher* cTWK::CardCipherOf(const QString& stored)
{
    if (!cardCipher_ && fieldCipher_ && IsSessionFieldText(stored))
        return fieldCipher_;
    return CardCipher(CardKey::Use::Read);
}

bool cTWK::CardUnderRecipientCipher(const QString& orderID)
{
    if (cardCipher_ || !adbDB1)
        return false;
    std::optional<QSqlQuery> q = adbDB1->select(
        {QStringLiteral("SELECT \"CCNumber\" FROM \"TWKOrders\" WHERE \"OrderID\" = ?"), {SqlText::Number(orderID)}});
    return q && q->next() && IsSessionFieldText(q->value(0).toString());
}

// ---- Running statements ----

bool cTWK::Run(const SqlStatement& st, int* rows)
{
    if (rows)
        *rows = 0;
    if (st.isEmpty())
        return true;
    if (!adbDB1)
        return Fail(QStringLiteral("No database is open."));
    if (st.binds.isEmpty())
        return adbDB1->exec(st, &lastError_, rows);
    // Recipients are written by the thousand in imports: prepare each statement text once (the
    // server's statistics hear of the rows written, as for every bulk writer).
    return prepared_.exec(*adbDB1, st, &lastError_, rows);
}

bool cTWK::RunKeyed(const SqlStatement& st)
{
    int rows = 0;
    if (!Run(st, &rows))
        return false;
    LastNumRecsAff = rows;
    if (!st.isEmpty() && rows == 0)
        return Fail(QStringLiteral("The record to update no longer exists. Another user may have removed it."));
    return true;
}

std::optional<QSqlQuery> cTWK::Select(const SqlStatement& st)
{
    if (!adbDB1) {
        Fail(QStringLiteral("No database is open."));
        return std::nullopt;
    }
    return adbDB1->select(st, &lastError_);
}

std::optional<RowReader> cTWK::FirstRow(const SqlStatement& st)
{
    if (!adbDB1) {
        Fail(QStringLiteral("No database is open."));
        return std::nullopt;
    }
    // A record is read by its key again and again (the operator's list loads the selected order
    // at every click): the server prepares the statement once per connection, and a read is one
    // round trip instead of three.
    QSqlQuery* q = prepared_.select(*adbDB1, st, &lastError_);
    if (!q)
        return std::nullopt;
    RowReader row(q->next() ? q->record() : QSqlRecord());
    q->finish();
    return row;
}

bool cTWK::Fail(const QString& description)
{
    lastError_ = DbError::own(description);
    return false;
}

bool cTWK::Write(const QString& title, const std::function<bool()>& work)
{
    lastError_ = DbError();
    reported_ = false;
    if (!adbDB1) {
        Fail(QStringLiteral("No database is open."));
        Prompter::current().error(title, DbErrorText(lastError_));
        return false;
    }
    bool ok = false;
    {
        TransactionScope tx(*adbDB1, &lastError_);
        try {
            ok = tx.ok() && work() && tx.commit(&lastError_);
        } catch (const std::exception& e) {
            // The field cipher refuses to work without its key; nothing of the write stays.
            ok = Fail(QString::fromStdString(e.what()));
        }
    }
    if (!ok && !reported_) {
        if (!lastError_.isSet())
            lastError_ = DbError::own(QStringLiteral("The write did not complete."));
        Prompter::current().error(title, DbErrorText(lastError_));
        reported_ = true;
    }
    return ok;
}

// ---- The three generic writes ----

// bIgnoreTrans changes nothing: a caller that owns the transaction gets a savepoint of the write
// inside it (see Write), one that does not gets a transaction of the write's own.

// An order that carries a card number, written outside a caller's transaction: the card key is
// opened before the write's own transaction, so that a database without one gets it by writes of
// their own. Two operators making it at once then both end with the one stored, on SQLite too,
// where a write inside a transaction that has read cannot wait for the other's. A key this run
// checked already needs no such step: the database had one, and the write's transaction checks it.
void cTWK::OpenCardKeyBeforeWrite(const cRecord& record, const cRecord* stored)
{
    const auto* order = dynamic_cast<const cTWKOrders*>(&record);
    const auto* before = dynamic_cast<const cTWKOrders*>(stored);
    if (order && !order->CCNumber.isEmpty() && (!before || before->CCNumber != order->CCNumber) && adbDB1
        && adbDB1->transactionDepth() == 0 && !(cardChecked_.cipher && cardChecked_.userID == CurrentUser.UserID))
        CardCipher(CardKey::Use::Write);
}

bool cTWK::Insert(cRecord& objIns, RecordKind kind, bool /*bIgnoreTrans*/)
{
    const CardKeyAttempt attempt(*this);
    OpenCardKeyBeforeWrite(objIns);
    return Write(QStringLiteral("Insert()"), [&] { return InsertByKey(objIns, kind); });
}

bool cTWK::CompareAndUpdate(cRecord& objCur, cRecord& objNew, RecordKind kind, bool /*bIgnoreTrans*/)
{
    knownBatch_ = {}; // a company's or batch's new key moves the Batch row
    const CardKeyAttempt attempt(*this);
    OpenCardKeyBeforeWrite(objNew, &objCur);
    return Write(QStringLiteral("CompareAndUpdate()"), [&] { return UpdateByKey(objCur, objNew, kind); });
}

bool cTWK::Delete(cRecord& objDel, RecordKind kind, bool /*bIgnoreTrans*/)
{
    knownBatch_ = {}; // the Batch row may go with what is removed
    return Write(QString(), [&] { return DeleteByKey(objDel, kind); });
}
