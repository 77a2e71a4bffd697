#include "data/CardKey.h"

#include "app/AppGlobals.h"
#include "app/Cipher.h"
#include "app/CipherError.h"
#include "app/Clock.h"
#include "app/CryptoPrimitives.h"
#include "app/DbConnection.h"
#include "app/KeyPair.h"
#include "app/Prompter.h"
#include "data/FieldCipher.h"
#include "data/UserAdmin.h"
#include "data/cTWK.h"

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

// The sealed key stored in the row: an empty text when there is none; nullopt after a message
// when the row cannot be read.
std::optional<QString> StoredKey(DbConnection& db)
{
    DbError error;
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = ?"), {CardKey::kRow}}, &error);
    if (!q) {
        Prompter::current().error(QString(), error.report());
        return std::nullopt;
    }
    return q->next() ? q->value(0).toString() : QString();
}

} // namespace

std::shared_ptr<FieldCipher> CardKey::Open(cTWK& twk)
{
    DbConnection* db = twk.Connection();
    if (!db)
        return nullptr;
    const std::optional<QString> processingKey = ProcessingKey(twk);
    if (!processingKey)
        return nullptr;
    const QString privateKey = sDataFolder + QStringLiteral("private.key");
    try {
        std::optional<QString> sealed = StoredKey(*db);
        if (!sealed)
            return nullptr;
        if (sealed->isEmpty()) {
            // The first operator to need it makes it. Two at once: the key decides, and the later
            // one takes the other's key.
            QByteArray fresh = CryptoPrimitives::randomBytes(kKeySize);
            const QString made = QString::fromLatin1(KeyPair::sealFor(privateKey, *processingKey, fresh).toBase64());
            fresh.fill('\0');
            if (const std::function<void()> hook = beforeStoreHook())
                hook();
            DbError error;
            if (!db->exec({QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"Description\", \"DValue\", "
                                          "\"WhoStamp\", \"DateStamp\") VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
                              {kRow, QStringLiteral("Card number key of this database, sealed to the processing key pair."),
                                  made, twk.CurrentUser.UserID, Clock::stamp()}},
                    &error)) {
                Prompter::current().error(QString(), error.report());
                return nullptr;
            }
            sealed = StoredKey(*db);
            if (!sealed)
                return nullptr;
        }
        const auto decoded
            = QByteArray::fromBase64Encoding(sealed->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw CipherError(CipherError::NotCipherText, QStringLiteral("The stored card key is not a sealed key."));
        QByteArray opened = KeyPair::unseal(privateKey, *processingKey, decoded.decoded);
        if (opened.size() != kKeySize) {
            opened.fill('\0');
            throw CipherError(CipherError::NotCipherText, QStringLiteral("The stored card key is not a key."));
        }
        SecretKey key(kKeySize);
        std::copy(opened.cbegin(), opened.cend(), key.data());
        opened.fill('\0');
        return std::make_shared<CardKeyCipher>(std::move(key));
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
