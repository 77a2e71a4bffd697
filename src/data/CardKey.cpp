#include "data/CardKey.h"

#include "app/AppGlobals.h"
#include "app/Cipher.h"
#include "app/CipherError.h"
#include "app/Clock.h"
#include "app/CryptoPrimitives.h"
#include "app/DbConnection.h"
#include "app/KeyPair.h"
#include "app/PreparedStatements.h"
#include "app/Prompter.h"
#include "app/UserSettings.h"
#include "data/FieldCipher.h"
#include "data/UserAdmin.h"
#include "data/cTWK.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

constexpr int kKeySize = 64; // AES-256-SIV takes two 256-bit keys

class CardKeyCipher final : public FieldCipher
{
public:
    explicit CardKeyCipher(SecretKey key)
        : key_(std::move(key))
    { }
    QString Encrypt(const QString& clearText) const override { return EncryptWithDataKey(clearText, key_); }
    std::optional<QString> Decrypt(const QString& cipherText) const override
    {
        try {
            return DecryptWithDataKey(cipherText, key_);
        } catch (const CipherError&) {
            return std::nullopt;
        }
    }

private:
    SecretKey key_;
};

std::function<void()>& beforeStoreHook()
{
    static std::function<void()> hook;
    return hook;
}

void Say(const QString& text)
{
    Prompter::current().warning(QStringLiteral("Card Number"), text);
}

// The processing key of the current user; nullopt after saying why there is none.
std::optional<QString> ProcessingKey(const cTWK& twk)
{
    QString key;
    switch (UserAdmin::OpenProcessingKey(twk.CurrentUser.UserID, sLoginPassword, &key)) {
    case UserAdmin::KeyOpening::Opened:
        return key;
    case UserAdmin::KeyOpening::NoLogin:
        Say(QStringLiteral("An order's card number is read and stored with the processing key of the operator "
                           "logged in: log in as an operator to work with card numbers."));
        break;
    case UserAdmin::KeyOpening::NotAssigned:
        Say(QStringLiteral("An order's card number is read and stored with your processing key, and you do not "
                           "have an encrypted processing key assigned!"));
        break;
    case UserAdmin::KeyOpening::WrongPassword:
        Say(QStringLiteral("Your processing key does not open with your login password; have it assigned again. "
                           "An order's card number cannot be read or stored without it."));
        break;
    }
    return std::nullopt;
}

// Reads the rows of a statement, each given to `row`: prepared once for the connection when
// statements are given (the check at every store of a run), else for this reading alone. False
// after a message when the statement fails.
bool ReadRows(DbConnection& db, const SqlStatement& st, PreparedStatements* prepared,
    const std::function<void(const QSqlQuery&)>& row)
{
    DbError error;
    std::optional<QSqlQuery> own;
    QSqlQuery* q = nullptr;
    if (prepared)
        q = prepared->select(db, st, &error);
    else if ((own = db.select(st, &error)))
        q = &*own;
    if (!q) {
        Prompter::current().error(QString(), error.report());
        return false;
    }
    while (q->next())
        row(*q);
    q->finish();
    return true;
}

// The row as stored: an empty text when there is none; nullopt after a message when the row
// cannot be read.
std::optional<QString> StoredKey(DbConnection& db, PreparedStatements* prepared = nullptr)
{
    QString text;
    if (!ReadRows(db, {QStringLiteral("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = ?"), {CardKey::kRow}},
            prepared, [&](const QSqlQuery& q) { text = q.value(0).toString(); }))
        return std::nullopt;
    return text;
}

// The card numbers stored under a card key (whichever key it was), and the orders of those that a
// given key does not open.
struct StoredNumbers
{
    int count = 0;
    QStringList notOpened; // order ids
    std::optional<qint64> last; // the last order read

    // "does not open 2 of the 5 card numbers stored under a key (orders 1001, 1002)", the first
    // few orders named.
    QString Unopened() const
    {
        constexpr int kNamed = 10;
        return QStringLiteral("does not open %1 of the %2 card numbers stored under a key (%3%4%5)")
            .arg(notOpened.size())
            .arg(count)
            .arg(notOpened.size() == 1 ? QStringLiteral("order ") : QStringLiteral("orders "),
                notOpened.mid(0, kNamed).join(QStringLiteral(", ")),
                notOpened.size() > kNamed ? QStringLiteral(" and %1 more").arg(notOpened.size() - kNamed) : QString());
    }
};

// Every card number stored under a card key, or those of the orders after a given one, each
// tried with cipher when one is given; nullopt after a message when the orders cannot be read.
std::optional<StoredNumbers> NumbersUnderAKey(DbConnection& db, const FieldCipher* cipher,
    std::optional<qint64> after = std::nullopt, PreparedStatements* prepared = nullptr)
{
    const QString select = QStringLiteral(
        "SELECT \"OrderID\", \"CCNumber\" FROM \"TWKOrders\" WHERE \"CCNumber\" IS NOT NULL AND \"CCNumber\" <> ''");
    const QString order = QStringLiteral(" ORDER BY \"OrderID\"");
    StoredNumbers numbers;
    const auto tried = [&](const QSqlQuery& q) {
        numbers.last = q.value(0).toLongLong();
        const QString stored = q.value(1).toString();
        if (!IsDataKeyText(stored))
            return;
        ++numbers.count;
        if (cipher && !cipher->Decrypt(stored))
            numbers.notOpened << q.value(0).toString();
    };
    if (!ReadRows(db,
            after ? SqlStatement {select + QStringLiteral(" AND \"OrderID\" > ?") + order, {*after}}
                  : SqlStatement {select + order, {}},
            prepared, tried))
        return std::nullopt;
    return numbers;
}

// What the signature covers: the sealed key after a text of its own, so that no signature the
// pair makes for another purpose passes for this one.
QByteArray Signed(const QByteArray& sealed)
{
    return QByteArrayLiteral("Tarnwick card number key\n") + sealed;
}

// The row's text: the sealed key, and after a colon the signature over it, both Base64. A row
// made before keys were signed holds the sealed key alone.
struct KeyRow
{
    static constexpr qsizetype kSealedSize = KeyPair::kBits / 8; // what RSA-OAEP with the pair gives

    QByteArray sealed;
    QByteArray signature; // empty in a row made before keys were signed

    // nullopt for a text of any other form (a third part, a line end, anything but Base64, a
    // sealed part of another size than the pair seals).
    static std::optional<KeyRow> Parse(const QString& text)
    {
        const QStringList parts = text.split(QLatin1Char(':'));
        KeyRow row;
        for (qsizetype i = 0; i < parts.size() && parts.size() <= 2; ++i) {
            const auto decoded
                = QByteArray::fromBase64Encoding(parts[i].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded || decoded.decoded.isEmpty())
                break;
            (i == 0 ? row.sealed : row.signature) = decoded.decoded;
        }
        if (row.sealed.size() != kSealedSize || (parts.size() == 2 && row.signature.isEmpty()))
            return std::nullopt;
        return row;
    }
    // A new row for the key, sealed and signed with the pair.
    static QString Made(const QString& privateKey, const QString& passPhrase, const SecretKey& key)
    {
        const QByteArray sealed = KeyPair::sealFor(privateKey, passPhrase,
            QByteArrayView(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size())));
        return Signing(privateKey, passPhrase, sealed);
    }
    // The row of a sealed key, signed.
    static QString Signing(const QString& privateKey, const QString& passPhrase, const QByteArray& sealed)
    {
        return QString::fromLatin1(
            sealed.toBase64() + ':' + KeyPair::sign(privateKey, passPhrase, Signed(sealed)).toBase64());
    }
};

SecretKey FreshKey()
{
    SecretKey key(kKeySize);
    QByteArray fresh = CryptoPrimitives::randomBytes(kKeySize);
    std::copy(fresh.cbegin(), fresh.cend(), key.data());
    fresh.fill('\0');
    return key;
}

// The key the pair unseals; nullopt when what it seals is no key of this size.
std::optional<SecretKey> Unsealed(const QString& privateKey, const QString& passPhrase, const QByteArray& sealed)
{
    QByteArray opened = KeyPair::unseal(privateKey, passPhrase, sealed);
    if (opened.size() != kKeySize) {
        opened.fill('\0');
        return std::nullopt;
    }
    SecretKey key(kKeySize);
    std::copy(opened.cbegin(), opened.cend(), key.data());
    opened.fill('\0');
    return key;
}

const QString kRestore = QStringLiteral(" Restore the Defaults row CardKey from a backup of this database.");

// The key this workstation took for a database, remembered in the operator's own settings, out of
// reach of whoever can write the database: every key made since keys were signed is signed, so
// once a signed key was taken here, an unsigned row or another signed one in its place was put
// there by someone else, and is refused without asking the operator to trust it.
// The database is named as this workstation reaches it (the SQLite file, or the server, port and
// database), never by a text stored in it, which the same person could rewrite to make the
// workstation take the database for one it never opened.
class RememberedKey
{
public:
    explicit RememberedKey(const DbConnection& db)
    {
        if (db.engine() == DbEngine::SQLite) {
            const QFileInfo file(db.location());
            const QString path
                = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
            entry_ = QStringLiteral("SQLite") + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
            shown_ = QStringLiteral("the SQLite database %1").arg(QDir::toNativeSeparators(path));
        } else {
            const QSqlDatabase server = db.database();
            const QString host = server.hostName().isEmpty() ? QStringLiteral("local") : server.hostName().toLower();
            const QString port = QString::number(server.port() > 0 ? server.port() : 5432);
            entry_ = QStringLiteral("PostgreSQL/%1:%2/%3").arg(host, port, server.databaseName());
            shown_ = QStringLiteral("the PostgreSQL database %1 on %2:%3").arg(server.databaseName(), host, port);
        }
        fingerprint_ = Store().value(Key()).toString();
        if (fingerprint_.isEmpty())
            fingerprint_ = Unsaved().value(entry_);
    }

    // The fingerprint of the sealed key: it names the key, whichever signature the row carries.
    static QString Of(const QByteArray& sealed)
    {
        return QStringLiteral("SHA256:")
            + QString::fromLatin1(CryptoPrimitives::sha256(sealed).toBase64(QByteArray::OmitTrailingEquals));
    }
    // Empty while this workstation took no key for the database.
    const QString& Fingerprint() const { return fingerprint_; }
    // Remembers the key in the settings. Where they cannot be written, it is remembered for this run
    // alone, and the operator is told so, and why that matters, once.
    void Remember(const QByteArray& sealed)
    {
        const QString fingerprint = Of(sealed);
        if (fingerprint == fingerprint_)
            return;
        QSettings store = Store();
        store.setValue(Key(), fingerprint);
        store.sync();
        fingerprint_ = fingerprint;
        if (store.status() == QSettings::NoError) {
            Unsaved().remove(entry_);
            return;
        }
        Unsaved().insert(entry_, fingerprint);
        Say(QStringLiteral("The card number key of %1 (%2) could not be remembered in this workstation's settings, "
                           "%3, which cannot be written. Until it is, this workstation forgets the key when the "
                           "program ends, and cannot tell it then from a key that someone who can write the "
                           "database puts in its place. Make the settings file writable: the key is remembered "
                           "the next time a card number is read or stored.")
                .arg(shown_, fingerprint, QDir::toNativeSeparators(store.fileName())));
    }
    // How the operator puts a database aside that was replaced on purpose by one with a key of its own.
    QString ForgetNote() const
    {
        return QStringLiteral(" If %1 was replaced on purpose by another database with a key of its own, remove its "
                              "line under [%2] in this workstation's settings, %3.")
            .arg(shown_, kGroup, QDir::toNativeSeparators(Store().fileName()));
    }

private:
    static inline const QString kGroup = QStringLiteral("CardNumberKeys");
    static QSettings Store() { return UserSettings(); }
    QString Key() const { return kGroup + QLatin1Char('/') + entry_; }
    // The keys this run took that the settings could not keep, by the database's entry.
    static QHash<QString, QString>& Unsaved()
    {
        static QHash<QString, QString> keys;
        return keys;
    }

    QString entry_;
    QString shown_;
    QString fingerprint_;
};

} // namespace

std::shared_ptr<FieldCipher> CardKey::Open(cTWK& twk, Use use, Checked* checked)
{
    DbConnection* db = twk.Connection();
    if (!db)
        return nullptr;
    const QString who = twk.CurrentUser.UserID;
    // The key checked at an earlier store of this run, while the row as stored now is the one it
    // came from: every number stored before was tried then, so only those of later orders are
    // tried now. The row is read in the store's own transaction, so a row made or signed in a
    // transaction that was undone does not count. Where one of those does not open, every number
    // is tried again below, and the refusal said.
    if (use == Use::Write && checked) {
        if (checked->cipher && checked->userID == who) {
            const std::optional<QString> stored = StoredKey(*db, &checked->statements);
            if (!stored)
                return nullptr;
            if (*stored == checked->row) {
                const std::optional<StoredNumbers> since
                    = NumbersUnderAKey(*db, checked->cipher.get(), checked->throughOrder, &checked->statements);
                if (!since)
                    return nullptr;
                if (since->notOpened.isEmpty()) {
                    if (since->last)
                        checked->throughOrder = since->last;
                    return checked->cipher;
                }
            }
        }
        *checked = {};
    }
    const std::optional<QString> processingKey = ProcessingKey(twk);
    if (!processingKey)
        return nullptr;
    const QString privateKey = sDataFolder + QStringLiteral("private.key");
    const auto malformed = [] {
        Say(QStringLiteral("The card number key of this database is malformed: the Defaults row CardKey holds no "
                           "sealed key of this program. No card number is read or stored with it.")
            + kRestore);
        return nullptr;
    };
    RememberedKey remembered(*db);
    try {
        // Set once this run found no row and stored a new key: the row read next is that key, or
        // another operator's made at the same moment, and takes the place of the one remembered.
        bool made = false;
        // Another operator may store the row between this one's look and store: then his is read.
        for (int look = 0; look < 3; ++look) {
            const std::optional<QString> stored = StoredKey(*db);
            if (!stored)
                return nullptr;
            if (stored->isEmpty()) {
                if (use == Use::Read) {
                    Say(QStringLiteral("The card number key of this database is missing, so the card numbers stored "
                                       "under it cannot be read.")
                        + kRestore);
                    return nullptr;
                }
                const std::optional<StoredNumbers> remaining = NumbersUnderAKey(*db, nullptr);
                if (!remaining)
                    return nullptr;
                if (remaining->count > 0) {
                    Say(QStringLiteral(
                            "The card number key of this database is missing, and card numbers stored under "
                            "it remain: a new key would leave them unreadable for good, so none was made and "
                            "the card number was not stored.")
                        + kRestore);
                    return nullptr;
                }
                const QString fresh = KeyRow::Made(privateKey, *processingKey, FreshKey());
                if (const std::function<void()> hook = beforeStoreHook())
                    hook();
                DbError error;
                if (!db->exec(
                        {QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"Description\", \"DValue\", "
                                        "\"WhoStamp\", \"DateStamp\") VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
                            {kRow,
                                QStringLiteral("Card number key of this database, sealed to the processing key pair."),
                                fresh, who, Clock::stamp()}},
                        &error)) {
                    Prompter::current().error(QString(), error.report());
                    return nullptr;
                }
                made = true;
                continue; // the stored row decides: two operators making it at once both take the first
            }
            const std::optional<KeyRow> row = KeyRow::Parse(*stored);
            if (!row)
                return malformed();
            const QString found = RememberedKey::Of(row->sealed);
            const bool remembers = !remembered.Fingerprint().isEmpty();
            if (!row->signature.isEmpty()) {
                if (!KeyPair::verify(privateKey, *processingKey, Signed(row->sealed), row->signature)) {
                    Say(QStringLiteral("The card number key of this database is not signed by the processing key "
                                       "pair: an operator of this service did not make it, or it was altered. No card "
                                       "number is read or stored with it.")
                        + kRestore);
                    return nullptr;
                }
                // Signed by the pair, which signs the key of every database it serves: another
                // database's key put in the place of the one this workstation took here.
                if (remembers && !made && found != remembered.Fingerprint()) {
                    Say(QStringLiteral("The card number key of this database is signed by the processing key pair, but "
                                       "it is not the key this workstation opened in this database before (found %1, "
                                       "remembered %2): someone who can write the database put another key in its "
                                       "place, perhaps that of another database. No card number is read or stored "
                                       "with it.")
                            .arg(found, remembered.Fingerprint())
                        + kRestore + remembered.ForgetNote());
                    return nullptr;
                }
                std::optional<SecretKey> key = Unsealed(privateKey, *processingKey, row->sealed);
                if (!key)
                    return malformed();
                std::shared_ptr<FieldCipher> cipher = std::make_shared<CardKeyCipher>(std::move(*key));
                // Signed, yet perhaps another database's key (the pair signs the keys of every
                // database it serves): a number stored under it where the numbers here do not open
                // would be lost once this database's own key is back.
                if (use == Use::Write) {
                    const std::optional<StoredNumbers> numbers = NumbersUnderAKey(*db, cipher.get());
                    if (!numbers)
                        return nullptr;
                    if (!numbers->notOpened.isEmpty()) {
                        Say(QStringLiteral("The card number key of this database ") + numbers->Unopened()
                            + QStringLiteral(": it is not the key they were stored under, perhaps that of another "
                                             "database. No card number is stored under it, so that none is lost when "
                                             "the right key is back.")
                            + kRestore);
                        return nullptr;
                    }
                    if (checked) {
                        checked->cipher = cipher;
                        checked->userID = who;
                        checked->row = *stored;
                        checked->throughOrder = numbers->last;
                    }
                }
                // The first signed key this workstation meets in the database is remembered, once
                // it opens every number stored under a key: one that leaves some unopened is not
                // this database's, and would make the right one refused once it is back.
                if (found != remembered.Fingerprint()) {
                    // A key opened to store was tried on every number above.
                    const std::optional<StoredNumbers> numbers = use == Use::Write
                        ? std::optional<StoredNumbers>(StoredNumbers {})
                        : NumbersUnderAKey(*db, cipher.get());
                    if (numbers && numbers->notOpened.isEmpty())
                        remembered.Remember(row->sealed);
                }
                return cipher;
            }

            // Every key made since keys were signed is signed: once this workstation took a signed
            // key here, an unsigned one was put in its place by someone who can write the database
            // (perhaps with every stored number rewritten under it, so that it opens them all).
            // Only the key taken here itself, its signature lost with a transaction that was undone
            // after it was signed, is signed again without asking.
            if (remembers && found != remembered.Fingerprint()) {
                Say(QStringLiteral("The card number key of this database is not signed by the processing key pair, but "
                                   "this workstation opened a signed key in this database before (remembered %1): "
                                   "every key made since keys were signed is signed, so someone who can write the "
                                   "database put this one (%2) in its place. It is not signed, and no card number is "
                                   "read or stored with it.")
                        .arg(remembered.Fingerprint(), found)
                    + kRestore + remembered.ForgetNote());
                return nullptr;
            }

            // A key made before keys were signed, on a workstation that took no key in this
            // database (or the one it took). Anyone holding the public half could have sealed it,
            // and stored a number under it besides: it is signed only when it opens every number
            // stored under a key, and only when the operator, told how many that is, confirms it
            // (nothing here tells it from one put in place of a signed key by someone who also
            // rewrote every stored number under it). With no number stored under it, a new key
            // takes its place and nothing is lost.
            std::optional<SecretKey> key = Unsealed(privateKey, *processingKey, row->sealed);
            if (!key)
                return malformed();
            std::shared_ptr<FieldCipher> cipher = std::make_shared<CardKeyCipher>(std::move(*key));
            const std::optional<StoredNumbers> numbers = NumbersUnderAKey(*db, cipher.get());
            if (!numbers)
                return nullptr;
            QString signedRow;
            QString notice;
            if (numbers->count > 0) {
                if (!numbers->notOpened.isEmpty()) {
                    Say(QStringLiteral("The card number key of this database was made before card number keys were "
                                       "signed, and it ")
                        + numbers->Unopened()
                        + QStringLiteral(": it was put in place of theirs. No card number is read or stored with it.")
                        + kRestore);
                    return nullptr;
                }
                const QString count = numbers->count == 1 ? QStringLiteral("the 1 card number")
                                                          : QStringLiteral("all %1 card numbers").arg(numbers->count);
                if (!remembers
                    && !Prompter::current().yesNo(QStringLiteral("Card Number"),
                        QStringLiteral("The card number key of this database was made before card number keys were "
                                       "signed. It opens %1 stored in this database's orders. Sign it with the "
                                       "processing key pair?\r\n\r\nSign it only if the orders hold that many card "
                                       "numbers and this database never had a signed card number key: someone who can "
                                       "write the database can put a key of his own in place of yours and store every "
                                       "number anew under it, so that his key opens them all.")
                            .arg(count),
                        Prompter::DefaultButton::No)) {
                    Say(QStringLiteral("The card number key of this database was not signed, so no card number is read "
                                       "or stored with it. You are asked again the next time a card number is read or "
                                       "stored."));
                    return nullptr;
                }
                signedRow = KeyRow::Signing(privateKey, *processingKey, row->sealed);
                notice = QStringLiteral("The card number key of this database was made before card number keys were "
                                        "signed. It opens %1 stored under it, and is now signed by the processing key "
                                        "pair: from now on a key that the pair did not sign is refused.")
                             .arg(count);
            } else if (use == Use::Write) {
                SecretKey fresh = FreshKey();
                signedRow = KeyRow::Made(privateKey, *processingKey, fresh);
                cipher = std::make_shared<CardKeyCipher>(std::move(fresh));
                notice = QStringLiteral("The card number key of this database was made before card number keys were "
                                        "signed, and no card number was stored under it: a new key, signed by the "
                                        "processing key pair, took its place.");
            } else {
                return nullptr; // nothing is stored under it to read
            }
            if (const std::function<void()> hook = beforeStoreHook())
                hook();
            DbError error;
            int rows = 0;
            if (!db->exec({QStringLiteral("UPDATE \"Defaults\" SET \"DValue\" = ?, \"WhoStamp\" = ?, \"DateStamp\" = ? "
                                          "WHERE \"DefaultID\" = ? AND \"DValue\" = ?"),
                              {signedRow, who, Clock::stamp(), kRow, *stored}},
                    &error, &rows)) {
                Prompter::current().error(QString(), error.report());
                return nullptr;
            }
            if (rows == 0)
                continue; // another operator signed or replaced it meanwhile
            if (const std::optional<KeyRow> signedOne = KeyRow::Parse(signedRow))
                remembered.Remember(signedOne->sealed);
            Prompter::current().info(QStringLiteral("Card Number"), notice);
            return cipher;
        }
        Say(QStringLiteral("The card number key of this database kept changing while it was being opened; try again."));
        return nullptr;
    } catch (const CipherError& e) {
        Say(QStringLiteral("The card number key of this database does not open with your processing key and the "
                           "private key (private.key) of your data folder: ")
            + e.description());
        return nullptr;
    }
}

void CardKey::SetBeforeStoreHook(std::function<void()> hook)
{
    beforeStoreHook() = std::move(hook);
}
