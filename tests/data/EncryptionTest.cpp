#include "DataFixture.h"
#include "TestCipher.h"
#include "app/FieldCipherKey.h"
#include "app/PasswordVerifier.h"
#include "data/SessionFieldCipher.h"

namespace {

class Encryption : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        cCompany acme = Company(QStringLiteral("ACME"));
        ASSERT_TRUE(twk().Insert(acme, RecordKind::Company, false));
    }
    std::optional<cBatch> Load(int seq)
    {
        return twk().GetRecipientItem(
            QStringLiteral("ACME"), QStringLiteral("1099MISC"), QStringLiteral("1099MISC_Base"), seq);
    }
    TestCipher cipher_;
};

TEST_P(Encryption, ProtectedFieldsAreStoredEncipheredAndFoundByEqualTin)
{
    FieldCipherKey::open(QStringLiteral("encryption password"), QByteArray(FieldCipherKey::kSaltSize, 's'));
    SessionFieldCipher session;
    twk().SetFieldCipher(&session);
    cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
    ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    EXPECT_EQ(b.Recipient->TaxID, QStringLiteral("123456789"));
    EXPECT_EQ(b.Recipient->Encrypted, QStringLiteral("Y"));

    const QString stored = Value(QStringLiteral("SELECT \"TaxID\" FROM \"Recipient\"")).toString();
    EXPECT_NE(stored, QStringLiteral("123456789"));
    EXPECT_EQ(Count(QStringLiteral("Recipient"), QStringLiteral("\"TaxID\" = ?"), {session.Encrypt("123456789")}), 1);
    EXPECT_EQ(Count(QStringLiteral("Recipient"), QStringLiteral("\"City\" = 'Springfield'")), 1);

    const std::optional<cBatch> loaded = Load(1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Recipient->TaxID, QStringLiteral("123456789"));
    EXPECT_EQ(loaded->Recipient->Name1, QStringLiteral("O'Brien & Sons"));

    // Without the key the write fails and leaves nothing.
    FieldCipherKey::close();
    cBatch second = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 2);
    EXPECT_FALSE(twk().Insert(second, RecordKind::Recipient, false));
    EXPECT_EQ(Count(QStringLiteral("Recipient")), 1);
}

TEST_P(Encryption, LogInChecksTheStoredVerifier)
{
    cUser u;
    u.UserID = QStringLiteral("clerk");
    u.UserPassword = PasswordVerifier::make(QStringLiteral("s3cret"));
    ASSERT_TRUE(twk().Insert(u, RecordKind::User, false));
    EXPECT_NE(Value(QStringLiteral("SELECT \"UserPassword\" FROM \"Users\"")).toString(), QStringLiteral("s3cret"));
    EXPECT_FALSE(twk().LogIn(QStringLiteral("clerk"), QStringLiteral("wrong")));
    EXPECT_FALSE(twk().LogIn(QStringLiteral("nobody"), QString()));
    EXPECT_TRUE(twk().LogIn(QStringLiteral("CLERK"), QStringLiteral("s3cret")));
    EXPECT_EQ(twk().CurrentUser.UserID, QStringLiteral("clerk"));
}

TEST_P(Encryption, ChangingTheStateRewritesAllFourFields)
{
    cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
    b.Recipient->Name2 = QStringLiteral("Attn: Payroll");
    ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));

    twk().SetFieldCipher(&cipher_);
    std::optional<cBatch> cur = Load(1);
    ASSERT_TRUE(cur);
    cBatch edited = cur->Clone();
    edited.Recipient->City = QStringLiteral("Shelbyville");
    edited.Recipient->DateStamp = QStringLiteral("2013-01-20 10:00:00");
    ASSERT_TRUE(twk().CompareAndUpdate(*cur, edited, RecordKind::Recipient, false));
    auto q = db().select({QStringLiteral("SELECT \"TaxID\", \"Name1\", \"Name2\", \"Address1\", \"Encrypted\" FROM "
                                         "\"Recipient\""),
        {}});
    ASSERT_TRUE(q && q->next());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(q->value(i).toString().startsWith(QStringLiteral("enc:"))) << i;
    EXPECT_EQ(q->value(4).toString(), QStringLiteral("Y"));
    q.reset();

    // Without the cipher the row cannot be read: the load fails rather than showing cipher text.
    twk().SetFieldCipher(nullptr);
    EXPECT_FALSE(Load(1));
}

INSTANTIATE_TEST_SUITE_P(Engines, Encryption, TestEngines(), TestEngineName);

} // namespace
