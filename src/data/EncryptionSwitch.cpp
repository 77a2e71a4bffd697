#include "data/EncryptionSwitch.h"

#include "app/AppGlobals.h"
#include "app/CipherError.h"
#include "app/DbConnection.h"
#include "app/FieldCipherKey.h"
#include "app/PasswordVerifier.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/Authorize.h"
#include "data/DefaultSwitches.h"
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
    std::array<QVariant, 4> fields; // TaxID, Name1, Name2, Address1 as stored (NULL kept)
};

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
        if (!run(false, QString(), QByteArray()))
            return false;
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
        if (!run(true, *key, newSalt)) {
            RecipientEncryption::CloseSession();
            return false;
        }
        RecipientEncryption::OpenSession(*key); // the key is derived already: nothing is derived again
    }
    Prompter::current().info(QString(), QStringLiteral("Process Complete!"));
    return true;
}

bool EncryptionSwitch::run(bool encipher, const QString& key, const QByteArray& newSalt)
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
        std::optional<QSqlQuery> q = db.select(
            {QStringLiteral("SELECT \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"TaxID\", \"Name1\", \"Name2\", "
                            "\"Address1\" FROM \"Recipient\" WHERE ")
                    + picked + QStringLiteral(" ORDER BY \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\""),
                {}},
            &e);
        if (!q) {
            fail(e.number, e.text);
            return false;
        }
        while (q->next()) {
            ProtectedRow r {q->value(0), q->value(1), q->value(2), q->value(3), {}};
            for (int i = 0; i < 4; ++i)
                r.fields[i] = q->value(4 + i);
            rows.append(r);
        }
    }

    DbError e;
    TransactionScope tx(db, &e);
    if (!tx.ok()) {
        fail(e.number, e.text);
        return false;
    }
    QSqlQuery update(db.database());
    if (!update.prepare(QStringLiteral("UPDATE \"Recipient\" SET \"TaxID\" = ?, \"Name1\" = ?, \"Name2\" = ?, "
                                       "\"Address1\" = ?, \"Encrypted\" = ? WHERE \"CompanyID\" = ? AND "
                                       "\"FormID\" = ? AND \"BatchID\" = ? AND \"Seq\" = ?"))) {
        const DbError pe = DbError::from(update.lastError());
        fail(pe.number, pe.text);
        return false;
    }
    const SessionFieldCipher cipher;
    int count = 0;
    for (const ProtectedRow& r : rows) {
        ++count;
        bool any = false;
        std::array<QVariant, 4> values = r.fields;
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
                fail(QString::number(CipherError::WrongKeyOrDamaged),
                    QStringLiteral("The recipient %1 of %2, form %3, cannot be deciphered with the encryption "
                                   "password of this session.")
                        .arg(r.seq.toString(), r.companyID.toString(), r.formID.toString()));
                return false;
            }
            v = *clear;
        }
        // A row with nothing to protect keeps its marker.
        if (any) {
            int i = 0;
            for (const QVariant& v : values)
                update.bindValue(i++, v);
            update.bindValue(i++, encipher ? QStringLiteral("Y") : QStringLiteral("N"));
            for (const QVariant& k : {r.companyID, r.formID, r.batchID, r.seq})
                update.bindValue(i++, k);
            if (!update.exec() || update.numRowsAffected() != 1) {
                const DbError ue = update.lastError().isValid()
                    ? DbError::from(update.lastError())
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

    // The switch and the key's check change with the rows or not at all. cTWK reports its own
    // failures; the loaded switches are read again whenever the transaction does not commit.
    bool written = true;
    if (encipher) {
        if (!newSalt.isEmpty())
            written = DefaultSwitches::Store(RecipientEncryption::kSaltRow, QString::fromLatin1(newSalt.toBase64()),
                QStringLiteral("Field cipher salt of this database."), true, true);
        if (written && !RecipientEncryption::PasswordMatches(key))
            written = DefaultSwitches::Store(RecipientEncryption::kKeyRow, PasswordVerifier::make(key),
                QStringLiteral("Encryption key hash."), true, true);
    }
    written = written
        && DefaultSwitches::Store(kSwitchRow, encipher ? QStringLiteral("Y") : QStringLiteral("N"),
            QStringLiteral("Encrypt Recipient TaxID Configuration Option."), true, true);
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
