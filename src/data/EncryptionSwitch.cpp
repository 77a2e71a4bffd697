#include "data/EncryptionSwitch.h"

#include "app/AppGlobals.h"
#include "app/Cipher.h"
#include "app/CipherError.h"
#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/FieldCipherKey.h"
#include "app/PasswordVerifier.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/Authorize.h"
#include "data/DefaultSwitches.h"
#include "data/FieldCipher.h"
#include "data/FiledPayees.h"
#include "data/RecipientColumns.h"
#include "data/RecipientEncryption.h"
#include "data/SessionFieldCipher.h"
#include "data/cTWK.h"

#include <QSqlError>
#include <QSqlQuery>
#include <array>

namespace {

const QString kTitle = QStringLiteral("Set Encryption Mode");

struct ProtectedRow
{
    QVariant companyID, formID, batchID, seq;
    std::array<QVariant, RecipientColumns::kEnciphered.size()> fields; // as stored (NULL kept)
    QVariant changeCount;

    QString Key() const
    {
        return QStringLiteral("%1 / %2 / %3 / %4")
            .arg(companyID.toString(), formID.toString(), batchID.toString(), seq.toString());
    }
};

// The enciphered columns, each quoted and followed by tail, comma-separated.
QString EncipheredColumns(const QString& tail)
{
    QStringList columns;
    for (const RecipientColumns::Entry& c : RecipientColumns::kEnciphered)
        columns << u'"' + QString::fromLatin1(c.name) + u'"' + tail;
    return columns.join(QStringLiteral(", "));
}

// The recipients left enciphered, by key; a long list is cut short.
QString LeftEncipheredMessage(const QStringList& keys)
{
    constexpr int shown = 20;
    QString text = QStringLiteral("%1 recipient(s) could not be deciphered with the encryption password of this "
                                  "session and were left enciphered (company / form / batch / sequence):\n")
                       .arg(keys.size());
    text += keys.mid(0, shown).join(QLatin1Char('\n'));
    if (keys.size() > shown)
        text += QStringLiteral("\n... and %1 more.").arg(keys.size() - shown);
    return text;
}

// Orders whose card number stays under the recipient cipher, by OrderID.
QString CardsLeftMessage(const QStringList& orders)
{
    return QStringLiteral("%1 order(s) keep a card number enciphered with the encryption password, because it could "
                          "not be moved to the card number key of the database: %2. Switch encryption on again "
                          "with the same password to read them.")
        .arg(orders.size())
        .arg(orders.join(QStringLiteral(", ")));
}

// Orders' card numbers stored under the recipient cipher, before card numbers had a key of their
// own, move to the card key while the session's key can still read them. One that cannot move
// (no card key for this user, or a number this key does not open) stays as it is and is named in
// left. False (e set) when the database fails.
bool MoveCardNumbers(cTWK& twk, DbConnection& db, QStringList* left, DbError* e)
{
    QList<std::pair<QVariant, QString>> found;
    {
        std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT \"OrderID\", \"CCNumber\" FROM \"TWKOrders\" "
                                                               "WHERE \"CCNumber\" IS NOT NULL ORDER BY \"OrderID\""),
                                                   {}},
            e);
        if (!q)
            return false;
        while (q->next())
            if (IsSessionFieldText(q->value(1).toString()))
                found.append({q->value(0), q->value(1).toString()});
    }
    if (found.isEmpty())
        return true;
    const SessionFieldCipher session;
    const FieldCipher* card = twk.CardCipher(CardKey::Use::Write);
    for (const auto& [orderID, stored] : found) {
        const std::optional<QString> clear = card ? session.Decrypt(stored) : std::nullopt;
        if (!clear) {
            left->append(orderID.toString());
            continue;
        }
        // A row another save moved meanwhile is under the card key already.
        if (!db.exec(
                {QStringLiteral("UPDATE \"TWKOrders\" SET \"CCNumber\" = ? WHERE \"OrderID\" = ? AND \"CCNumber\" = ?"),
                    {card->Encrypt(*clear), orderID, stored}},
                e))
            return false;
    }
    return true;
}

// The payees' TINs the FIRE runs recorded (TWKBatchFilePayees) and the ledger of what each payer
// filed (FiledPayees) are protected as the recipients' are, enciphered or deciphered with them. Each
// table's rows are rewritten by columns an index finds them by: a run's payee by its primary key,
// the ledger's by the TIN (the field cipher gives one TIN one cipher text, so each stored TIN is
// rewritten once, on every row that holds it). One the session's key cannot read stays as it is.
// False (e set) when the database fails.
bool RewriteFiledPayees(DbConnection& db, bool encipher, const FieldCipher& cipher, DbError* e)
{
    const QString state
        = encipher ? QStringLiteral("COALESCE(\"Encrypted\", 'N') <> 'Y'") : QStringLiteral("\"Encrypted\" = 'Y'");
    struct Table
    {
        const char* name;
        QStringList keys; // the TIN first
        bool digits; // the TIN's digits are kept beside it, stored as it is
    };
    const Table tables[] = {
        {"TWKBatchFilePayees",
            {QStringLiteral("PayeeTIN"), QStringLiteral("RunID"), QStringLiteral("OrderID"), QStringLiteral("PayerTIN"),
                QStringLiteral("PayYear"), QStringLiteral("FormID"), QStringLiteral("Account")},
            false},
        {"FiledPayees", {QStringLiteral("PayeeTIN")}, true},
    };
    for (const Table& t : tables) {
        const QString table = SqlDialect::quote(QString::fromLatin1(t.name));
        QStringList columns, where;
        for (const QString& key : t.keys) {
            columns << SqlDialect::quote(key);
            where << SqlDialect::quote(key) + QStringLiteral(" = ?");
        }
        QList<QVariantList> rows;
        {
            std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3")
                                                           .arg(columns.join(QStringLiteral(", ")), table, state),
                                                       {}},
                e);
            if (!q)
                return false;
            while (q->next()) {
                QVariantList row;
                for (int i = 0; i < t.keys.size(); ++i)
                    row << q->value(i);
                rows << row;
            }
        }
        const QString update = QStringLiteral("UPDATE %1 SET \"PayeeTIN\" = ?, \"Encrypted\" = ?%2 WHERE %3 AND %4")
                                   .arg(table, t.digits ? QStringLiteral(", \"PayeeDigits\" = ?") : QString(),
                                       where.join(QStringLiteral(" AND ")), state);
        for (const QVariantList& row : std::as_const(rows)) {
            const QString tin = row[0].toString();
            const std::optional<QString> now = encipher ? std::optional(cipher.Encrypt(tin)) : cipher.Decrypt(tin);
            if (!now)
                continue;
            QVariantList binds {*now, encipher ? QStringLiteral("Y") : QStringLiteral("N")};
            if (t.digits)
                binds << FiledPayees::DigitsKey(encipher ? tin : *now, encipher ? &cipher : nullptr);
            if (!db.exec({update, binds + row}, e))
                return false;
        }
    }
    return true;
}

} // namespace

std::optional<QString> EncryptionSwitch::askNewKey()
{
    Prompter& p = Prompter::current();
    const QString key = p.input(QStringLiteral("Enter Encryption Key"),
                             QStringLiteral("Please enter your Encryption Key. DO NOT FORGET THIS KEY!!!"), {}, true)
                            .value_or(QString())
                            .trimmed();
    if (key.isEmpty()) {
        p.info(QString(), QStringLiteral("You must enter an encryption key. Please try again."));
        return std::nullopt;
    }
    const QString again = p.input(QStringLiteral("Confirm Encryption Key"),
                               QStringLiteral("Please enter your Encryption Key again."), {}, true)
                              .value_or(QString())
                              .trimmed();
    if (again != key) {
        p.info(QString(), QStringLiteral("The encryption keys do not match. Please try again."));
        return std::nullopt;
    }
    return key;
}

bool EncryptionSwitch::SetEncryptionMode(int iState)
{
    if ((iState != 0 && iState != 1) || !Authorize(QStringLiteral("Gen_AdjDefaults"), AdjDefaultsRefusal()))
        return false;
    if (!twk_.Connection()) {
        fail(QStringLiteral("0"), QStringLiteral("No database is open."));
        return false;
    }
    if (iState == 0) {
        // Deciphering needs the key proved at start-up or set earlier in this run.
        if (!FieldCipherKey::isOpen()) {
            fail(QString::number(CipherError::CryptoFailure),
                QStringLiteral("The encryption password of this session is not known. Restart Tarnwick, enter the "
                               "encryption password and try again."));
            return false;
        }
        QStringList leftEnciphered;
        cardsLeft_.clear();
        if (!run(false, QString(), QByteArray(), &leftEnciphered))
            return false;
        if (!leftEnciphered.isEmpty())
            Prompter::current().warning(kTitle, LeftEncipheredMessage(leftEnciphered));
        if (!cardsLeft_.isEmpty())
            Prompter::current().warning(kTitle, CardsLeftMessage(cardsLeft_));
        RecipientEncryption::CloseSession();
    } else {
        const std::optional<QString> key = askNewKey();
        if (!key)
            return false;
        const std::optional<QByteArray> stored = RecipientEncryption::Salt();
        const QByteArray newSalt = stored ? QByteArray() : FieldCipherKey::makeSalt();
        try {
            BusyGuard deriving(QStringLiteral("Preparing the encryption key..."));
            FieldCipherKey::open(*key, stored ? *stored : newSalt);
        } catch (const CipherError& e) {
            fail(QString::number(e.code()), e.description());
            return false;
        }
        if (!run(true, *key, newSalt, nullptr)) {
            RecipientEncryption::CloseSession();
            return false;
        }
        RecipientEncryption::OpenSession(*key); // the key is derived already: nothing is derived again
    }
    Prompter::current().info(QString(), QStringLiteral("Process Complete!"));
    return true;
}

bool EncryptionSwitch::run(bool encipher, const QString& key, const QByteArray& newSalt, QStringList* leftEnciphered)
{
    DbConnection& db = *twk_.Connection();
    BusyGuard busy;
    StatusReporter& status = StatusReporter::current();

    // Every row to change is read first, so that the updates never run under an open cursor of
    // the same table.
    const QString picked = encipher ? QStringLiteral("(\"Encrypted\" = '' OR \"Encrypted\" = 'N' OR "
                                                     "\"Encrypted\" IS NULL)")
                                    : QStringLiteral("\"Encrypted\" = 'Y'");
    QList<ProtectedRow> rows;
    {
        DbError e;
        std::optional<QSqlQuery> q
            = db.select({QStringLiteral("SELECT \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", ")
                                + EncipheredColumns({}) + QStringLiteral(", \"ChangeCount\" FROM \"Recipient\" WHERE ")
                                + picked + QStringLiteral(" ORDER BY \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\""),
                            {}},
                &e);
        if (!q) {
            fail(e.number, e.text);
            return false;
        }
        constexpr int enciphered = static_cast<int>(RecipientColumns::kEnciphered.size());
        while (q->next()) {
            ProtectedRow r {q->value(0), q->value(1), q->value(2), q->value(3), {}, q->value(4 + enciphered)};
            for (int i = 0; i < enciphered; ++i)
                r.fields[i] = q->value(4 + i);
            rows.append(r);
        }
    }

    DbError e;
    // Made before the transaction so that it is freed after its rollback: a row the server refuses
    // aborts the transaction, which then runs no command, not even the one that frees a statement.
    QSqlQuery update(db.database());
    TransactionScope tx(db, &e);
    if (!tx.ok()) {
        fail(e.number, e.text);
        return false;
    }
    // Every row rewritten gets new stamps and a higher counter, so that a save another user
    // prepared from the row as it was is refused as a concurrent change; and a row written since
    // it was read here is never overwritten with what was read.
    if (!update.prepare(QStringLiteral("UPDATE \"Recipient\" SET ") + EncipheredColumns(QStringLiteral(" = ?"))
            + QStringLiteral(", \"Encrypted\" = ?, \"WhoStamp\" = ?, \"DateStamp\" = ?, "
                             "\"ChangeCount\" = \"ChangeCount\" + 1 WHERE \"CompanyID\" = ? AND "
                             "\"FormID\" = ? AND \"BatchID\" = ? AND \"Seq\" = ? AND \"ChangeCount\" = ?"))) {
        const DbError pe = DbError::from(update.lastError());
        fail(pe.number, pe.text);
        return false;
    }
    const SessionFieldCipher cipher;
    const QString who = twk_.CurrentUser.UserID;
    const QString when = Clock::stamp();
    int count = 0;
    for (const ProtectedRow& r : rows) {
        ++count;
        bool any = false;
        bool unreadable = false;
        auto values = r.fields;
        for (QVariant& v : values) {
            const QString text = v.toString();
            if (v.isNull() || text.isEmpty())
                continue;
            any = true;
            if (encipher) {
                v = cipher.Encrypt(text);
                continue;
            }
            const std::optional<QString> clear = cipher.Decrypt(text);
            if (!clear) {
                unreadable = true;
                break;
            }
            v = *clear;
        }
        // A row the session's key cannot read stays as it is, enciphered and marked so, and is
        // reported by its key: it must not keep every other recipient enciphered.
        if (unreadable && leftEnciphered)
            leftEnciphered->append(r.Key());
        // A row with nothing to protect keeps its marker.
        if (any && !unreadable) {
            int i = 0;
            for (const QVariant& v : values)
                update.bindValue(i++, v);
            update.bindValue(i++, encipher ? QStringLiteral("Y") : QStringLiteral("N"));
            update.bindValue(i++, who);
            update.bindValue(i++, when);
            for (const QVariant& k : {r.companyID, r.formID, r.batchID, r.seq, r.changeCount})
                update.bindValue(i++, k);
            if (!update.exec() || update.numRowsAffected() != 1) {
                const DbError ue = update.lastError().isValid()
                    ? db.errorOf(update.lastError())
                    : DbError::own(QStringLiteral("A recipient was changed or removed meanwhile."));
                fail(ue.number, ue.text);
                return false;
            }
        }
        status.SetStatusText((encipher ? QStringLiteral("Encrypted ") : QStringLiteral("Decrypted "))
            + QString::number(count) + QStringLiteral(" Recipient..."));
        status.ProcessEvents();
    }
    update.finish();
    // The rows run outside the connection's own statements: their new stamps reach the
    // recipients' lists at the commit as any other write's would.
    db.noteRowsWritten(update.lastQuery(), count);
    if (!RewriteFiledPayees(db, encipher, cipher, &e)) {
        fail(e.number, e.text);
        return false;
    }
    if (!encipher && !MoveCardNumbers(twk_, db, &cardsLeft_, &e)) {
        fail(e.number, e.text);
        return false;
    }

    // The switch and the key's check change with the rows or not at all. cTWK reports its own
    // failures; the loaded switches are read again whenever the transaction does not commit.
    bool written = true;
    if (encipher) {
        if (!newSalt.isEmpty())
            written = DefaultSwitches::Store(RecipientEncryption::kSaltRow, QString::fromLatin1(newSalt.toBase64()),
                QStringLiteral("Field cipher salt of this database."), true);
        if (written && !RecipientEncryption::PasswordMatches(key))
            written = DefaultSwitches::Store(RecipientEncryption::kKeyRow, PasswordVerifier::make(key),
                QStringLiteral("Encryption key hash."), true);
    }
    written = written
        && DefaultSwitches::Store(kSwitchRow, encipher ? QStringLiteral("Y") : QStringLiteral("N"),
            QStringLiteral("Encrypt Recipient TaxID Configuration Option."), true);
    if (!written || !tx.commit(&e)) {
        if (written)
            fail(e.number, e.text);
        tx.rollback();
        twk_.LoadDefaults();
        return false;
    }
    return true;
}

void EncryptionSwitch::fail(const QString& number, const QString& description)
{
    Prompter::current().error(kTitle, number + QLatin1Char(':') + description);
}
