#include "OrderIntakeFixture.h"
#include "app/CipherError.h"
#include "app/FieldCipherKey.h"
#include "app/TransactionScope.h"
#include "data/CardKey.h"
#include "data/EncryptionSwitch.h"
#include "data/RecipientEncryption.h"
#include "processing/OrderImport.h"
#include "support/EncryptionOff.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kCard = QStringLiteral("4111111111111111");
const QString kRecipientKey = QStringLiteral("recipient key");

// Card numbers of orders taken in on the operator's workstation, with recipient encryption on or
// off, read again by the operator who took them in and by a second operator on a connection of his
// own, who holds the same processing key sealed under his own login password.
class CardNumberKey : public OrderIntakeTest
{
protected:
    static inline const QString kSecondPassword = QStringLiteral("second operator's password");

    void SetUp() override
    {
        OrderIntakeTest::SetUp();
        StartWithEncryptionOff(twk().CurrentUser);
    }
    void TearDown() override
    {
        RecipientEncryption::CloseSession();
        second_.reset();
        OrderIntakeTest::TearDown();
    }

    // An Excel order carrying a card, taken in through Import Orders.
    void TakeIn(const QString& orderID) { ASSERT_TRUE(TriedToTakeIn(orderID)) << Said().toStdString(); }
    bool TriedToTakeIn(const QString& orderID)
    {
        Serve(orderID, QStringLiteral("EXCEL"),
            Tags(QStringLiteral("ann@example.com"), QStringLiteral("Ann"), QStringLiteral("9.00")),
            ExcelOrderFile(QByteArray("PK\x03\x04 workbook"),
                QStringLiteral("<OriginalFName>payees.xlsx</OriginalFName><CCNumber>") + kCard
                    + QStringLiteral("</CCNumber><ExpDate>12/14</ExpDate>")));
        return ImportPendingOrder(orderID, QStringLiteral("EXCEL"), QStringLiteral("8.00"), QString());
    }
    void SwitchRecipientEncryption(bool on)
    {
        if (on)
            prompter_.inputAnswers = {kRecipientKey, kRecipientKey};
        ASSERT_TRUE(EncryptionSwitch(twk()).SetEncryptionMode(on ? 1 : 0)) << Said().toStdString();
        ASSERT_EQ(twk().EncryptOn(), on);
    }
    QString StoredCard(const QString& orderID)
    {
        return Value(
            QStringLiteral("SELECT \"CCNumber\" FROM \"TWKOrders\" WHERE \"OrderID\" = ?"), {orderID.toLongLong()})
            .toString();
    }
    QString OpenedCard(const QString& orderID)
    {
        const std::optional<cTWKOrders> order = twk().GetTWKOrder(orderID);
        EXPECT_TRUE(order) << twk().LastError().message().toStdString() << Said().toStdString();
        return order ? order->CCNumber : QString();
    }
    // The second operator: his processing-key row, then the program on a connection of his own
    // with him logged in.
    void SecondOperatorLogsIn()
    {
        ASSERT_TRUE(DefaultSwitches::Store(UserAdmin::ProcessingKeyID(QStringLiteral("OPER2")),
            EncryptWithKey(kProcessingKey, kSecondPassword), QStringLiteral("Key"), false));
        second_ = database().openAnother();
        ASSERT_TRUE(second_);
        twk().SetConnection(second_);
        twk().CurrentUser.UserID = QStringLiteral("OPER2");
        sLoginPassword = kSecondPassword;
    }

    // The card key row as stored, and stored anew by someone who can write the database.
    QString KeyRow()
    {
        return Value(QStringLiteral("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = ?"), {CardKey::kRow})
            .toString();
    }
    void PutKeyRow(const QString& text)
    {
        ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Defaults\" WHERE \"DefaultID\" = ?"), {CardKey::kRow}}));
        if (!text.isEmpty()) {
            ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES (?, ?)"),
                {CardKey::kRow, text}}));
        }
        twk().SetConnection(database().connection()); // the key opened before is not kept
    }
    // A key of an outsider's choosing, sealed with the public half of the pair (which customers
    // hold), as a row of the form keys had before they were signed.
    static QString OutsidersKeyRow(const QByteArray& key)
    {
        return QString::fromLatin1(KeyPair::seal(sDataFolder + QStringLiteral("public.key"), key).toBase64());
    }
    static SecretKey KeyOf(const QByteArray& bytes)
    {
        SecretKey key(std::size_t(bytes.size()));
        std::copy(bytes.cbegin(), bytes.cend(), key.data());
        return key;
    }
    // A row the pair signed for another database it serves.
    static QString AnotherDatabasesRow()
    {
        const QByteArray sealed = KeyPair::seal(sDataFolder + QStringLiteral("public.key"), QByteArray(64, 'a'));
        return QString::fromLatin1(sealed.toBase64() + ':'
            + KeyPair::sign(sDataFolder + QStringLiteral("private.key"), kProcessingKey,
                QByteArrayLiteral("Tarnwick card number key\n") + sealed)
                  .toBase64());
    }
    // The key a row seals, as the pair unseals it.
    static QByteArray KeyIn(const QString& row)
    {
        return KeyPair::unseal(sDataFolder + QStringLiteral("private.key"), kProcessingKey,
            QByteArray::fromBase64(row.section(QLatin1Char(':'), 0, 0).toLatin1()));
    }
    // An order that someone who can write the database stores directly, its number under his key
    // (or another program on a connection of its own).
    void PutOrderUnder(int orderID, const QByteArray& key, const QString& card, DbConnection* connection = nullptr)
    {
        InsertRow(connection ? *connection : db(), QStringLiteral("TWKOrders"),
            {{QStringLiteral("OrderID"), orderID}, {QStringLiteral("OrderType"), QStringLiteral("EXCEL")},
                {QStringLiteral("CCNumber"), EncryptWithDataKey(card, KeyOf(key))}});
    }
    static cTWKOrders CardOrder(const char* id, const QString& card)
    {
        cTWKOrders o;
        o.OrderID = QLatin1String(id);
        o.OrderType = QStringLiteral("EXCEL");
        o.CCNumber = card;
        return o;
    }
    qsizetype CardWarnings() const { return prompter_.said.filter(QStringLiteral("warning|Card Number|")).size(); }
    // Any question put to the operator fails the test.
    void FailIfAsked()
    {
        prompter_.onSaid = [](const QString& line) {
            if (line.startsWith(QLatin1String("yesno|")))
                ADD_FAILURE() << "asked: " << line.toStdString();
            return false;
        };
    }

    // The program runs on another workstation while the object lives: the operator's settings there
    // remember no card number key yet.
    class AnotherWorkstation
    {
    public:
        AnotherWorkstation() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path()); }
        ~AnotherWorkstation()
        {
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        }
        AnotherWorkstation(const AnotherWorkstation&) = delete;
        AnotherWorkstation& operator=(const AnotherWorkstation&) = delete;

    private:
        QTemporaryDir settings_;
    };

    std::shared_ptr<DbConnection> second_;
};

// Recipient encryption off: the order is taken in, its number stored enciphered under the
// database's card key and opened again, by the operator who took it in and by another.
TEST_P(CardNumberKey, TakenInWithRecipientEncryptionOffOpensForEveryOperator)
{
    TakeIn(QStringLiteral("1001"));

    const QString stored = StoredCard(QStringLiteral("1001"));
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("1111"))) << "never in the clear";
    EXPECT_FALSE(Value(QStringLiteral("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = ?"), {CardKey::kRow})
                     .toString()
                     .isEmpty());
    EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard);

    SecondOperatorLogsIn();
    EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard);
    // What he writes, the first operator reads.
    cTWKOrders before = *twk().GetTWKOrder(QStringLiteral("1001"));
    cTWKOrders after = before;
    after.CCNumber = QStringLiteral("5500000000000004");
    ASSERT_TRUE(twk().CompareAndUpdate(before, after, RecordKind::Order, false)) << Said().toStdString();

    twk().SetConnection(database().connection());
    twk().CurrentUser.UserID = QStringLiteral("TESTER");
    sLoginPassword = kLoginPassword;
    EXPECT_EQ(OpenedCard(QStringLiteral("1001")), QStringLiteral("5500000000000004"));
}

// Two operators storing their first card number at the same moment, each on a connection of his
// own: the database has no key yet for either (or one made before keys were signed, with nothing
// under it, which each replaces), and the second stores his between the first's look and store.
// The first then takes the stored key, so both end with one key, and each reads the number the
// other wrote.
TEST_P(CardNumberKey, TwoOperatorsMakingTheKeyAtOnceEndWithOneKey)
{
    const QString secondCard = QStringLiteral("5500000000000004");
    const auto firstOperatorBack = [this] {
        twk().SetConnection(database().connection());
        twk().CurrentUser.UserID = QStringLiteral("TESTER");
        sLoginPassword = kLoginPassword;
    };
    for (const bool unsigned_ : {false, true}) {
        SCOPED_TRACE(unsigned_ ? "a key made before keys were signed" : "no key");
        // A key made before keys were signed is taken only where no signed one was taken before.
        std::optional<AnotherWorkstation> fresh;
        if (unsigned_)
            fresh.emplace();
        ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"TWKOrders\""), {}}));
        PutKeyRow(unsigned_ ? OutsidersKeyRow(QByteArray(64, 'k')) : QString());
        bool secondStored = false;
        CardKey::SetBeforeStoreHook([&] {
            CardKey::SetBeforeStoreHook({});
            SecondOperatorLogsIn();
            cTWKOrders his = CardOrder("1002", secondCard);
            secondStored = twk().Insert(his, RecordKind::Order, false);
            firstOperatorBack();
        });
        cTWKOrders mine = CardOrder("1001", kCard);
        const bool firstStored = twk().Insert(mine, RecordKind::Order, false);
        CardKey::SetBeforeStoreHook({});
        ASSERT_TRUE(secondStored) << Said().toStdString();
        ASSERT_TRUE(firstStored) << Said().toStdString();

        EXPECT_EQ(
            Value(QStringLiteral("SELECT COUNT(*) FROM \"Defaults\" WHERE \"DefaultID\" = ?"), {CardKey::kRow}).toInt(),
            1);
        for (int op = 0; op < 2; ++op) {
            if (op == 1)
                SecondOperatorLogsIn();
            EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard) << "operator " << op + 1;
            EXPECT_EQ(OpenedCard(QStringLiteral("1002")), secondCard) << "operator " << op + 1;
        }
        firstOperatorBack();
        EXPECT_EQ(CardWarnings(), 0) << Said().toStdString();
        // The replaced key is told of once, by the operator whose key took its place.
        EXPECT_EQ(prompter_.said.filter(QStringLiteral("took its place")).size(), unsigned_ ? 1 : 0);
        prompter_.said.clear();
    }
}

// The key is made only to store a number, and never while numbers stored under a key remain: a
// database that lost its key row (a prior-year import of an earlier version deleted it) says so on
// reading and on storing, stores nothing, and makes no key that would bury the numbers for good.
// With the row restored, they open again.
TEST_P(CardNumberKey, AMissingKeyIsSaidAndNoNewKeyBuriesTheNumbers)
{
    TakeIn(QStringLiteral("1001"));
    const QString row = KeyRow();
    PutKeyRow(QString());
    prompter_.said.clear();

    EXPECT_FALSE(twk().GetTWKOrder(QStringLiteral("1001")));
    EXPECT_TRUE(
        Said().contains(QStringLiteral("The card number key of this database is missing, so the card numbers "
                                       "stored under it cannot be read. Restore the Defaults row CardKey from a "
                                       "backup of this database.")))
        << Said().toStdString();
    EXPECT_TRUE(KeyRow().isEmpty()) << "a read makes no key";

    cTWKOrders order = CardOrder("1002", QStringLiteral("5500000000000004"));
    EXPECT_FALSE(twk().Insert(order, RecordKind::Order, false));
    EXPECT_TRUE(Said().contains(QStringLiteral("is missing, and card numbers stored under it remain")))
        << Said().toStdString();
    EXPECT_TRUE(KeyRow().isEmpty()) << "nor a write while numbers remain";
    EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 1);

    PutKeyRow(row);
    EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard);
}

// Someone who can write the database and holds only the public half of the pair puts a key of his
// choosing in the row. Whatever form he gives it, no card number is stored under it or read with
// it, and nothing is written; a signature he makes up does not pass either. The workstation took
// the signed key before, so the form of a key made before keys were signed is refused as unsigned.
TEST_P(CardNumberKey, AKeyThePairDidNotSignIsRefused)
{
    TakeIn(QStringLiteral("1001"));
    const QByteArray outsiders(64, 'x');
    const QString unsignedRow = OutsidersKeyRow(outsiders);
    const struct
    {
        const char* what;
        QString row;
        const char* said;
    } cases[] = {
        {"a made-up signature", unsignedRow + QLatin1Char(':') + QString::fromLatin1(QByteArray(384, 's').toBase64()),
            "is not signed by the processing key pair"},
        {"a signature of another row", unsignedRow + QLatin1Char(':') + KeyRow().section(QLatin1Char(':'), 1),
            "is not signed by the processing key pair"},
        {"the form of a key made before keys were signed", unsignedRow,
            "is not signed by the processing key pair, but this workstation opened a signed key in this database "
            "before"},
        // Rows of no form of this program: said to be malformed, not blamed on the operator's keys.
        {"a line end after the signature", KeyRow() + QStringLiteral("\r\n"), "is malformed"},
        {"a third part", KeyRow() + QLatin1Char(':') + KeyRow().section(QLatin1Char(':'), 1), "is malformed"},
        {"no Base64", QStringLiteral("not a key"), "is malformed"},
        {"Base64 of 64 bytes of no sealed key", QString::fromLatin1(QByteArray(64, '\x5a').toBase64()), "is malformed"},
        {"signed, with a sealed part of 64 bytes",
            QString::fromLatin1(QByteArray(64, '\x5a').toBase64()) + QLatin1Char(':')
                + KeyRow().section(QLatin1Char(':'), 1),
            "is malformed"},
    };
    const QString row = KeyRow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutKeyRow(c.row);
        prompter_.said.clear();
        cTWKOrders order = CardOrder("1002", QStringLiteral("5500000000000004"));
        EXPECT_FALSE(twk().Insert(order, RecordKind::Order, false));
        EXPECT_FALSE(twk().GetTWKOrder(QStringLiteral("1001")));
        EXPECT_TRUE(Said().contains(QLatin1String(c.said))) << Said().toStdString();
        EXPECT_FALSE(Said().contains(QStringLiteral("does not open with your processing key"))) << Said().toStdString();
        EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 1);
        EXPECT_EQ(KeyRow(), c.row) << "the row is left for the operator to look at";
    }
    // With nothing stored under a key, on a workstation that took no key in this database, his key
    // is put aside and a new one made: the number stored next does not open with his.
    const AnotherWorkstation fresh;
    ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"TWKOrders\""), {}}));
    PutKeyRow(unsignedRow);
    cTWKOrders order = CardOrder("1002", QStringLiteral("5500000000000004"));
    ASSERT_TRUE(twk().Insert(order, RecordKind::Order, false)) << Said().toStdString();
    EXPECT_NE(KeyRow(), unsignedRow);
    EXPECT_THROW(DecryptWithDataKey(StoredCard(QStringLiteral("1002")), KeyOf(outsiders)), CipherError);
    EXPECT_EQ(OpenedCard(QStringLiteral("1002")), QStringLiteral("5500000000000004"));
    PutKeyRow(row);
}

// A key row made before keys were signed, which opens every number stored under a key, is signed
// on a workstation that took no key in the database only when the operator, told how many it
// opens, says so: refused, nothing is read or changed and he is asked again next time; confirmed,
// it is signed with a notice once, and the numbers open as before.
TEST_P(CardNumberKey, AKeyMadeBeforeSigningIsSignedWhenTheOperatorConfirms)
{
    TakeIn(QStringLiteral("1001"));
    cTWKOrders second = CardOrder("1002", QStringLiteral("5500000000000004"));
    ASSERT_TRUE(twk().Insert(second, RecordKind::Order, false)) << Said().toStdString();
    const QString earlier = KeyRow().section(QLatin1Char(':'), 0, 0);
    PutKeyRow(earlier);
    prompter_.said.clear();
    const AnotherWorkstation fresh;

    prompter_.yesNoAnswers = {false};
    EXPECT_FALSE(twk().GetTWKOrder(QStringLiteral("1001")));
    EXPECT_TRUE(Said().contains(QStringLiteral("It opens all 2 card numbers stored in this database's orders. Sign it "
                                               "with the processing key pair?")))
        << Said().toStdString();
    EXPECT_TRUE(Said().contains(QStringLiteral("was not signed, so no card number is read or stored with it")))
        << Said().toStdString();
    EXPECT_EQ(KeyRow(), earlier);

    prompter_.said.clear();
    prompter_.yesNoAnswers = {true};
    EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard);
    EXPECT_EQ(prompter_.said
                  .filter(QStringLiteral("It opens all 2 card numbers stored under it, and is now signed by "
                                         "the processing key pair"))
                  .size(),
        1)
        << Said().toStdString();
    EXPECT_TRUE(KeyRow().startsWith(earlier + QLatin1Char(':'))) << "the same key, signed";

    SecondOperatorLogsIn();
    EXPECT_EQ(OpenedCard(QStringLiteral("1002")), QStringLiteral("5500000000000004"));
    EXPECT_EQ(prompter_.said.filter(QStringLiteral("is now signed")).size(), 1) << Said().toStdString();
}

// The operator signs a key made before keys were signed in a transaction that is then undone, so
// the row is unsigned again. It is the key this workstation took: it is signed again without a
// question, not refused as one put in place of the signed key.
TEST_P(CardNumberKey, AKeySignedInAnUndoneTransactionIsSignedAgainUnasked)
{
    TakeIn(QStringLiteral("1001"));
    const QString earlier = KeyRow().section(QLatin1Char(':'), 0, 0);
    PutKeyRow(earlier);
    const AnotherWorkstation fresh;
    prompter_.yesNoAnswers = {true};
    {
        TransactionScope tx(db());
        EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard);
    }
    ASSERT_EQ(KeyRow(), earlier);
    PutKeyRow(earlier);
    prompter_.said.clear();
    FailIfAsked();

    EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard);
    EXPECT_EQ(prompter_.said.filter(QStringLiteral("is now signed")).size(), 1) << Said().toStdString();
    EXPECT_TRUE(KeyRow().startsWith(earlier + QLatin1Char(':'))) << "the same key, signed";
}

// Someone who can write the database, holding only the public half of the pair, enciphers every
// stored card number anew under a key of his own and puts that key, sealed, in the row in the form
// keys had before they were signed: it opens every number. The workstation took the signed key
// before, so nobody is asked to sign his: it is refused unasked, naming what was found, and no
// number is read or stored with it.
TEST_P(CardNumberKey, AKeyPutInPlaceOfTheSignedOneWithEveryNumberRewrittenIsRefusedUnasked)
{
    TakeIn(QStringLiteral("1001"));
    TakeIn(QStringLiteral("1002"));
    const QByteArray outsiders(64, 'x');
    for (const char* id : {"1001", "1002"}) {
        ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"CCNumber\" = ? WHERE \"OrderID\" = ?"),
            {EncryptWithDataKey(QStringLiteral("4000000000000002"), KeyOf(outsiders)),
                QString::fromLatin1(id).toLongLong()}}));
    }
    const QString his = OutsidersKeyRow(outsiders);
    PutKeyRow(his);
    prompter_.said.clear();
    prompter_.yesNoAnswers = {true, true};
    FailIfAsked();

    EXPECT_FALSE(twk().GetTWKOrder(QStringLiteral("1001")));
    cTWKOrders order = CardOrder("1003", QStringLiteral("5500000000000004"));
    EXPECT_FALSE(twk().Insert(order, RecordKind::Order, false));
    const QString said
        = QStringLiteral("The card number key of this database is not signed by the processing key pair, "
                         "but this workstation opened a signed key in this database before (remembered "
                         "SHA256:");
    EXPECT_EQ(prompter_.said.filter(said).size(), 2) << Said().toStdString();
    EXPECT_TRUE(Said().contains(QStringLiteral("so someone who can write the database put this one (SHA256:")))
        << Said().toStdString();
    EXPECT_EQ(KeyRow(), his) << "not signed";
    EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 2);
    EXPECT_EQ(
        DecryptWithDataKey(StoredCard(QStringLiteral("1002")), KeyOf(outsiders)), QStringLiteral("4000000000000002"))
        << "nothing rewritten";
}

// Someone who can write the database, holding only the public half of the pair, seals a key of his
// own as a row of the form keys had before they were signed, and stores one order with a number
// under it that comes before every real one. His key opens his number but not theirs: also on a
// workstation that took no key in the database, it is refused as put in their place, nobody is
// asked to sign it, and no number is stored under it.
TEST_P(CardNumberKey, AnOutsidersUnsignedKeyIsNotSignedForTheNumberHeStored)
{
    TakeIn(QStringLiteral("1001"));
    const QString row = KeyRow();
    const QByteArray outsiders(64, 'x');
    const QString his = OutsidersKeyRow(outsiders);
    PutOrderUnder(1, outsiders, QStringLiteral("4000000000000002"));
    PutKeyRow(his);
    prompter_.said.clear();
    const AnotherWorkstation fresh;
    prompter_.yesNoAnswers = {true, true, true};

    EXPECT_FALSE(twk().GetTWKOrder(QStringLiteral("1")));
    cTWKOrders order = CardOrder("1002", QStringLiteral("5500000000000004"));
    EXPECT_FALSE(twk().Insert(order, RecordKind::Order, false));
    EXPECT_TRUE(Said().contains(QStringLiteral("does not open 1 of the 2 card numbers stored under a key (order 1001): "
                                               "it was put in place of theirs")))
        << Said().toStdString();
    EXPECT_FALSE(Said().contains(QStringLiteral("Sign it"))) << Said().toStdString();
    EXPECT_EQ(prompter_.yesNoAnswers.size(), 3U) << "no question was asked";
    EXPECT_EQ(KeyRow(), his) << "not signed";
    EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 2);

    PutKeyRow(row);
    EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard);
}

// A row the pair signed for another database it serves, put in this one's place: it verifies, but
// it is not this database's key. The workstation that took this database's key refuses it unasked,
// naming both keys and how to put a database replaced on purpose aside, and reads nothing with it.
// One that took no key here opens it to read, but it does not open the numbers stored here: no
// number is stored under it, and it is not remembered. With this database's row back, every number
// opens and is stored again, on both.
TEST_P(CardNumberKey, AnotherDatabasesSignedKeyStoresNothing)
{
    TakeIn(QStringLiteral("1001"));
    const QString row = KeyRow();
    const QString theirs = AnotherDatabasesRow();
    FailIfAsked();
    for (const bool took : {true, false}) {
        SCOPED_TRACE(took ? "the workstation that took the key" : "a workstation that took none");
        std::optional<AnotherWorkstation> fresh;
        if (!took)
            fresh.emplace();
        PutKeyRow(theirs);
        prompter_.said.clear();

        const std::optional<cTWKOrders> read = twk().GetTWKOrder(QStringLiteral("1001"));
        EXPECT_FALSE(read) << "its number does not open, or the key is refused";
        cTWKOrders order = CardOrder("1002", QStringLiteral("5500000000000004"));
        EXPECT_FALSE(twk().Insert(order, RecordKind::Order, false));
        if (took) {
            EXPECT_EQ(prompter_.said
                          .filter(QStringLiteral("The card number key of this database is signed by the "
                                                 "processing key pair, but it is not the key this "
                                                 "workstation opened in this database before (found SHA256:"))
                          .size(),
                2)
                << Said().toStdString();
            EXPECT_TRUE(Said().contains(
                QStringLiteral("If the %1 database")
                    .arg(GetParam() == DbEngine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"))))
                << Said().toStdString();
            EXPECT_TRUE(Said().contains(QStringLiteral("under [CardNumberKeys] in this workstation's settings")))
                << Said().toStdString();
        } else {
            EXPECT_TRUE(
                Said().contains(QStringLiteral("The card number key of this database does not open 1 of the 1 "
                                               "card numbers stored under a key (order 1001): it is not the key "
                                               "they were stored under")))
                << Said().toStdString();
        }
        EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 1);
        EXPECT_EQ(KeyRow(), theirs);

        PutKeyRow(row);
        prompter_.said.clear();
        EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard);
        ASSERT_TRUE(twk().Insert(order, RecordKind::Order, false)) << Said().toStdString();
        EXPECT_EQ(OpenedCard(QStringLiteral("1002")), QStringLiteral("5500000000000004"));
        EXPECT_EQ(CardWarnings(), 0) << Said().toStdString();
        ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"TWKOrders\" WHERE \"OrderID\" = ?"), {1002}}));
    }
}

// Two workstations on one database, each operator on a connection of his own. The second never
// opened the database: the first signed key he meets is taken and remembered without a word. From
// then on both refuse, unasked, a key put in its place with every number rewritten under it.
TEST_P(CardNumberKey, AWorkstationRemembersTheFirstSignedKeyItMeets)
{
    TakeIn(QStringLiteral("1001"));
    FailIfAsked();
    {
        const AnotherWorkstation second;
        SecondOperatorLogsIn();
        prompter_.said.clear();
        EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard);
        EXPECT_TRUE(prompter_.said.isEmpty()) << Said().toStdString();

        const QByteArray outsiders(64, 'x');
        ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"CCNumber\" = ?"),
            {EncryptWithDataKey(QStringLiteral("4000000000000002"), KeyOf(outsiders))}}));
        ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Defaults\" SET \"DValue\" = ? WHERE \"DefaultID\" = ?"),
            {OutsidersKeyRow(outsiders), CardKey::kRow}}));
        twk().SetConnection(second_); // his next run
        prompter_.yesNoAnswers = {true, true};
        EXPECT_FALSE(twk().GetTWKOrder(QStringLiteral("1001")));
        EXPECT_TRUE(Said().contains(QStringLiteral("but this workstation opened a signed key in this database before")))
            << Said().toStdString();
    }
    twk().SetConnection(database().connection());
    twk().CurrentUser.UserID = QStringLiteral("TESTER");
    sLoginPassword = kLoginPassword;
    prompter_.said.clear();
    EXPECT_FALSE(twk().GetTWKOrder(QStringLiteral("1001")));
    EXPECT_TRUE(Said().contains(QStringLiteral("but this workstation opened a signed key in this database before")))
        << Said().toStdString();
}

// A workstation whose settings cannot be written (a file stands where their folder would be): the
// key it takes is used all the same, and the operator is told, once, that it is not remembered past
// this run and where the settings are.
TEST_P(CardNumberKey, AKeyThatCannotBeRememberedIsSaid)
{
    QTemporaryDir settings;
    QFile blocker(settings.filePath(QStringLiteral("settings")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker.fileName());
    const auto restore = qScopeGuard([] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    });
    prompter_.said.clear();
    TakeIn(QStringLiteral("1001"));
    EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard);
    ASSERT_EQ(CardWarnings(), 1) << Said().toStdString();
    EXPECT_TRUE(Said().contains(
        QStringLiteral("could not be remembered in this workstation's settings, %1, which "
                       "cannot be written")
            .arg(QDir::toNativeSeparators(blocker.fileName() + QStringLiteral("/Tarnwick/Tarnwick.conf")))))
        << Said().toStdString();

    // For the rest of the run the key is known: one put in its place, every number rewritten under
    // it, is refused unasked.
    const QByteArray outsiders(64, 'x');
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"CCNumber\" = ?"),
        {EncryptWithDataKey(QStringLiteral("4000000000000002"), KeyOf(outsiders))}}));
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Defaults\" SET \"DValue\" = ? WHERE \"DefaultID\" = ?"),
        {OutsidersKeyRow(outsiders), CardKey::kRow}}));
    twk().SetConnection(database().connection());
    FailIfAsked();
    EXPECT_FALSE(twk().GetTWKOrder(QStringLiteral("1001")));
    EXPECT_TRUE(Said().contains(QStringLiteral("but this workstation opened a signed key in this database before")))
        << Said().toStdString();
}

// One run storing number after number, each in a transaction of its own, while another connection
// writes the database between the stores. Numbers stored there under the database's key are taken;
// a row put in place of the database's, and a number stored since that the key does not open, are
// refused at the next store as at the first one of the run, named; with the row back, stores go on.
TEST_P(CardNumberKey, EveryStoreOfARunIsCheckedAgainstTheRowAndTheNumbersStoredSince)
{
    TakeIn(QStringLiteral("1001"));
    const QString row = KeyRow();
    const std::shared_ptr<DbConnection> other = database().openAnother();
    ASSERT_TRUE(other);
    const auto putRow = [&](const QString& text) {
        ASSERT_TRUE(other->exec(
            {QStringLiteral("UPDATE \"Defaults\" SET \"DValue\" = ? WHERE \"DefaultID\" = ?"), {text, CardKey::kRow}}));
    };
    const auto refused = [&](const char* what, const QString& said) {
        SCOPED_TRACE(what);
        prompter_.said.clear();
        const int orders = Count(QStringLiteral("TWKOrders"));
        EXPECT_FALSE(TriedToTakeIn(QStringLiteral("1101")));
        EXPECT_TRUE(Said().contains(said)) << Said().toStdString();
        cTWKOrders order = CardOrder("1102", kCard);
        EXPECT_FALSE(twk().Insert(order, RecordKind::Order, false));
        EXPECT_EQ(prompter_.said.filter(said).size(), 2) << Said().toStdString();
        EXPECT_EQ(Count(QStringLiteral("TWKOrders")), orders);
    };

    for (const int id : {1002, 1003})
        PutOrderUnder(id, KeyIn(row), QStringLiteral("5500000000000004"), other.get());
    TakeIn(QStringLiteral("1004"));
    cTWKOrders order = CardOrder("1005", kCard);
    ASSERT_TRUE(twk().Insert(order, RecordKind::Order, false)) << Said().toStdString();
    EXPECT_EQ(CardWarnings(), 0) << Said().toStdString();

    putRow(AnotherDatabasesRow());
    refused("another database's row",
        QStringLiteral("The card number key of this database is signed by the "
                       "processing key pair, but it is not the key this workstation "
                       "opened in this database before"));
    putRow(row);
    TakeIn(QStringLiteral("1006"));

    PutOrderUnder(1007, QByteArray(64, 'x'), QStringLiteral("4000000000000002"), other.get());
    refused("a number stored since under another key",
        QStringLiteral("does not open 1 of the 7 card numbers stored under a key (order 1007)"));

    EXPECT_EQ(OpenedCard(QStringLiteral("1002")), QStringLiteral("5500000000000004"));
    EXPECT_EQ(OpenedCard(QStringLiteral("1006")), kCard);
}

// A key made in a transaction that is then undone goes with it: the next store of the run makes the
// key again, and its number opens with the key stored.
TEST_P(CardNumberKey, AKeyMadeInAnUndoneTransactionIsNotKept)
{
    {
        TransactionScope tx(db());
        cTWKOrders order = CardOrder("1001", kCard);
        ASSERT_TRUE(twk().Insert(order, RecordKind::Order, false)) << Said().toStdString();
    }
    ASSERT_TRUE(KeyRow().isEmpty());
    cTWKOrders order = CardOrder("1002", kCard);
    ASSERT_TRUE(twk().Insert(order, RecordKind::Order, false)) << Said().toStdString();
    twk().SetConnection(database().connection()); // a new run opens the row as stored
    EXPECT_EQ(OpenedCard(QStringLiteral("1002")), kCard);
}

// Recipient encryption on when the order comes in: switching it off leaves the number readable.
TEST_P(CardNumberKey, TakenInWithRecipientEncryptionOnOpensAfterItIsSwitchedOff)
{
    SwitchRecipientEncryption(true);
    TakeIn(QStringLiteral("1001"));
    EXPECT_FALSE(StoredCard(QStringLiteral("1001")).contains(QStringLiteral("1111")));
    EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard);

    SwitchRecipientEncryption(false);
    EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard);
    SecondOperatorLogsIn();
    EXPECT_EQ(OpenedCard(QStringLiteral("1001")), kCard);
}

// Numbers stored under the recipient cipher, before card numbers had a key of their own: one in a
// database made then.
class CardNumberKeyEarlierRows : public CardNumberKey
{
protected:
    void SetUp() override
    {
        CardNumberKey::SetUp();
        SwitchRecipientEncryption(true);
        earlier = EncryptField(kCard);
        for (const int id : {1001, 1002})
            InsertRow(db(), QStringLiteral("TWKOrders"),
                {{QStringLiteral("OrderID"), id}, {QStringLiteral("OrderType"), QStringLiteral("EXCEL")},
                    {QStringLiteral("CCNumber"), earlier}});
    }
    QString earlier; // the number as the recipient cipher stores it
};

// They open while recipient encryption is on, and move to the card key with the row's next write
// or when the operator switches recipient encryption off.
TEST_P(CardNumberKeyEarlierRows, MoveToTheCardKeyWhenWrittenOrWhenEncryptionGoesOff)
{
    cTWKOrders before = *twk().GetTWKOrder(QStringLiteral("1001"));
    EXPECT_EQ(before.CCNumber, kCard);

    // The stamps alone write nothing, so the number stays where it is.
    cTWKOrders stamped = before;
    stamped.WhoStamp = QStringLiteral("OPER9");
    ASSERT_TRUE(twk().CompareAndUpdate(before, stamped, RecordKind::Order, false));
    EXPECT_EQ(StoredCard(QStringLiteral("1001")), earlier);

    cTWKOrders commented = before;
    commented.InternalComment = QStringLiteral("called the customer");
    ASSERT_TRUE(twk().CompareAndUpdate(before, commented, RecordKind::Order, false)) << Said().toStdString();
    EXPECT_NE(StoredCard(QStringLiteral("1001")), earlier);
    EXPECT_EQ(StoredCard(QStringLiteral("1002")), earlier);

    SwitchRecipientEncryption(false);
    EXPECT_FALSE(Said().contains(QStringLiteral("keep a card number"))) << Said().toStdString();
    SecondOperatorLogsIn();
    for (const char* id : {"1001", "1002"})
        EXPECT_EQ(OpenedCard(QLatin1String(id)), kCard) << id;
}

// Switched off by a user without a processing key: the numbers stay under the recipient cipher,
// named, and are refused by name until encryption is on again with the same password.
TEST_P(CardNumberKeyEarlierRows, StayNamedWhenTheSwitchCannotMoveThem)
{
    sLoginPassword.clear();
    SwitchRecipientEncryption(false);
    EXPECT_TRUE(Said().contains(QStringLiteral("2 order(s) keep a card number enciphered with the encryption password, "
                                               "because it could not be moved to the card number key of the database: "
                                               "1001, 1002.")))
        << Said().toStdString();
    EXPECT_EQ(StoredCard(QStringLiteral("1002")), earlier);
    EXPECT_FALSE(twk().GetTWKOrder(QStringLiteral("1002")));
    EXPECT_TRUE(twk().LastError().message().contains(QStringLiteral("switch recipient encryption on")))
        << twk().LastError().message().toStdString();

    SwitchRecipientEncryption(true);
    EXPECT_EQ(OpenedCard(QStringLiteral("1002")), kCard);
}

// Without a processing key the number is neither stored nor shown, and the operator is told why.
TEST_P(CardNumberKey, WithoutAProcessingKeyNothingIsStoredInTheClear)
{
    TakeIn(QStringLiteral("1001"));
    SecondOperatorLogsIn();
    sLoginPassword = QStringLiteral("not his password");
    EXPECT_FALSE(twk().GetTWKOrder(QStringLiteral("1001")));
    EXPECT_TRUE(Said().contains(QStringLiteral("Your processing key does not open with your login password")))
        << Said().toStdString();

    EXPECT_EQ(CardWarnings(), 1) << Said().toStdString();

    // One store: the operator is told once, by the card key, and by no box of the write besides.
    prompter_.said.clear();
    cTWKOrders order = CardOrder("1002", kCard);
    EXPECT_FALSE(twk().Insert(order, RecordKind::Order, false));
    EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 1);
    EXPECT_EQ(prompter_.said.size(), 1) << Said().toStdString();
    EXPECT_EQ(CardWarnings(), 1) << Said().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, CardNumberKey, TestEngines(), TestEngineName);
INSTANTIATE_TEST_SUITE_P(Engines, CardNumberKeyEarlierRows, TestEngines(), TestEngineName);

} // namespace
