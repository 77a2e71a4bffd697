/*
 * Puts typed credentials through the login gate and the encryption password gate, and checks the
 * outcome, the message shown and the state left behind. That state is the current user and session
 * on the shared cTWK plus the globals holding the passwords, so the fixture clears it around each
 * test. The login tests rely on the user stored in SetUp; the encryption tests store their own
 * verifier and salt rows, since the gate's answer depends on which of them exist.
 */
#include "DataFixture.h"
#include "app/AppGlobals.h"
#include "app/FieldCipherKey.h"
#include "app/PasswordVerifier.h"
#include "data/EncryptPasswordGate.h"
#include "data/FieldCipher.h"
#include "data/LoginGate.h"
#include "data/RecipientEncryption.h"

namespace {

class Login : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        cUser u;
        u.UserID = QStringLiteral("clerk");
        // The row holds a verifier made from the password, not the password itself.
        u.UserPassword = PasswordVerifier::make(QStringLiteral("s3cret pass"));
        u.FirstName = QStringLiteral("Carla");
        ASSERT_TRUE(twk().Insert(u, RecordKind::User, false));
        // Emptied after the insert so that a filled user or password later can only come from an
        // attempt that passed.
        twk().CurrentUser = cUser();
        sLoginPassword.clear();
    }
    void TearDown() override
    {
        // The session is closed while the base fixture is still up, since it lives partly on
        // twk(); the login password is a separate global and is cleared on its own.
        RecipientEncryption::CloseSession();
        sLoginPassword.clear();
        DataTest::TearDown();
    }

    void StoreDefault(const QString& id, const QString& value)
    {
        cDefault d;
        d.DefaultID = id;
        d.DValue = value;
        ASSERT_TRUE(twk().Insert(d, RecordKind::Default, false));
    }
};

// One gate takes every try in turn, as the login window does: each is checked as it comes, the
// right password right after three wrong ones included.
TEST_P(Login, OnlyTheStoredPasswordLetsTheUserIn)
{
    const QString blank
        = QStringLiteral("error|cmdLogin_Click()|UserID and Password cannot be blank! Please try again.");
    const QString invalid = QStringLiteral("error|Authenticate User|Invalid UserID or Password! Please try again");
    struct Case
    {
        QString id, password;
        LoginGate::Outcome outcome;
        QString said;
    };
    // The passing case must stay last: it fills CurrentUser and sLoginPassword, and the loop
    // expects both to be empty after every attempt that does not pass.
    const QList<Case> cases {
        {"", "s3cret pass", LoginGate::Outcome::Blank, blank}, {"clerk", "", LoginGate::Outcome::Blank, blank},
        {"nobody", "s3cret pass", LoginGate::Outcome::Refused, invalid},
        {"clerk", "s3cret pass ", LoginGate::Outcome::Refused, invalid}, // the password is taken as typed
        {"clerk", "S3cret pass", LoginGate::Outcome::Refused, invalid},
        {"  CLERK ", "s3cret pass", LoginGate::Outcome::Passed, ""}, // the ID in any case, blanks around it
    };
    LoginGate gate;
    for (const Case& c : cases) {
        // Without this, messages of earlier attempts would pile up and the comparison below would
        // fail from the second case on.
        prompter_.said.clear();
        EXPECT_EQ(gate.Attempt(c.id, c.password), c.outcome) << c.id.toStdString() << "/" << c.password.toStdString();
        EXPECT_EQ(prompter_.said.join(""), c.said);
        if (c.outcome != LoginGate::Outcome::Passed) {
            EXPECT_TRUE(twk().CurrentUser.UserID.isEmpty());
            EXPECT_TRUE(sLoginPassword.isEmpty());
        }
    }
    // The ID comes from the stored row, not from the typed "  CLERK ".
    EXPECT_EQ(twk().CurrentUser.UserID, QStringLiteral("clerk"));
    EXPECT_EQ(twk().CurrentUser.FirstName, QStringLiteral("Carla"));
    EXPECT_EQ(sLoginPassword, QStringLiteral("s3cret pass")); // opens the processing key later
}

TEST_P(Login, EncryptionPasswordOpensTheSessionTrimmed)
{
    StoreDefault(RecipientEncryption::kKeyRow, PasswordVerifier::make(QStringLiteral("field key")));
    StoreDefault(RecipientEncryption::kSaltRow, QString::fromLatin1(FieldCipherKey::makeSalt().toBase64()));
    EncryptPasswordGate gate;

    // Differs from the stored password only in the hyphen, which is enough to be refused.
    QString typed = QStringLiteral("field-key");
    EXPECT_EQ(gate.Attempt(typed), EncryptPasswordGate::Outcome::Refused);
    EXPECT_EQ(prompter_.said, QStringList({"error||Invalid Decryption Password. Please try again!"}));
    EXPECT_FALSE(twk().EncryptOn());

    // A payee filed while encryption was on, before the ledger kept the digits of his TIN: the
    // password given, his digits are kept too, enciphered.
    ASSERT_TRUE(RecipientEncryption::OpenSession(QStringLiteral("field key")));
    // Both values are enciphered in a session opened with the same password and salt the gate will
    // use, so its cipher can read the first and should produce the second.
    const QString dashed = twk().RecipientCipher()->Encrypt(QStringLiteral("40-0000011"));
    const QString digits = twk().RecipientCipher()->Encrypt(QStringLiteral("400000011"));
    // Closed again so that the session checked below is the one the gate opens.
    RecipientEncryption::CloseSession();
    // PayeeDigits is left out and so starts as null, which marks the row as still to be filled.
    InsertRow(db(), "FiledPayees",
        {{"PayerTIN", "123456789"}, {"PayYear", "2012"}, {"FormID", "1099MISC"}, {"PayeeTIN", dashed},
            {"Encrypted", "Y"}, {"Account", ""}, {"CompanyID", "GONE"}, {"Seq", 0}});

    typed = QStringLiteral("  field key \t");
    // Attempt trims the caller's string in place: the outer blanks and the tab go, the inner blank
    // stays, and typed is "field key" afterwards.
    EXPECT_EQ(gate.Attempt(typed), EncryptPasswordGate::Outcome::Passed);
    auto kept = db().select({QStringLiteral("SELECT \"PayeeDigits\" FROM \"FiledPayees\""), {}});
    ASSERT_TRUE(kept && kept->next());
    // Comparing ciphertexts works only because enciphering the same text under the same key gives
    // the same result.
    EXPECT_EQ(kept->value(0).toString(), digits);
    kept.reset();
    EXPECT_EQ(typed, QStringLiteral("field key"));
    EXPECT_EQ(sEncryptPassword, QStringLiteral("field key"));
    EXPECT_TRUE(bEncryptOn);
    ASSERT_TRUE(twk().EncryptOn());
    const QString sealed = twk().RecipientCipher()->Encrypt(QStringLiteral("123456789"));
    EXPECT_NE(sealed, QStringLiteral("123456789"));
    EXPECT_EQ(twk().RecipientCipher()->Decrypt(sealed), QStringLiteral("123456789"));

    RecipientEncryption::CloseSession();
    EXPECT_FALSE(twk().EncryptOn());
    EXPECT_TRUE(sEncryptPassword.isEmpty());
}

TEST_P(Login, EncryptionPasswordNeedsBothStoredRows)
{
    QString typed = QStringLiteral("field key");
    EncryptPasswordGate gate;
    // No verifier stored: no password passes.
    EXPECT_EQ(gate.Attempt(typed), EncryptPasswordGate::Outcome::Refused);

    // A verifier but no salt: the right password cannot open anything, and says so.
    StoreDefault(RecipientEncryption::kKeyRow, PasswordVerifier::make(typed));
    prompter_.said.clear();
    // The same password now matches the verifier, so the outcome moves from Refused to Incomplete,
    // yet without a salt no key can be derived and encryption stays off.
    EXPECT_EQ(gate.Attempt(typed), EncryptPasswordGate::Outcome::Incomplete);
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_FALSE(twk().EncryptOn());
    EXPECT_FALSE(bEncryptOn);
}

INSTANTIATE_TEST_SUITE_P(Engines, Login, TestEngines(), TestEngineName);

} // namespace
