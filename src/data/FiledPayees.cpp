#include "data/FiledPayees.h"

#include "app/DbConnection.h"
#include "app/PreparedStatements.h"
#include "app/SqlDialect.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/FieldCipher.h"
#include "data/RecipientFiling.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <algorithm>

namespace FiledPayees {

namespace {

// What every read gives of a row, then whether its filed recipient still stands: a recipient of
// the company as it stands, in its batch under its Seq, filed, with the same stored TIN.
const QString kColumns = QStringLiteral(
    "L.\"CompanyID\", L.\"Seq\", L.\"PayeeTIN\", L.\"Encrypted\", L.\"Account\", L.\"OrderID\", L.\"CompanyGone\", "
    "L.\"PayerTIN\", L.\"PayYear\", CASE WHEN R.\"Seq\" IS NULL THEN 0 ELSE 1 END, L.\"BatchID\"");
constexpr int kColumnCount = 11;

QString StandingRecipient()
{
    return QStringLiteral(
               " LEFT JOIN \"Recipient\" R ON L.\"CompanyGone\" IS NULL AND R.\"CompanyID\" = L.\"CompanyID\" "
               "AND R.\"FormID\" = L.\"FormID\" AND R.\"BatchID\" = L.\"BatchID\" AND R.\"Seq\" = L.\"Seq\" "
               "AND R.\"TaxID\" = L.\"PayeeTIN\" AND ")
        + RecipientFiling::Filed(QStringLiteral("R"));
}

const QString kOrder = QStringLiteral(" ORDER BY L.\"Seq\", L.\"CompanyID\", COALESCE(L.\"OrderID\", 0)");

Entry EntryOf(const QSqlQuery& q)
{
    Entry e;
    e.companyID = q.value(0).toString();
    e.seq = q.value(1).toInt();
    e.payeeTIN = q.value(2).toString();
    e.encrypted = q.value(3).toString() == u"Y";
    e.account = q.value(4).toString();
    e.orderID = q.value(5).isNull() ? QString() : q.value(5).toString();
    e.companyGone = !q.value(6).isNull();
    e.payer = {q.value(7).toString(), q.value(8).toString()};
    e.recipientStands = q.value(9).toInt() == 1;
    e.batchID = q.value(10).toString();
    return e;
}

// The text itself, and the empty text for a null one: a blank payer TIN is stored blank, not NULL.
QString Text(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

QString Marks(qsizetype n)
{
    return QStringLiteral("?, ").repeated(n).chopped(2);
}

QVariant NullableText(const std::optional<QString>& text)
{
    return text ? QVariant(Text(*text)) : QVariant(QMetaType::fromType<QString>());
}

QVariant OrderOf(const QString& orderID)
{
    bool number = false;
    const qlonglong order = orderID.trimmed().toLongLong(&number);
    return number ? QVariant(order) : QVariant(QMetaType::fromType<qlonglong>());
}

// One unit of the fill: each TIN as stored gets its digits' key, in one transaction. On a server
// the pairs go as two bound arrays in one statement, not a round trip each.
bool FillUnit(
    DbConnection& db, const QStringList& tins, const QStringList& keys, PreparedStatements& statements, DbError* error)
{
    if (tins.isEmpty())
        return true;
    TransactionScope tx(db, error);
    if (!tx.ok())
        return false;
    if (db.engine() == DbEngine::PostgreSQL) {
        if (!db.exec({QStringLiteral("UPDATE \"FiledPayees\" SET \"PayeeDigits\" = V.\"Digits\" FROM "
                                     "unnest(CAST(? AS TEXT[]), CAST(? AS TEXT[])) AS V (\"PayeeTIN\", \"Digits\") "
                                     "WHERE \"FiledPayees\".\"PayeeTIN\" = V.\"PayeeTIN\" AND "
                                     "\"FiledPayees\".\"Encrypted\" = 'Y' AND \"FiledPayees\".\"PayeeDigits\" IS NULL"),
                         {SqlDialect::textArray(tins), SqlDialect::textArray(keys)}},
                error))
            return false;
    } else {
        for (qsizetype i = 0; i < tins.size(); ++i)
            if (!statements.exec(db,
                    {QStringLiteral("UPDATE \"FiledPayees\" SET \"PayeeDigits\" = ? WHERE \"PayeeTIN\" = ? AND "
                                    "\"Encrypted\" = 'Y' AND \"PayeeDigits\" IS NULL"),
                        {keys[i], tins[i]}},
                    error))
                return false;
    }
    return tx.commit(error);
}

} // namespace

QString Digits(const QString& tin)
{
    QString out;
    out.reserve(tin.size());
    for (const QChar c : tin)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QString DigitsKey(const QString& clearTIN, const FieldCipher* cipher)
{
    // The empty text is never enciphered: a TIN without digits keeps an empty key.
    const QString digits = Digits(clearTIN);
    return cipher && !digits.isEmpty() ? cipher->Encrypt(digits) : digits;
}

Payee PayeeOf(const QString& storedTIN, bool encrypted, const FieldCipher* cipher)
{
    Payee payee {storedTIN, encrypted, {}};
    if (!encrypted || storedTIN.isEmpty())
        payee.key = Digits(storedTIN);
    else if (const std::optional<QString> clear = cipher ? cipher->Decrypt(storedTIN) : std::nullopt)
        payee.key = DigitsKey(*clear, cipher);
    return payee;
}

Payer PayerOf(const QString& taxID, const QString& formYear, const QString& recordType)
{
    if (recordType.trimmed() == u"ORDERP")
        return {QString(), formYear.trimmed()};
    return {Digits(taxID), formYear.trimmed()};
}

QString PayerKey(const QString& companyID, const Payer& payer)
{
    if (payer.alone())
        return QStringLiteral("company ") + companyID;
    return QStringLiteral("payer ") + payer.tin + u' ' + payer.year;
}

SqlStatement Record(const Payer& payer, const RecipientKey& key, const Payee& tin, const QString& orderID,
    const QString& whoStamp, const QString& dateStamp)
{
    // Only originals are the payer's filed payees, in whatever batch they stand (Filed() leaves the
    // copies out: a correction changes the return they filed); a row a document put in a
    // correction batch without a copy's mark was filed as an original all the same.
    // The digits go with the TIN they were read from: a row whose TIN is another by now gets none,
    // and is found by its stored TIN until they are filled in.
    return {
        QStringLiteral("INSERT INTO \"FiledPayees\" (\"PayerTIN\", \"PayYear\", \"FormID\", \"PayeeTIN\", "
                       "\"Encrypted\", \"Account\", \"OrderID\", \"CompanyID\", \"Seq\", \"WhoStamp\", \"DateStamp\", "
                       "\"PayeeDigits\", \"BatchID\") "
                       "SELECT CAST(? AS TEXT), CAST(? AS TEXT), \"FormID\", \"TaxID\", \"Encrypted\", "
                       "COALESCE(\"AccountNum\", ''), CAST(? AS INTEGER), \"CompanyID\", \"Seq\", CAST(? AS TEXT), "
                       "CAST(? AS TEXT), CASE WHEN \"TaxID\" = CAST(? AS TEXT) THEN CAST(? AS TEXT) END, \"BatchID\" "
                       "FROM \"Recipient\" "
                       "WHERE \"CompanyID\" = ? AND \"FormID\" = ? AND \"BatchID\" = ? AND \"Seq\" = ? AND "
                       "TRIM(COALESCE(\"TaxID\", '')) <> '' AND ")
            + RecipientFiling::Filed(),
        {Text(payer.tin), Text(payer.year), OrderOf(orderID), whoStamp, dateStamp, Text(tin.stored),
            NullableText(tin.key), key.CompanyID, key.FormID, key.BatchID, key.Seq}};
}

SqlStatement RecordFiled(const Payer& payer, const RecipientKey& key, const Payee& tin, const QString& account,
    const QString& orderID, const QString& whoStamp, const QString& dateStamp)
{
    return {
        QStringLiteral("INSERT INTO \"FiledPayees\" (\"PayerTIN\", \"PayYear\", \"FormID\", \"PayeeTIN\", "
                       "\"Encrypted\", \"Account\", \"OrderID\", \"CompanyID\", \"Seq\", \"WhoStamp\", "
                       "\"DateStamp\", \"PayeeDigits\", \"BatchID\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {Text(payer.tin), Text(payer.year), key.FormID, tin.stored,
            tin.encrypted ? QStringLiteral("Y") : QStringLiteral("N"), Text(account), OrderOf(orderID), key.CompanyID,
            key.Seq, whoStamp, dateStamp, NullableText(tin.key), key.BatchID}};
}

bool FillDigits(DbConnection& db, const FieldCipher& cipher, DbError* error, const std::function<bool()>& stopAsked)
{
    // Busy from the first statement on: on a ledger of seasons finding the TINs alone takes
    // seconds, and the window says meanwhile what it does and how it is stopped.
    BusyGuard busy;
    busy.status(QStringLiteral("Bringing the record of filed payees up to date: finding the TINs to fill..."));
    // Found by the index of the digits, which holds the rows without them as well; in the order of
    // the stored TINs, so that the units go over them in one order on either engine.
    QStringList stored;
    {
        std::optional<QSqlQuery> q
            = db.select({QStringLiteral("SELECT DISTINCT \"PayeeTIN\" FROM \"FiledPayees\" WHERE "
                                        "\"PayeeDigits\" IS NULL AND \"Encrypted\" = 'Y' ORDER BY \"PayeeTIN\""),
                            {}},
                error);
        if (!q)
            return false;
        while (q->next())
            stored << q->value(0).toString();
    }
    if (stored.isEmpty())
        return true;
    const auto progress = [total = stored.size()](qsizetype done) {
        return QStringLiteral("Bringing the record of filed payees up to date: %1 of %2 TINs...").arg(done).arg(total);
    };
    StatusReporter& status = StatusReporter::current();
    status.SetProgress(0, int(stored.size()));
    busy.status(progress(0));
    PreparedStatements statements;
    for (qsizetype from = 0; from < stored.size(); from += kFillTinsPerUnit) {
        QStringList tins, keys;
        for (const QString& tin : stored.mid(from, kFillTinsPerUnit))
            if (const Payee payee = PayeeOf(tin, true, &cipher); payee.key) {
                tins << tin;
                keys << *payee.key;
            }
        if (!FillUnit(db, tins, keys, statements, error))
            return false;
        const qsizetype done = std::min(from + kFillTinsPerUnit, stored.size());
        status.SetProgress(int(done), int(stored.size()));
        busy.status(progress(done));
        if (stopAsked && stopAsked())
            break;
    }
    return true;
}

QList<SqlStatement> CompaniesGone(const QStringList& companyIDs, const QString& whoStamp, const QString& dateStamp)
{
    // By the ledger's index of companies, a few hundred to a statement: a delete touches what the
    // deleted companies filed, never the season's rows of the others.
    constexpr qsizetype kAtOnce = 500;
    QList<SqlStatement> statements;
    for (qsizetype from = 0; from < companyIDs.size(); from += kAtOnce) {
        const QStringList chunk = companyIDs.mid(from, kAtOnce);
        SqlStatement st {
            QStringLiteral("UPDATE \"FiledPayees\" SET \"CompanyGone\" = ? WHERE \"CompanyID\" IN (%1) AND "
                           "\"CompanyGone\" IS NULL AND NOT EXISTS (SELECT 1 FROM \"Company\" C WHERE "
                           "C.\"CompanyID\" = \"FiledPayees\".\"CompanyID\")")
                .arg(QStringLiteral("?, ").repeated(chunk.size()).chopped(2)),
            {whoStamp + u'\n' + dateStamp}};
        for (const QString& id : chunk)
            st.binds << id;
        statements << st;
    }
    return statements;
}

SqlStatement CompanyRenamed(const QString& companyID, const QString& priorCompanyID)
{
    return {QStringLiteral("UPDATE \"FiledPayees\" SET \"CompanyID\" = ? WHERE \"CompanyID\" = ? AND "
                           "\"CompanyGone\" IS NULL"),
        {companyID, priorCompanyID}};
}

SqlStatement RolledBack(const QString& companyID)
{
    // The roll-back sets back every recipient of the company that is neither corrected nor a
    // correction copy: the rows of those that still stand as they were filed go.
    return {
        QStringLiteral("DELETE FROM \"FiledPayees\" WHERE \"CompanyID\" = ? AND \"CompanyGone\" IS NULL AND "
                       "EXISTS (SELECT 1 FROM \"Recipient\" R WHERE R.\"CompanyID\" = \"FiledPayees\".\"CompanyID\" "
                       "AND R.\"FormID\" = \"FiledPayees\".\"FormID\" AND R.\"BatchID\" = \"FiledPayees\".\"BatchID\" "
                       "AND R.\"Seq\" = \"FiledPayees\".\"Seq\" AND R.\"TaxID\" = \"FiledPayees\".\"PayeeTIN\" AND "
                       "COALESCE(R.\"CorrectedReturn\", '') NOT IN ('G', 'C', 'B-G', 'B-GC'))"),
        {companyID}};
}

std::optional<QList<Entry>> Read(
    DbConnection& db, const QString& formID, const QList<Payer>& payers, const QStringList& companies, DbError* error)
{
    QList<Entry> out;
    QStringList which;
    QVariantList binds {formID};
    for (const Payer& p : payers) {
        if (p.alone())
            continue;
        which << QStringLiteral("(L.\"PayerTIN\" = ? AND L.\"PayYear\" = ?)");
        binds << p.tin << p.year;
    }
    if (!companies.isEmpty()) {
        which << QStringLiteral("(L.\"CompanyGone\" IS NULL AND L.\"CompanyID\" IN (") + Marks(companies.size())
                + QStringLiteral("))");
        for (const QString& id : companies)
            binds << id;
    }
    if (which.isEmpty())
        return out;
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM \"FiledPayees\" L") + StandingRecipient()
                + QStringLiteral(" WHERE L.\"FormID\" = ? AND (") + which.join(QStringLiteral(" OR ")) + u')' + kOrder,
            binds},
        error);
    if (!q)
        return std::nullopt;
    while (q->next())
        out.append(EntryOf(*q));
    return out;
}

std::optional<QList<Entry>> ReadPayee(DbConnection& db, const QString& formID, const QString& companyID,
    const QString& taxID, const FieldCipher* cipher, DbError* error, PreparedStatements* statements)
{
    QList<Entry> out;
    const QString digits = Digits(taxID);
    if (digits.isEmpty())
        return out;
    // By the digits, in the clear and as the session's cipher gives them; a row enciphered before
    // the ledger kept its digits has none yet, and is found by its TIN as stored.
    QStringList keys {digits};
    QStringList stored {taxID.trimmed()};
    if (cipher) {
        keys << DigitsKey(digits, cipher);
        stored << cipher->Encrypt(taxID.trimmed());
    }
    // The company's own payer columns beside each row, and those of the row's company while it
    // stands: the payer is told apart here, as FiledRecipients tells it.
    QVariantList binds {companyID};
    for (const QString& k : std::as_const(keys))
        binds << k;
    for (const QString& tin : std::as_const(stored))
        binds << tin;
    binds << formID;
    const SqlStatement st {QStringLiteral("SELECT ") + kColumns
            + QStringLiteral(", C.\"CompanyID\", C.\"TaxID\", C.\"FormYear\", C.\"RecordType\", O.\"TaxID\", "
                             "O.\"FormYear\", O.\"RecordType\" FROM \"FiledPayees\" L JOIN \"Company\" O ON "
                             "O.\"CompanyID\" = ? LEFT JOIN \"Company\" C ON L.\"CompanyGone\" IS NULL AND "
                             "C.\"CompanyID\" = L.\"CompanyID\"")
            + StandingRecipient() + QStringLiteral(" WHERE (L.\"PayeeDigits\" IN (") + Marks(keys.size())
            + QStringLiteral(") OR (L.\"PayeeDigits\" IS NULL AND L.\"PayeeTIN\" IN (") + Marks(stored.size())
            + QStringLiteral("))) AND L.\"FormID\" = ?") + kOrder,
        binds};
    std::optional<QSqlQuery> own;
    QSqlQuery* q = nullptr;
    if (statements) {
        q = statements->select(db, st, error);
    } else {
        own = db.select(st, error);
        q = own ? &*own : nullptr;
    }
    if (!q)
        return std::nullopt;
    const auto done = qScopeGuard([q] { q->finish(); });
    while (q->next()) {
        const Entry e = EntryOf(*q);
        const int c = kColumnCount;
        const QString payer = PayerKey(
            companyID, PayerOf(q->value(c + 4).toString(), q->value(c + 5).toString(), q->value(c + 6).toString()));
        const bool standing = !q->value(c).isNull();
        if ((!e.payer.alone() && PayerKey(e.companyID, e.payer) == payer)
            || (standing
                && PayerKey(e.companyID,
                       PayerOf(q->value(c + 1).toString(), q->value(c + 2).toString(), q->value(c + 3).toString()))
                    == payer))
            out.append(e);
    }
    return out;
}

} // namespace FiledPayees
