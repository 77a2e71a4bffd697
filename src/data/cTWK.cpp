#include "data/cTWK.h"

#include "data/cOrder.h"

#include "app/DbConnection.h"
#include "app/PreparedStatements.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "data/DependentRow.h"
#include "data/RowReader.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

template <typename T> T* As(cRecord& r)
{
    return dynamic_cast<T*>(&r);
}

QString DbErrorText(const DbError& e)
{
    return QStringLiteral("Database Error: ") + e.number + u'-' + e.text;
}

// Which operations a key accepts.
struct KeyUse
{
    const char* key;
    bool insert;
    bool update;
    bool remove;
};

constexpr KeyUse kKeys[] = {
    {"REGISTRATION", true, true, false}, {"TWKCUSTOMER", true, true, true},  {"TWKMESSAGE", true, true, true},
    {"TWKORDERNOTE", true, true, true},  {"TWKORDER", true, true, true},     {"TWKPAYMENT", true, true, true},
    {"TWKPAYMENTS", false, false, true}, {"BTINRESULTS", true, true, true},  {"TWKFBATCH", true, true, true},
    {"TWKPMBATCH", true, true, true},    {"TWKXMLDOC", true, true, true},    {"BTINRESULTDOC", true, true, true},
    {"DEFAULT", true, true, false},      {"USER", true, true, true},         {"USERPERM", true, true, false},
    {"COMPANY", true, true, true},       {"RECIPIENT", true, true, true},    {"RECEIPT", true, true, false},
    {"ENVELOPE", true, true, true},
};

enum class Op { Insert, Update, Delete };

bool Accepts(const QString& key, Op op)
{
    for (const KeyUse& k : kKeys)
        if (key == QLatin1String(k.key))
            return op == Op::Insert ? k.insert : (op == Op::Update ? k.update : k.remove);
    return false;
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
}

void cTWK::SetConnection(std::shared_ptr<DbConnection> db)
{
    prepared_.clear();
    knownBatch_ = {};
    adbDB1 = std::move(db);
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
    std::optional<QSqlQuery> q = Select(st);
    if (!q)
        return std::nullopt;
    if (!q->next())
        return RowReader(QSqlRecord());
    return RowReader(q->record());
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

bool cTWK::Insert(cRecord& objIns, const QString& sObjType, bool bIgnoreTrans)
{
    // A caller that owns the transaction gets a savepoint of this write inside it (see above).
    (void)bIgnoreTrans;
    const QString key = sObjType.toUpper();
    return Write(QStringLiteral("Insert()"), [&] {
        if (!Accepts(key, Op::Insert))
            return Fail(QStringLiteral("Unknown object type for Insert: ") + sObjType);
        return InsertByKey(objIns, key);
    });
}

bool cTWK::CompareAndUpdate(cRecord& objCur, cRecord& objNew, const QString& sObjType, bool bIgnoreTrans)
{
    (void)bIgnoreTrans;
    const QString key = sObjType.toUpper();
    knownBatch_ = {}; // a company's or batch's new key moves the Batch row
    return Write(QStringLiteral("CompareAndUpdate()"), [&] {
        if (!Accepts(key, Op::Update))
            return Fail(QStringLiteral("Unknown object type for CompareAndUpdate: ") + sObjType);
        return UpdateByKey(objCur, objNew, key);
    });
}

bool cTWK::Delete(cRecord& objDel, const QString& sObjType, bool bIgnoreTrans)
{
    (void)bIgnoreTrans;
    const QString key = sObjType.toUpper();
    knownBatch_ = {}; // the Batch row may go with what is removed
    return Write(QString(), [&] {
        if (!Accepts(key, Op::Delete))
            return Fail(QStringLiteral("Unknown object type for Delete: ") + sObjType);
        return DeleteByKey(objDel, key);
    });
}

namespace {
QString WrongClass(const QString& key)
{
    return QStringLiteral("The record handed over is not of the kind ") + key + QStringLiteral(" names.");
}
} // namespace

bool cTWK::InsertByKey(cRecord& obj, const QString& key)
{
    auto single = [&](const SqlStatement& st) { return Run(st, &LastNumRecsAff); };

    if (key == u"REGISTRATION") {
        if (auto* r = As<cRegistration>(obj))
            return single(r->Insert());
    } else if (key == u"TWKCUSTOMER") {
        if (auto* r = As<cTWKCustomers>(obj))
            return single(r->Insert());
    } else if (key == u"TWKMESSAGE") {
        if (auto* r = As<cTWKMessage>(obj))
            return single(r->Insert());
    } else if (key == u"TWKORDERNOTE") {
        if (auto* r = As<cTWKOrderNotes>(obj))
            return single(r->Insert());
    } else if (key == u"TWKORDER") {
        if (auto* r = As<cTWKOrders>(obj)) {
            const std::optional<SqlStatement> st = r->Insert(CardCipher());
            return st ? single(*st) : Fail(QStringLiteral("A card number cannot be stored without its cipher."));
        }
    } else if (key == u"TWKPAYMENT") {
        if (auto* r = As<cTWKPayments>(obj))
            return single(r->Insert());
    } else if (key == u"BTINRESULTS") {
        if (auto* r = As<cTWKBTINResults>(obj))
            return single(r->Insert());
    } else if (key == u"TWKFBATCH") {
        if (auto* r = As<cTWKFBatches>(obj))
            return Run(r->Insert());
    } else if (key == u"TWKPMBATCH") {
        if (auto* r = As<cTWKPMBatches>(obj))
            return Run(r->Insert());
    } else if (key == u"TWKXMLDOC") {
        if (auto* r = As<cTWKXMLDocs>(obj))
            return Run(r->Insert());
    } else if (key == u"BTINRESULTDOC") {
        if (auto* r = As<cTWKBTINResultDocs>(obj))
            return Run(r->Insert());
    } else if (key == u"DEFAULT") {
        if (auto* r = As<cDefault>(obj)) {
            if (!single(r->Insert()))
                return false;
            Defaults.append(*r);
            return true;
        }
    } else if (key == u"USER") {
        if (auto* r = As<cUser>(obj)) {
            if (!single(r->Insert()))
                return false;
            Users.append(*r);
            return true;
        }
    } else if (key == u"USERPERM") {
        if (auto* r = As<cUserPerm>(obj)) {
            if (!single(r->Insert()))
                return false;
            for (cUser& u : Users)
                if (u.UserID == r->UserID) {
                    u.Permissions.append(*r);
                    break;
                }
            return true;
        }
    } else if (key == u"COMPANY") {
        if (auto* c = As<cCompany>(obj)) {
            cCompanyImage logo = c->Logo;
            logo.CompanyID = c->CompanyID;
            if (logo.WhoStamp.isEmpty() && logo.DateStamp.isEmpty()) {
                logo.WhoStamp = c->WhoStamp;
                logo.DateStamp = c->DateStamp;
            }
            return Run(c->Insert()) && Run(logo.Insert());
        }
    } else if (key == u"RECIPIENT") {
        if (auto* b = As<cBatch>(obj))
            return InsertRecipient(*b);
    } else if (key == u"RECEIPT") {
        if (auto* o = As<cOrder>(obj)) {
            if (!Run(o->Insert()))
                return false;
            for (const cOrderReceipts& r : o->Receipts)
                if (!Run(r.Insert()))
                    return false;
            return true;
        }
    } else if (key == u"ENVELOPE") {
        if (auto* e = As<cEnvelope>(obj)) {
            cEnvelopeDetail detail = e->Detail;
            detail.EnvID = e->EnvID;
            return Run(e->Insert()) && Run(detail.Insert());
        }
    }
    return Fail(WrongClass(key));
}


namespace {
// Writes a changed user or switch and moves the edited item to the end of its loaded collection.
template <typename T, typename Run>
bool UpdateInCollection(QList<T>& items, QString T::*key, const QString& match, const T& cur, const T& nw, Run single)
{
    const SqlStatement st = cur.Update(nw);
    if (st.isEmpty())
        return true;
    if (!single(st))
        return false;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].*key == match) {
            items.removeAt(i);
            break;
        }
    items.append(nw);
    return true;
}
} // namespace

bool cTWK::UpdateByKey(cRecord& cur, cRecord& nw, const QString& key)
{
    auto single = [&](const SqlStatement& st) { return RunKeyed(st); };
    auto run = [this](const SqlStatement& st, int* rows) { return Run(st, rows); };
    auto exists = [this](const SqlStatement& st) -> std::optional<bool> {
        std::optional<QSqlQuery> q = Select(st);
        if (!q)
            return std::nullopt;
        return q->next();
    };

    if (key == u"REGISTRATION") {
        auto* c = As<cRegistration>(cur);
        auto* n = As<cRegistration>(nw);
        if (c && n) {
            // The table holds one row; an update of an empty table writes it.
            int rows = 0;
            const SqlStatement st = c->Update(*n);
            if (!Run(st, &rows))
                return false;
            LastNumRecsAff = rows;
            return st.isEmpty() || rows > 0 || Run(n->Insert(), &LastNumRecsAff);
        }
    } else if (key == u"TWKCUSTOMER") {
        auto* c = As<cTWKCustomers>(cur);
        auto* n = As<cTWKCustomers>(nw);
        if (c && n)
            return single(c->Update(*n));
    } else if (key == u"TWKMESSAGE") {
        auto* c = As<cTWKMessage>(cur);
        auto* n = As<cTWKMessage>(nw);
        if (c && n)
            return single(c->Update(*n));
    } else if (key == u"TWKORDERNOTE") {
        auto* c = As<cTWKOrderNotes>(cur);
        auto* n = As<cTWKOrderNotes>(nw);
        if (c && n)
            return single(c->Update(*n));
    } else if (key == u"TWKORDER") {
        auto* c = As<cTWKOrders>(cur);
        auto* n = As<cTWKOrders>(nw);
        if (c && n) {
            const std::optional<SqlStatement> st = c->Update(*n, CardCipher());
            return st ? single(*st) : Fail(QStringLiteral("A card number cannot be stored without its cipher."));
        }
    } else if (key == u"TWKPAYMENT") {
        auto* c = As<cTWKPayments>(cur);
        auto* n = As<cTWKPayments>(nw);
        if (c && n)
            return single(c->Update(*n));
    } else if (key == u"BTINRESULTS") {
        auto* c = As<cTWKBTINResults>(cur);
        auto* n = As<cTWKBTINResults>(nw);
        if (c && n)
            return single(c->Update(*n));
    } else if (key == u"TWKFBATCH") {
        auto* c = As<cTWKFBatches>(cur);
        auto* n = As<cTWKFBatches>(nw);
        if (c && n)
            return single(c->Update(*n));
    } else if (key == u"TWKPMBATCH") {
        auto* c = As<cTWKPMBatches>(cur);
        auto* n = As<cTWKPMBatches>(nw);
        if (c && n)
            return single(c->Update(*n));
    } else if (key == u"TWKXMLDOC" || key == u"BTINRESULTDOC") {
        const bool xml = key == u"TWKXMLDOC";
        cStoredDocument* c = xml ? static_cast<cStoredDocument*>(As<cTWKXMLDocs>(cur)) : As<cTWKBTINResultDocs>(cur);
        cStoredDocument* n = xml ? static_cast<cStoredDocument*>(As<cTWKXMLDocs>(nw)) : As<cTWKBTINResultDocs>(nw);
        if (c && n)
            return single(c->Update(*n)) && RunKeyed(n->XMLSourceDoc ? n->WriteDoc() : n->DeleteXMLDoc());
    } else if (key == u"DEFAULT") {
        auto* c = As<cDefault>(cur);
        auto* n = As<cDefault>(nw);
        if (c && n)
            return UpdateInCollection(Defaults, &cDefault::DefaultID, c->DefaultID, *c, *n, single);
    } else if (key == u"USER") {
        auto* c = As<cUser>(cur);
        auto* n = As<cUser>(nw);
        if (c && n)
            return UpdateInCollection(Users, &cUser::UserID, c->UserID, *c, *n, single);
    } else if (key == u"USERPERM") {
        auto* c = As<cUserPerm>(cur);
        auto* n = As<cUserPerm>(nw);
        if (c && n) {
            const SqlStatement st = c->Update(*n);
            if (st.isEmpty())
                return true;
            if (!single(st))
                return false;
            for (cUser& u : Users) {
                if (u.UserID != c->UserID)
                    continue;
                for (qsizetype i = 0; i < u.Permissions.size(); ++i)
                    if (u.Permissions[i].PermID == c->PermID) {
                        u.Permissions.removeAt(i);
                        u.Permissions.append(*n);
                        return true;
                    }
            }
            return true;
        }
    } else if (key == u"COMPANY") {
        auto* c = As<cCompany>(cur);
        auto* n = As<cCompany>(nw);
        if (c && n)
            return UpdateCompany(*c, *n);
    } else if (key == u"RECIPIENT") {
        auto* c = As<cBatch>(cur);
        auto* n = As<cBatch>(nw);
        if (c && n)
            return UpdateRecipient(*c, *n);
    } else if (key == u"RECEIPT") {
        auto* c = As<cOrder>(cur);
        auto* n = As<cOrder>(nw);
        if (c && n) {
            if (n->Receipts.size() < c->Receipts.size())
                return Fail(QStringLiteral("The changed order holds fewer receipts than the stored one."));
            if (!single(c->Update(*n)))
                return false;
            for (qsizetype i = 0; i < c->Receipts.size(); ++i)
                if (!single(c->Receipts[i].Update(n->Receipts[i])))
                    return false;
            return true;
        }
    } else if (key == u"ENVELOPE") {
        auto* c = As<cEnvelope>(cur);
        auto* n = As<cEnvelope>(nw);
        if (c && n) {
            if (!single(c->Update(*n)))
                return false;
            cEnvelopeDetail stored = c->Detail;
            stored.EnvID = c->EnvID;
            cEnvelopeDetail edited = n->Detail;
            edited.EnvID = n->EnvID;
            cEnvelopeDetail storedAtNewKey = stored;
            storedAtNewKey.EnvID = edited.EnvID;
            return DependentRow::Write(stored, edited, storedAtNewKey, [&] { return exists(edited.Exists()); }, run);
        }
    }
    return Fail(WrongClass(key));
}

bool cTWK::DeleteByKey(cRecord& obj, const QString& key)
{
    auto single = [&](const SqlStatement& st) { return Run(st, &LastNumRecsAff); };

    if (key == u"TWKCUSTOMER") {
        if (auto* r = As<cTWKCustomers>(obj))
            return single(r->Delete());
    } else if (key == u"TWKMESSAGE") {
        if (auto* r = As<cTWKMessage>(obj))
            return single(r->Delete());
    } else if (key == u"TWKORDERNOTE") {
        if (auto* r = As<cTWKOrderNotes>(obj))
            return single(r->Delete());
    } else if (key == u"TWKORDER") {
        if (auto* r = As<cTWKOrders>(obj))
            return single(r->Delete());
    } else if (key == u"TWKPAYMENT" || key == u"TWKPAYMENTS") {
        if (auto* r = As<cTWKPayments>(obj))
            return single(r->Delete());
    } else if (key == u"BTINRESULTS") {
        if (auto* r = As<cTWKBTINResults>(obj))
            return single(r->Delete());
    } else if (key == u"TWKFBATCH") {
        if (auto* r = As<cTWKFBatches>(obj))
            return single(r->Delete());
    } else if (key == u"TWKPMBATCH") {
        if (auto* r = As<cTWKPMBatches>(obj))
            return single(r->Delete());
    } else if (key == u"TWKXMLDOC") {
        if (auto* r = As<cTWKXMLDocs>(obj))
            return single(r->Delete());
    } else if (key == u"BTINRESULTDOC") {
        if (auto* r = As<cTWKBTINResultDocs>(obj))
            return single(r->Delete());
    } else if (key == u"USER") {
        if (auto* r = As<cUser>(obj)) {
            if (!single(r->Delete()))
                return false;
            for (qsizetype i = 0; i < Users.size(); ++i)
                if (Users[i].UserID == r->UserID) {
                    Users.removeAt(i);
                    break;
                }
            return true;
        }
    } else if (key == u"COMPANY") {
        if (auto* c = As<cCompany>(obj))
            return DeleteCompany(*c);
    } else if (key == u"RECIPIENT") {
        if (auto* b = As<cBatch>(obj))
            return DeleteRecipient(*b);
    } else if (key == u"ENVELOPE") {
        if (auto* e = As<cEnvelope>(obj))
            return single(e->Delete());
    }
    return Fail(WrongClass(key));
}
