// cTWK: the writes of each object-type key, one row per key.

#include "data/cTWK.h"

#include "data/DependentRow.h"

#include <QStringView>

// The writes a key runs, with the access to cTWK's statement running that they need.
struct cTWKWrites
{
    template <typename T> static bool Is(const cRecord& r) { return dynamic_cast<const T*>(&r) != nullptr; }

    // The record's own statement. Most kinds count the rows written in LastNumRecsAff; the batch
    // headers and stored documents leave the count of the write before.
    template <typename T, bool counted = true> static bool InsertRow(cTWK& t, cRecord& r)
    {
        return t.Run(static_cast<T&>(r).Insert(), counted ? &t.LastNumRecsAff : nullptr);
    }
    // An update addressed by the stored record's key: no row touched is a failure.
    template <typename T> static bool UpdateRow(cTWK& t, cRecord& cur, cRecord& nw)
    {
        return t.RunKeyed(static_cast<T&>(cur).Update(static_cast<T&>(nw)));
    }
    template <typename T> static bool DeleteRow(cTWK& t, cRecord& r)
    {
        return t.Run(static_cast<T&>(r).Delete(), &t.LastNumRecsAff);
    }

    static bool CardCipherMissing(cTWK& t)
    {
        return t.Fail(QStringLiteral("A card number cannot be stored without its cipher."));
    }

    // The card cipher is opened only for an order that carries a number to write.
    static bool InsertOrder(cTWK& t, cRecord& r)
    {
        auto& order = static_cast<cTWKOrders&>(r);
        const std::optional<SqlStatement> st = order.Insert(order.CCNumber.isEmpty() ? nullptr : t.CardCipher());
        return st ? t.Run(*st, &t.LastNumRecsAff) : CardCipherMissing(t);
    }
    static bool UpdateOrder(cTWK& t, cRecord& cur, cRecord& nw)
    {
        auto& stored = static_cast<cTWKOrders&>(cur);
        auto& wanted = static_cast<cTWKOrders&>(nw);
        // A number still under the recipient cipher moves to the card key with the row's next write.
        const bool rekey = !stored.CCNumber.isEmpty() && t.CardUnderRecipientCipher(stored.OrderID);
        const bool writesNumber = !wanted.CCNumber.isEmpty() && (rekey || stored.CCNumber != wanted.CCNumber);
        const std::optional<SqlStatement> st
            = stored.Update(wanted, writesNumber ? t.CardCipher() : nullptr, rekey);
        return st ? t.RunKeyed(*st) : CardCipherMissing(t);
    }

    // The table holds one row; an update of an empty table writes it.
    static bool UpdateRegistration(cTWK& t, cRecord& cur, cRecord& nw)
    {
        auto& n = static_cast<cRegistration&>(nw);
        const SqlStatement st = static_cast<cRegistration&>(cur).Update(n);
        int rows = 0;
        if (!t.Run(st, &rows))
            return false;
        t.LastNumRecsAff = rows;
        return st.isEmpty() || rows > 0 || t.Run(n.Insert(), &t.LastNumRecsAff);
    }

    // The document's row, then its stored file written or removed with it.
    static bool UpdateDocument(cTWK& t, cRecord& cur, cRecord& nw)
    {
        auto& n = static_cast<cStoredDocument&>(nw);
        return t.RunKeyed(static_cast<cStoredDocument&>(cur).Update(n))
            && t.RunKeyed(n.XMLSourceDoc ? n.WriteDoc() : n.DeleteXMLDoc());
    }

    // Users, their permissions and the switches are kept loaded: a write changes the loaded
    // collection with the row. An edited item moves to the end of its collection.
    template <typename T, QList<T> cTWK::*items> static bool InsertKept(cTWK& t, cRecord& r)
    {
        if (!InsertRow<T>(t, r))
            return false;
        (t.*items).append(static_cast<T&>(r));
        return true;
    }
    static bool InsertUserPerm(cTWK& t, cRecord& r)
    {
        auto& p = static_cast<cUserPerm&>(r);
        if (!InsertRow<cUserPerm>(t, r))
            return false;
        for (cUser& u : t.Users)
            if (u.UserID == p.UserID) {
                u.Permissions.append(p);
                break;
            }
        return true;
    }
    template <typename T, QList<T> cTWK::*items, QString T::*key>
    static bool UpdateKept(cTWK& t, cRecord& cur, cRecord& nw)
    {
        auto& c = static_cast<T&>(cur);
        auto& n = static_cast<T&>(nw);
        const SqlStatement st = c.Update(n);
        if (st.isEmpty())
            return true;
        if (!t.RunKeyed(st))
            return false;
        QList<T>& kept = t.*items;
        for (qsizetype i = 0; i < kept.size(); ++i)
            if (kept[i].*key == c.*key) {
                kept.removeAt(i);
                break;
            }
        kept.append(n);
        return true;
    }
    static bool UpdateUserPerm(cTWK& t, cRecord& cur, cRecord& nw)
    {
        auto& c = static_cast<cUserPerm&>(cur);
        auto& n = static_cast<cUserPerm&>(nw);
        const SqlStatement st = c.Update(n);
        if (st.isEmpty())
            return true;
        if (!t.RunKeyed(st))
            return false;
        for (cUser& u : t.Users) {
            if (u.UserID != c.UserID)
                continue;
            for (qsizetype i = 0; i < u.Permissions.size(); ++i)
                if (u.Permissions[i].PermID == c.PermID) {
                    u.Permissions.removeAt(i);
                    u.Permissions.append(n);
                    return true;
                }
        }
        return true;
    }
    static bool DeleteUser(cTWK& t, cRecord& r)
    {
        auto& u = static_cast<cUser&>(r);
        if (!DeleteRow<cUser>(t, r))
            return false;
        for (qsizetype i = 0; i < t.Users.size(); ++i)
            if (t.Users[i].UserID == u.UserID) {
                t.Users.removeAt(i);
                break;
            }
        return true;
    }

    // A company with its logo row; the logo takes the company's stamps when it has none.
    static bool InsertCompany(cTWK& t, cRecord& r)
    {
        auto& c = static_cast<cCompany&>(r);
        cCompanyImage logo = c.Logo;
        logo.CompanyID = c.CompanyID;
        if (logo.WhoStamp.isEmpty() && logo.DateStamp.isEmpty()) {
            logo.WhoStamp = c.WhoStamp;
            logo.DateStamp = c.DateStamp;
        }
        return t.Run(c.Insert()) && t.Run(logo.Insert());
    }
    static bool UpdateCompany(cTWK& t, cRecord& cur, cRecord& nw)
    {
        return t.UpdateCompany(static_cast<cCompany&>(cur), static_cast<cCompany&>(nw));
    }
    static bool DeleteCompany(cTWK& t, cRecord& r) { return t.DeleteCompany(static_cast<cCompany&>(r)); }

    static bool InsertRecipient(cTWK& t, cRecord& r) { return t.InsertRecipient(static_cast<cBatch&>(r)); }
    static bool UpdateRecipient(cTWK& t, cRecord& cur, cRecord& nw)
    {
        return t.UpdateRecipient(static_cast<cBatch&>(cur), static_cast<cBatch&>(nw));
    }
    static bool DeleteRecipient(cTWK& t, cRecord& r) { return t.DeleteRecipient(static_cast<cBatch&>(r)); }

    // An order with its receipt lines; an update pairs the lines by position.
    static bool InsertReceipt(cTWK& t, cRecord& r)
    {
        auto& o = static_cast<cOrder&>(r);
        if (!t.Run(o.Insert()))
            return false;
        for (const cOrderReceipts& line : o.Receipts)
            if (!t.Run(line.Insert()))
                return false;
        return true;
    }
    static bool UpdateReceipt(cTWK& t, cRecord& cur, cRecord& nw)
    {
        auto& c = static_cast<cOrder&>(cur);
        auto& n = static_cast<cOrder&>(nw);
        if (n.Receipts.size() < c.Receipts.size())
            return t.Fail(QStringLiteral("The changed order holds fewer receipts than the stored one."));
        if (!t.RunKeyed(c.Update(n)))
            return false;
        for (qsizetype i = 0; i < c.Receipts.size(); ++i)
            if (!t.RunKeyed(c.Receipts[i].Update(n.Receipts[i])))
                return false;
        return true;
    }

    // An envelope with its detail row, which an update writes or adds.
    static bool InsertEnvelope(cTWK& t, cRecord& r)
    {
        auto& e = static_cast<cEnvelope&>(r);
        cEnvelopeDetail detail = e.Detail;
        detail.EnvID = e.EnvID;
        return t.Run(e.Insert()) && t.Run(detail.Insert());
    }
    static bool UpdateEnvelope(cTWK& t, cRecord& cur, cRecord& nw)
    {
        auto& c = static_cast<cEnvelope&>(cur);
        auto& n = static_cast<cEnvelope&>(nw);
        if (!t.RunKeyed(c.Update(n)))
            return false;
        cEnvelopeDetail stored = c.Detail;
        stored.EnvID = c.EnvID;
        cEnvelopeDetail edited = n.Detail;
        edited.EnvID = n.EnvID;
        cEnvelopeDetail storedAtNewKey = stored;
        storedAtNewKey.EnvID = edited.EnvID;
        auto exists = [&]() -> std::optional<bool> {
            std::optional<QSqlQuery> q = t.Select(edited.Exists());
            if (!q)
                return std::nullopt;
            return q->next();
        };
        return DependentRow::Write(stored, edited, storedAtNewKey, exists,
            [&t](const SqlStatement& st, int* rows) { return t.Run(st, rows); });
    }
};

namespace {

using W = cTWKWrites;

// One object-type key: the class its records must be of and its three writes; a null write is
// an operation the key does not take.
struct KeyWrites
{
    const char* key;
    bool (*isKind)(const cRecord&);
    bool (*insert)(cTWK&, cRecord&);
    bool (*update)(cTWK&, cRecord&, cRecord&);
    bool (*remove)(cTWK&, cRecord&);
};

template <typename T> constexpr KeyWrites Plain(const char* key)
{
    return {key, &W::Is<T>, &W::InsertRow<T>, &W::UpdateRow<T>, &W::DeleteRow<T>};
}
// Batch headers and stored documents: their inserts leave the count of rows alone.
template <typename T> constexpr KeyWrites Uncounted(const char* key)
{
    return {key, &W::Is<T>, &W::InsertRow<T, false>, &W::UpdateRow<T>, &W::DeleteRow<T>};
}

constexpr KeyWrites kKeyWrites[] = {
    {"REGISTRATION", &W::Is<cRegistration>, &W::InsertRow<cRegistration>, &W::UpdateRegistration, nullptr},
    Plain<cTWKCustomers>("TWKCUSTOMER"),
    Plain<cTWKMessage>("TWKMESSAGE"),
    Plain<cTWKOrderNotes>("TWKORDERNOTE"),
    {"TWKORDER", &W::Is<cTWKOrders>, &W::InsertOrder, &W::UpdateOrder, &W::DeleteRow<cTWKOrders>},
    Plain<cTWKPayments>("TWKPAYMENT"),
    {"TWKPAYMENTS", &W::Is<cTWKPayments>, nullptr, nullptr, &W::DeleteRow<cTWKPayments>},
    Plain<cTWKBTINResults>("BTINRESULTS"),
    Uncounted<cTWKFBatches>("TWKFBATCH"),
    Uncounted<cTWKPMBatches>("TWKPMBATCH"),
    {"TWKXMLDOC", &W::Is<cTWKXMLDocs>, &W::InsertRow<cTWKXMLDocs, false>, &W::UpdateDocument,
        &W::DeleteRow<cTWKXMLDocs>},
    {"BTINRESULTDOC", &W::Is<cTWKBTINResultDocs>, &W::InsertRow<cTWKBTINResultDocs, false>, &W::UpdateDocument,
        &W::DeleteRow<cTWKBTINResultDocs>},
    {"DEFAULT", &W::Is<cDefault>, &W::InsertKept<cDefault, &cTWK::Defaults>,
        &W::UpdateKept<cDefault, &cTWK::Defaults, &cDefault::DefaultID>, nullptr},
    {"USER", &W::Is<cUser>, &W::InsertKept<cUser, &cTWK::Users>, &W::UpdateKept<cUser, &cTWK::Users, &cUser::UserID>,
        &W::DeleteUser},
    {"USERPERM", &W::Is<cUserPerm>, &W::InsertUserPerm, &W::UpdateUserPerm, nullptr},
    {"COMPANY", &W::Is<cCompany>, &W::InsertCompany, &W::UpdateCompany, &W::DeleteCompany},
    {"RECIPIENT", &W::Is<cBatch>, &W::InsertRecipient, &W::UpdateRecipient, &W::DeleteRecipient},
    {"RECEIPT", &W::Is<cOrder>, &W::InsertReceipt, &W::UpdateReceipt, nullptr},
    {"ENVELOPE", &W::Is<cEnvelope>, &W::InsertEnvelope, &W::UpdateEnvelope, &W::DeleteRow<cEnvelope>},
};

constexpr bool SameText(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

constexpr bool KeysUniqueAndComplete()
{
    for (const KeyWrites& row : kKeyWrites) {
        if (!row.isKind || (!row.insert && !row.update && !row.remove))
            return false;
        int same = 0;
        for (const KeyWrites& other : kKeyWrites)
            same += SameText(row.key, other.key);
        if (same != 1)
            return false;
    }
    return true;
}
static_assert(std::size(kKeyWrites) == 19 && KeysUniqueAndComplete());

// The row of a key in capitals; nullptr for one the program does not know.
const KeyWrites* Find(const QString& key)
{
    for (const KeyWrites& row : kKeyWrites)
        if (key == QLatin1String(row.key))
            return &row;
    return nullptr;
}

QString WrongClass(const QString& key)
{
    return QStringLiteral("The record handed over is not of the kind ") + key + QStringLiteral(" names.");
}

} // namespace

// Each operation looks its key up in the table: a key it does not take is unknown to it, and a
// record of another class than the key names is refused before anything is written.
bool cTWK::InsertByKey(cRecord& obj, const QString& sObjType)
{
    const QString key = sObjType.toUpper();
    const KeyWrites* row = Find(key);
    if (!row || !row->insert)
        return Fail(QStringLiteral("Unknown object type for Insert: ") + sObjType);
    if (!row->isKind(obj))
        return Fail(WrongClass(key));
    return row->insert(*this, obj);
}

bool cTWK::UpdateByKey(cRecord& cur, cRecord& nw, const QString& sObjType)
{
    const QString key = sObjType.toUpper();
    const KeyWrites* row = Find(key);
    if (!row || !row->update)
        return Fail(QStringLiteral("Unknown object type for CompareAndUpdate: ") + sObjType);
    if (!row->isKind(cur) || !row->isKind(nw))
        return Fail(WrongClass(key));
    return row->update(*this, cur, nw);
}

bool cTWK::DeleteByKey(cRecord& obj, const QString& sObjType)
{
    const QString key = sObjType.toUpper();
    const KeyWrites* row = Find(key);
    if (!row || !row->remove)
        return Fail(QStringLiteral("Unknown object type for Delete: ") + sObjType);
    if (!row->isKind(obj))
        return Fail(WrongClass(key));
    return row->remove(*this, obj);
}
