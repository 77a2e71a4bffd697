// cTWK: the writes of each record kind, one row per kind.

#include "data/DependentRow.h"
#include "data/cTWK.h"

#include <QStringView>

// The writes a key runs, with the access to cTWK's statement running that they need.
struct cTWKWrites
{
    template<typename T>
    static bool Is(const cRecord& r)
    {
        return dynamic_cast<const T*>(&r) != nullptr;
    }

    // The record's own statement. Most kinds count the rows written in LastNumRecsAff; the batch
    // headers and stored documents leave the count of the write before.
    template<typename T, bool counted = true>
    static bool InsertRow(cTWK& t, cRecord& r)
    {
        return t.Run(static_cast<T&>(r).Insert(), counted ? &t.LastNumRecsAff : nullptr);
    }
    // An update addressed by the stored record's key: no row touched is a failure.
    template<typename T>
    static bool UpdateRow(cTWK& t, cRecord& cur, cRecord& nw)
    {
        return t.RunKeyed(static_cast<T&>(cur).Update(static_cast<T&>(nw)));
    }
    template<typename T>
    static bool DeleteRow(cTWK& t, cRecord& r)
    {
        return t.Run(static_cast<T&>(r).Delete(), &t.LastNumRecsAff);
    }

    static bool CardCipherMissing(cTWK& t)
    {
        // The card key said why it did not open; the write adds no box of its own to that.
        t.reported_ = t.reported_ || t.cardRefused_;
        return t.Fail(QStringLiteral("A card number cannot be stored without its cipher."));
    }

    // The card cipher is opened only for an order that carries a number to write.
    static bool InsertOrder(cTWK& t, cRecord& r)
    {
        auto& order = static_cast<cTWKOrders&>(r);
        const std::optional<SqlStatement> st
            = order.Insert(order.CCNumber.isEmpty() ? nullptr : t.CardCipher(CardKey::Use::Write));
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
            = stored.Update(wanted, writesNumber ? t.CardCipher(CardKey::Use::Write) : nullptr, rekey);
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
    template<typename T, QList<T> cTWK::*items>
    static bool InsertKept(cTWK& t, cRecord& r)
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
    template<typename T, QList<T> cTWK::*items, QString T::*key>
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

// One record kind: the key its failures name it by, the class its records must be of and its
// three writes; a null write is an operation the kind does not take.
struct KindWrites
{
    RecordKind kind;
    const char* key;
    bool (*isKind)(const cRecord&);
    bool (*insert)(cTWK&, cRecord&);
    bool (*update)(cTWK&, cRecord&, cRecord&);
    bool (*remove)(cTWK&, cRecord&);
};

template<typename T>
constexpr KindWrites Plain(RecordKind kind, const char* key)
{
    return {kind, key, &W::Is<T>, &W::InsertRow<T>, &W::UpdateRow<T>, &W::DeleteRow<T>};
}
// Batch headers and stored documents: their inserts leave the count of rows alone.
template<typename T>
constexpr KindWrites Uncounted(RecordKind kind, const char* key)
{
    return {kind, key, &W::Is<T>, &W::InsertRow<T, false>, &W::UpdateRow<T>, &W::DeleteRow<T>};
}

using K = RecordKind;

// In RecordKind's order, one row a kind.
constexpr KindWrites kKindWrites[] = {
    {K::Registration, "REGISTRATION", &W::Is<cRegistration>, &W::InsertRow<cRegistration>, &W::UpdateRegistration,
        nullptr},
    Plain<cTWKCustomers>(K::Customer, "TWKCUSTOMER"),
    Plain<cTWKMessage>(K::Message, "TWKMESSAGE"),
    Plain<cTWKOrderNotes>(K::OrderNote, "TWKORDERNOTE"),
    {K::Order, "TWKORDER", &W::Is<cTWKOrders>, &W::InsertOrder, &W::UpdateOrder, &W::DeleteRow<cTWKOrders>},
    Plain<cTWKPayments>(K::Payment, "TWKPAYMENT"),
    Plain<cTWKBTINResults>(K::BTINResults, "BTINRESULTS"),
    Uncounted<cTWKFBatches>(K::FireBatch, "TWKFBATCH"),
    Uncounted<cTWKPMBatches>(K::PrintMailBatch, "TWKPMBATCH"),
    {K::XmlDoc, "TWKXMLDOC", &W::Is<cTWKXMLDocs>, &W::InsertRow<cTWKXMLDocs, false>, &W::UpdateDocument,
        &W::DeleteRow<cTWKXMLDocs>},
    {K::BTINResultDoc, "BTINRESULTDOC", &W::Is<cTWKBTINResultDocs>, &W::InsertRow<cTWKBTINResultDocs, false>,
        &W::UpdateDocument, &W::DeleteRow<cTWKBTINResultDocs>},
    {K::Default, "DEFAULT", &W::Is<cDefault>, &W::InsertKept<cDefault, &cTWK::Defaults>,
        &W::UpdateKept<cDefault, &cTWK::Defaults, &cDefault::DefaultID>, nullptr},
    {K::User, "USER", &W::Is<cUser>, &W::InsertKept<cUser, &cTWK::Users>,
        &W::UpdateKept<cUser, &cTWK::Users, &cUser::UserID>, &W::DeleteUser},
    {K::UserPerm, "USERPERM", &W::Is<cUserPerm>, &W::InsertUserPerm, &W::UpdateUserPerm, nullptr},
    {K::Company, "COMPANY", &W::Is<cCompany>, &W::InsertCompany, &W::UpdateCompany, &W::DeleteCompany},
    {K::Recipient, "RECIPIENT", &W::Is<cBatch>, &W::InsertRecipient, &W::UpdateRecipient, &W::DeleteRecipient},
    {K::Receipt, "RECEIPT", &W::Is<cOrder>, &W::InsertReceipt, &W::UpdateReceipt, nullptr},
    {K::Envelope, "ENVELOPE", &W::Is<cEnvelope>, &W::InsertEnvelope, &W::UpdateEnvelope, &W::DeleteRow<cEnvelope>},
};

constexpr bool OneRowAKindInOrder()
{
    for (std::size_t i = 0; i < std::size(kKindWrites); ++i) {
        const KindWrites& row = kKindWrites[i];
        if (static_cast<std::size_t>(row.kind) != i || !row.isKind || (!row.insert && !row.update && !row.remove))
            return false;
    }
    return std::size(kKindWrites) == static_cast<std::size_t>(RecordKind::Envelope) + 1;
}
static_assert(OneRowAKindInOrder());

const KindWrites& Row(RecordKind kind)
{
    return kKindWrites[static_cast<std::size_t>(kind)];
}

QString WrongClass(const KindWrites& row)
{
    return QStringLiteral("The record handed over is not of the kind ") + QLatin1String(row.key)
        + QStringLiteral(" names.");
}

QString NotTaken(const char* operation, const KindWrites& row)
{
    return QStringLiteral("Unknown object type for ") + QLatin1String(operation) + QStringLiteral(": ")
        + QLatin1String(row.key);
}

} // namespace

// Each operation finds its kind's row in the table: an operation the kind does not take is
// unknown to it, and a record of another class than the kind names is refused before anything is
// written.
bool cTWK::InsertByKey(cRecord& obj, RecordKind kind)
{
    const KindWrites& row = Row(kind);
    if (!row.insert)
        return Fail(NotTaken("Insert", row));
    if (!row.isKind(obj))
        return Fail(WrongClass(row));
    return row.insert(*this, obj);
}

bool cTWK::UpdateByKey(cRecord& cur, cRecord& nw, RecordKind kind)
{
    const KindWrites& row = Row(kind);
    if (!row.update)
        return Fail(NotTaken("CompareAndUpdate", row));
    if (!row.isKind(cur) || !row.isKind(nw))
        return Fail(WrongClass(row));
    return row.update(*this, cur, nw);
}

bool cTWK::DeleteByKey(cRecord& obj, RecordKind kind)
{
    const KindWrites& row = Row(kind);
    if (!row.remove)
        return Fail(NotTaken("Delete", row));
    if (!row.isKind(obj))
        return Fail(WrongClass(row));
    return row.remove(*this, obj);
}
