#include "PriorYearFixture.h"
#include "app/FieldCipherKey.h"
#include "app/PasswordVerifier.h"
#include "data/FiledPayees.h"
#include "data/RecipientEncryption.h"
#include "data/SessionFieldCipher.h"
#include "import/PriorYearImport.h"

namespace {

const QString kPriorPassword = QStringLiteral("last year's code");
const QByteArray kPriorSalt(FieldCipherKey::kSaltSize, 'p');
const QByteArray kCurrentSalt(FieldCipherKey::kSaltSize, 'c');

// The recipients and the rows that govern their encryption (EncryptRecipient, EKey, ESalt) end
// consistent with each other: the carried switch decides how the recipients are stored, and the
// session follows the committed rows. A refused code changes nothing, the session included.
class PriorYearEncryption : public PriorYearTest
{
protected:
    void TearDown() override
    {
        RecipientEncryption::CloseSession();
        PriorYearTest::TearDown();
    }
    static void SwitchRows(PriorYearFile& src, const QString& onOff, const QByteArray& salt, const QString& verifier)
    {
        src.exec(QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES ('EncryptRecipient', ?), "
                                "('ESalt', ?), ('EKey', ?)"),
            {onOff, QString::fromLatin1(salt.toBase64()), verifier});
    }
    // A prior year's database whose switch is on and whose recipients are enciphered with its key.
    void EncipheredSource(PriorYearFile& src)
    {
        SwitchRows(src, QStringLiteral("Y"), kPriorSalt, PasswordVerifier::make(kPriorPassword));
        src.company(QStringLiteral("A"), QStringLiteral("2011"));
        src.batch(QStringLiteral("A"), QStringLiteral("1099MISC"));
        src.recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), 1);
        src.recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), 2);
        FieldCipherKey::open(kPriorPassword, kPriorSalt);
        const SessionFieldCipher cipher;
        priorTin_ = cipher.Encrypt(QStringLiteral("123456701"));
        src.exec(QStringLiteral(
                     "UPDATE \"Recipient\" SET \"Encrypted\" = 'Y', \"TaxID\" = ?, \"Name1\" = ?, \"Address1\" = ? "
                     "WHERE \"Seq\" = 1"),
            {priorTin_, cipher.Encrypt(QStringLiteral("Payee 1")), cipher.Encrypt(QStringLiteral("1 Elm St"))});
        src.exec(QStringLiteral(
                     "UPDATE \"Recipient\" SET \"Encrypted\" = 'Y', \"TaxID\" = ?, \"Name1\" = ?, \"Address1\" = ? "
                     "WHERE \"Seq\" = 2"),
            {cipher.Encrypt(QStringLiteral("123456702")), cipher.Encrypt(QStringLiteral("Payee 2")),
                cipher.Encrypt(QStringLiteral("2 Elm St"))});
        FieldCipherKey::close();
    }
    bool Run(const std::optional<QString>& code)
    {
        prompter_.yesNoAnswers.push_back(true);
        prompter_.inputAnswers.push_back(code);
        return PriorYearImport(twk()).ImportPriorYearRecipients();
    }
    // This database's session enciphers under its own key.
    void OpenThisYearsSession()
    {
        ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES "
                                              "('EncryptRecipient', 'Y'), ('ESalt', ?)"),
            {QString::fromLatin1(kCurrentSalt.toBase64())}}));
        twk().LoadDefaults();
        ASSERT_TRUE(RecipientEncryption::OpenSession(QStringLiteral("this year's code")));
    }
    QString Switch(const QString& id)
    {
        return Value("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = ?", {id}).toString();
    }

    QString priorTin_;
};

TEST_P(PriorYearEncryption, EncipheredSourceNeedsItsCodeAndStaysEncipheredUnderItsKey)
{
    PriorYearFile src(defaultSourcePath());
    EncipheredSource(src);
    const QString before = snapshot();

    for (const std::optional<QString>& wrong : {std::optional<QString>(), std::optional<QString>("not the code")}) {
        prompter_.said.clear();
        EXPECT_FALSE(Run(wrong));
        EXPECT_TRUE(prompter_.texts().contains("Invalid Decryption Password. Unable to continue! Please try again."));
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(bEncryptOn);
        EXPECT_EQ(twk().RecipientCipher(), nullptr);
        EXPECT_TRUE(tmpFiles().isEmpty());
    }

    prompter_.said.clear();
    ASSERT_TRUE(Run(kPriorPassword)) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(prompter_.said.filter("input|Enter Encryption Code|").size(), 1);
    // Stored under the prior year's key, which the carried rows describe: the same cipher text.
    EXPECT_EQ(Count("Recipient", "\"Encrypted\" = 'Y'"), 2);
    EXPECT_EQ(Value("SELECT \"TaxID\" FROM \"Recipient\" WHERE \"Seq\" = 0").toString(), priorTin_);
    EXPECT_EQ(Switch("EncryptRecipient"), QStringLiteral("Y"));
    EXPECT_EQ(Switch("ESalt"), QString::fromLatin1(kPriorSalt.toBase64()));
    EXPECT_TRUE(PasswordVerifier::check(kPriorPassword, Switch("EKey")));
    // The session reads them with the carried key, and the program restarts as announced.
    EXPECT_TRUE(bEncryptOn);
    const std::optional<cBatch> loaded
        = twk().GetRecipientItem(QStringLiteral("A"), QStringLiteral("1099MISC"), QStringLiteral("1099MISC_Base"), 1);
    ASSERT_TRUE(loaded && loaded->Recipient);
    EXPECT_EQ(loaded->Recipient->Name1.toUpper(), QStringLiteral("PAYEE 2"));
    EXPECT_EQ(loaded->Recipient->TaxID, QStringLiteral("123456702"));
    EXPECT_TRUE(prompter_.texts().last().startsWith("Your prior year recipient information was encrypted."));
    EXPECT_EQ(desktop_.restarts, 1);
}

TEST_P(PriorYearEncryption, PlainSourceIntoAnEncipheredDatabaseEndsPlain)
{
    OpenThisYearsSession();

    PriorYearFile src(defaultSourcePath());
    src.company(QStringLiteral("A"), QStringLiteral("2011"));
    src.batch(QStringLiteral("A"), QStringLiteral("1099MISC"));
    src.recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), 1);

    ASSERT_TRUE(Run(std::nullopt)) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(prompter_.said.filter("input|").size(), 0);
    // The carried switch is off, so the recipients are stored in the clear and the session no
    // longer enciphers new ones.
    EXPECT_EQ(Count("Recipient", "\"Encrypted\" = 'N' AND \"TaxID\" = '123456701'"), 1);
    EXPECT_EQ(Count("Defaults", "\"DefaultID\" IN ('EncryptRecipient', 'ESalt', 'EKey')"), 0);
    EXPECT_FALSE(bEncryptOn);
    EXPECT_EQ(twk().RecipientCipher(), nullptr);
    EXPECT_EQ(desktop_.restarts, 0);
}

TEST_P(PriorYearEncryption, FailedRunKeepsTheSessionsKey)
{
    PriorYearFile src(defaultSourcePath());
    EncipheredSource(src);
    OpenThisYearsSession();
    const SessionFieldCipher session;
    const QString ours = session.Encrypt(QStringLiteral("123456789"));
    // Fails after the code was accepted and the recipients were written.
    src.exec(QStringLiteral(
        "INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\") VALUES ('A', 'XYZ', 'XYZ_Base')"));
    src.exec(QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\") VALUES ('A', "
                            "'XYZ', 'XYZ_Base', 1)"));
    const QString before = snapshot();
    EXPECT_FALSE(Run(kPriorPassword));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(bEncryptOn);
    EXPECT_EQ(sEncryptPassword, QStringLiteral("this year's code"));
    EXPECT_EQ(session.Encrypt(QStringLiteral("123456789")), ours);
    EXPECT_EQ(desktop_.restarts, 0);
}

// A recipient this database filed under its own key stays, stored again under the carried key so
// that the session opens it; the carried payee it is passes over.
TEST_P(PriorYearEncryption, FiledRecipientsKeptAreStoredUnderTheCarriedKey)
{
    PriorYearFile src(defaultSourcePath());
    EncipheredSource(src);
    OpenThisYearsSession();
    cCompany a = Company(QStringLiteral("A"));
    ASSERT_TRUE(twk().Insert(a, RecordKind::Company, false));
    cBatch filed = Recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), 0);
    filed.Recipient->TaxID = QStringLiteral("123456701");
    filed.Recipient->Name1 = QStringLiteral("Payee 1");
    filed.Recipient->Address1 = QStringLiteral("1 Elm St");
    filed.Recipient->EFileStatus = QStringLiteral("S");
    ASSERT_TRUE(twk().Insert(filed, RecordKind::Recipient, false));
    ASSERT_NE(Value("SELECT \"TaxID\" FROM \"Recipient\" WHERE \"CompanyID\" = 'A'").toString(), priorTin_);
    // What the send recorded of it in the ledger of filed payees goes under the carried key too.
    const FiledPayees::Payee payee
        = FiledPayees::PayeeOf(Value("SELECT \"TaxID\" FROM \"Recipient\" WHERE \"CompanyID\" = 'A'").toString(), true,
            twk().RecipientCipher());
    ASSERT_TRUE(db().exec(FiledPayees::Record({}, {"A", "1099MISC", "1099MISC_Base", 0}, payee, "1001", "TESTER", "")));

    ASSERT_TRUE(Run(kPriorPassword)) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Count("Recipient", "\"CompanyID\" = 'A'"), 2) << "the filed payee 1 and the carried payee 2";
    EXPECT_EQ(Count("Recipient", "\"Encrypted\" = 'Y'"), 2);
    EXPECT_EQ(Value("SELECT \"TaxID\" FROM \"Recipient\" WHERE \"Seq\" = 0").toString(), priorTin_);
    const std::optional<cBatch> kept
        = twk().GetRecipientItem(QStringLiteral("A"), QStringLiteral("1099MISC"), QStringLiteral("1099MISC_Base"), 0);
    ASSERT_TRUE(kept && kept->Recipient);
    EXPECT_EQ(kept->Recipient->Name1, QStringLiteral("Payee 1"));
    EXPECT_EQ(kept->Recipient->EFileStatus, QStringLiteral("S"));
    EXPECT_EQ(prompter_.texts().filter("1 payee was already filed as it stands and was not imported again.").size(), 1);
    EXPECT_EQ(Value("SELECT \"PayeeTIN\" || '|' || \"Encrypted\" FROM \"FiledPayees\"").toString(), priorTin_ + "|Y");
    // The TIN is its digits: their cipher text is the TIN's.
    EXPECT_EQ(Value("SELECT \"PayeeDigits\" FROM \"FiledPayees\"").toString(), priorTin_);
}

INSTANTIATE_TEST_SUITE_P(SQLite, PriorYearEncryption, ::testing::Values(DbEngine::SQLite), TestEngineName);

} // namespace
