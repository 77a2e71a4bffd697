#include "DataFixture.h"
#include "app/AppGlobals.h"
#include "app/FieldCipherKey.h"
#include "data/EncryptionSwitch.h"
#include "data/RecipientEncryption.h"
#include "support/EncryptionOff.h"

#include <QRegularExpression>

namespace {

const QString kKey = QStringLiteral("Key of O'Hara");

// Recipients of two companies whose protected fields hold what tends to break statements and
// codecs, one with nothing to protect at all.
class BulkEncryption : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        StartWithEncryptionOff(twk().CurrentUser);
        for (const char* id : {"ACME", "ZEBRA"}) {
            cCompany c = Company(id);
            ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false));
        }
        const struct
        {
            const char* company;
            int seq;
            QString taxID, name1, name2, address1;
        } rows[] = {
            {"ACME", 1, "123456789", "O'Brien & Sons", "", "1 Elm St"},
            {"ACME", 2, "987654321", "Zoë ''quoted'' Müller", "c/o \"Trust\"", "  padded  "},
            {"ACME", 3, "", "", "", ""},
            {"ZEBRA", 1, "111223333", "Zebra; DROP TABLE x; --", "Name2", "\\back\\slash"},
        };
        for (const auto& r : rows) {
            cBatch b = Recipient(QString::fromLatin1(r.company), QStringLiteral("1099MISC"), r.seq);
            b.Recipient->TaxID = r.taxID;
            b.Recipient->Name1 = r.name1;
            b.Recipient->Name2 = r.name2;
            b.Recipient->Address1 = r.address1;
            ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
        }
    }
    void TearDown() override
    {
        RecipientEncryption::CloseSession();
        DataTest::TearDown();
    }

    // Every recipient's protected fields and marker, in key order, exactly as stored.
    QStringList Stored()
    {
        QStringList out;
        auto q = db().select({QStringLiteral("SELECT \"CompanyID\", \"Seq\", \"TaxID\", \"Name1\", \"Name2\", "
                                             "\"Address1\", \"Encrypted\" FROM \"Recipient\" ORDER BY 1, 2"),
            {}});
        while (q && q->next()) {
            QStringList row;
            for (int i = 0; i < 7; ++i)
                row << (q->value(i).isNull() ? QStringLiteral("<null>") : q->value(i).toString());
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
    // The payee TINs a FIRE run recorded (or the payer's ledger of filed payees holds), each with
    // its marker, sorted.
    QStringList FiledPayees(const char* table = "TWKBatchFilePayees")
    {
        QStringList out;
        auto q
            = db().select({QStringLiteral("SELECT \"PayeeTIN\" || '|' || \"Encrypted\" FROM \"%1\"").arg(table), {}});
        while (q && q->next())
            out << q->value(0).toString();
        out.sort();
        return out;
    }
    QString FiledPayee() { return FiledPayees().value(0); }
    QString StoredDefault(const QString& id)
    {
        return Value(QStringLiteral("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = ?"), {id}).toString();
    }
    void AnswerKey(const QString& first, const QString& second) { prompter_.inputAnswers = {first, second}; }
};

TEST_P(BulkEncryption, OnThenOffGivesBackEveryValueExactly)
{
    // What a FIRE run recorded of a payee it filed goes with the recipients.
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"TWKBatchFiles\" (\"RunID\", \"Kind\", \"BatchID\", \"Seq\", "
                                          "\"State\") VALUES ('r1', 'FIRE', 'FB1', 1, 'D')"),
        {}}));
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"TWKBatchFilePayees\" (\"RunID\", \"OrderID\", \"PayerTIN\", "
                                          "\"PayYear\", \"FormID\", \"PayeeTIN\", \"Account\", \"Encrypted\") VALUES "
                                          "('r1', 101, '123456789', '2012', '1099MISC', '987654321', '', 'N')"),
        {}}));
    // So does the payer's ledger of what it filed: the payee TIN on two rows, another on one.
    for (const auto& [seq, tin] : {std::pair {2, "987654321"}, std::pair {7, "987654321"}, std::pair {1, "123456789"}})
        ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"FiledPayees\" (\"PayerTIN\", \"PayYear\", \"FormID\", "
                                              "\"PayeeTIN\", \"Encrypted\", \"Account\", \"CompanyID\", \"Seq\") "
                                              "VALUES ('', '', '1099MISC', ?, 'N', '', 'ACME', ?)"),
            {QString::fromLatin1(tin), seq}}));
    const QStringList before = Stored();
    AnswerKey(kKey, kKey);
    ASSERT_TRUE(EncryptionSwitch(twk()).SetEncryptionMode(1));
    EXPECT_EQ(prompter_.said.last(), "info||Process Complete!");
    EXPECT_TRUE(bEncryptOn);

    const QStringList enciphered = Stored();
    for (int i : {0, 1, 3}) {
        EXPECT_TRUE(enciphered[i].endsWith("|Y")) << enciphered[i].toStdString();
        EXPECT_FALSE(enciphered[i].contains("O'Brien") || enciphered[i].contains("987654321"));
    }
    EXPECT_EQ(enciphered[2], before[2]) << "a row with nothing to protect keeps its marker";
    EXPECT_TRUE(FiledPayee().endsWith("|Y") && !FiledPayee().contains("987654321")) << FiledPayee().toStdString();
    // Each enciphered TIN of the ledger is the cipher text its recipient holds, as lookups by TIN
    // need.
    const QString acme1 = enciphered[0].section(u'|', 2, 2);
    const QString acme2 = enciphered[1].section(u'|', 2, 2);
    QStringList ledger {acme1 + "|Y", acme2 + "|Y", acme2 + "|Y"};
    ledger.sort();
    EXPECT_EQ(FiledPayees("FiledPayees"), ledger);
    EXPECT_EQ(StoredDefault("EncryptRecipient"), "Y");
    EXPECT_TRUE(StoredDefault("EKey").startsWith("pbkdf2-sha256$"));
    EXPECT_FALSE(StoredDefault("EKey").contains(kKey));
    EXPECT_EQ(QByteArray::fromBase64(StoredDefault("ESalt").toLatin1()).size(), FieldCipherKey::kSaltSize);
    EXPECT_TRUE(twk().SwitchOn("EncryptRecipient"));

    // A later run proves the key against the stored check and reads the rows with it.
    RecipientEncryption::CloseSession();
    EXPECT_FALSE(RecipientEncryption::PasswordMatches("key of o'hara"));
    ASSERT_TRUE(RecipientEncryption::PasswordMatches(kKey));
    ASSERT_TRUE(RecipientEncryption::OpenSession(kKey));
    const std::optional<cBatch> loaded
        = twk().GetRecipientItem("ACME", "1099MISC", cTWK::GetRecipVar("1099MISC", "BatchID"), 2);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Recipient->Name1, QString::fromUtf8("Zoë ''quoted'' Müller"));

    ASSERT_TRUE(EncryptionSwitch(twk()).SetEncryptionMode(0));
    QStringList expected = before;
    for (int i : {0, 1, 3})
        expected[i].replace(QRegularExpression("\\|[^|]*$"), "|N");
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(FiledPayee(), "987654321|N");
    EXPECT_EQ(FiledPayees("FiledPayees"), (QStringList {"123456789|N", "987654321|N", "987654321|N"}));
    EXPECT_EQ(StoredDefault("EncryptRecipient"), "N");
    EXPECT_FALSE(bEncryptOn);
    EXPECT_FALSE(FieldCipherKey::isOpen()) << "the key is not kept once nothing is enciphered";
}

TEST_P(BulkEncryption, AFailingRowChangesNothing)
{
    const bool pg = GetParam() == DbEngine::PostgreSQL;
    const QStringList sql = pg
        ? QStringList {"CREATE FUNCTION \"FailSeq2\"() RETURNS trigger AS $$ BEGIN IF NEW.\"Seq\" "
                       "= 2 THEN RAISE EXCEPTION 'disk full'; END IF; RETURN NEW; END $$ "
                       "LANGUAGE plpgsql",
            "CREATE TRIGGER \"FailSeq2\" BEFORE UPDATE ON \"Recipient\" FOR EACH ROW "
            "EXECUTE FUNCTION \"FailSeq2\"()"}
        : QStringList {"CREATE TRIGGER \"FailSeq2\" BEFORE UPDATE ON \"Recipient\" WHEN "
                       "NEW.\"Seq\" = 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END"};
    for (const QString& s : sql)
        ASSERT_TRUE(db().exec({s, {}}));
    const QStringList before = Stored();
    AnswerKey(kKey, kKey);
    EXPECT_FALSE(EncryptionSwitch(twk()).SetEncryptionMode(1));
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Count("Defaults"), 0);
    EXPECT_TRUE(twk().Defaults.isEmpty());
    EXPECT_FALSE(bEncryptOn);
    EXPECT_FALSE(twk().EncryptOn());
    ASSERT_FALSE(prompter_.said.isEmpty());
    EXPECT_TRUE(prompter_.said.last().startsWith("error|Set Encryption Mode|")) << prompter_.said.last().toStdString();
    EXPECT_TRUE(prompter_.said.last().contains("disk full"));
}

// Deciphering: a row that does not open under the session key is left enciphered and named by its
// key; it does not keep every other recipient enciphered.
TEST_P(BulkEncryption, AnUnreadableRowIsNamedAndTheOthersAreDeciphered)
{
    // So does the payer's ledger of what it filed: the payee TIN on two rows, another on one.
    for (const auto& [seq, tin] : {std::pair {2, "987654321"}, std::pair {7, "987654321"}, std::pair {1, "123456789"}})
        ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"FiledPayees\" (\"PayerTIN\", \"PayYear\", \"FormID\", "
                                              "\"PayeeTIN\", \"Encrypted\", \"Account\", \"CompanyID\", \"Seq\") "
                                              "VALUES ('', '', '1099MISC', ?, 'N', '', 'ACME', ?)"),
            {QString::fromLatin1(tin), seq}}));
    const QStringList before = Stored();
    AnswerKey(kKey, kKey);
    ASSERT_TRUE(EncryptionSwitch(twk()).SetEncryptionMode(1));
    ASSERT_TRUE(
        db().exec({"UPDATE \"Recipient\" SET \"Name1\" = 'not a cipher text' WHERE \"CompanyID\" = 'ZEBRA'", {}}));
    const QString damaged = Stored()[3];
    prompter_.said.clear();
    ASSERT_TRUE(EncryptionSwitch(twk()).SetEncryptionMode(0));
    const QStringList after = Stored();
    EXPECT_EQ(after.mid(0, 3), before.mid(0, 3));
    EXPECT_EQ(after[3], damaged) << "the unreadable row stays as it was, marked enciphered";
    EXPECT_EQ(StoredDefault("EncryptRecipient"), "N");
    ASSERT_EQ(prompter_.said.size(), 2);
    EXPECT_TRUE(prompter_.said[0].startsWith("warning|Set Encryption Mode|1 recipient(s) could not be deciphered"))
        << prompter_.said[0].toStdString();
    EXPECT_TRUE(prompter_.said[0].endsWith("\nZEBRA / 1099MISC / 1099MISC_Base / 1"));
    EXPECT_EQ(prompter_.said[1], "info||Process Complete!");
}

// A second user loaded a recipient while encryption was off and saves it after the switch: the
// switch gave every row it rewrote new stamps, so the save is refused instead of writing a clear
// name into an enciphered row, and turning encryption off later still reads every row.
TEST_P(BulkEncryption, ASaveLoadedBeforeTheSwitchIsRefused)
{
    const QString base = cTWK::GetRecipVar("1099MISC", "BatchID");
    std::optional<cBatch> loaded = twk().GetRecipientItem("ACME", "1099MISC", base, 1);
    ASSERT_TRUE(loaded);
    cBatch edited = loaded->Clone();
    edited.Recipient->Name1 = "Edited Elsewhere";

    auto mine = database().connection();
    twk().SetConnection(database().openAnother());
    AnswerKey(kKey, kKey);
    ASSERT_TRUE(EncryptionSwitch(twk()).SetEncryptionMode(1));
    const QString switched = Stored()[0];

    // The other session still has no key: it knows nothing of the switch.
    twk().SetConnection(mine);
    twk().SetFieldCipher(nullptr);
    EXPECT_FALSE(twk().CompareAndUpdate(*loaded, edited, RecordKind::Recipient, false));
    EXPECT_EQ(prompter_.texts().last(), cTWK::ChangedByOtherMessage("TESTER", "2013-01-15 10:30:00"));
    EXPECT_EQ(Stored()[0], switched);

    ASSERT_TRUE(RecipientEncryption::OpenSession(kKey));
    ASSERT_TRUE(EncryptionSwitch(twk()).SetEncryptionMode(0));
    EXPECT_TRUE(Stored()[0].contains("|O'Brien & Sons|")) << Stored()[0].toStdString();
}

TEST_P(BulkEncryption, TheKeyIsAskedTwiceAndNeedsTheRight)
{
    const QStringList before = Stored();
    const struct
    {
        std::optional<QString> first, second;
        QString message;
    } refusals[] = {
        {std::nullopt, std::nullopt, "You must enter an encryption key. Please try again."},
        {"   ", "   ", "You must enter an encryption key. Please try again."},
        {kKey, "key of o'hara", "The encryption keys do not match. Please try again."},
        {kKey, std::nullopt, "The encryption keys do not match. Please try again."},
    };
    for (const auto& r : refusals) {
        prompter_.said.clear();
        prompter_.inputAnswers = {r.first, r.second};
        EXPECT_FALSE(EncryptionSwitch(twk()).SetEncryptionMode(1));
        EXPECT_EQ(prompter_.texts().last(), r.message);
    }
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Count("Defaults"), 0);

    twk().CurrentUser.Permissions.clear();
    prompter_.said.clear();
    EXPECT_FALSE(EncryptionSwitch(twk()).SetEncryptionMode(1));
    EXPECT_EQ(prompter_.said,
        QStringList({"warning|Authorization Denied|You are not authorized to adjust default "
                     "values."}));

    // Blanks around the key are not part of it; the same key again leaves its check as it was.
    twk().CurrentUser = cUser::BuiltIn();
    AnswerKey("  " + kKey + " ", kKey);
    ASSERT_TRUE(EncryptionSwitch(twk()).SetEncryptionMode(1));
    const QString check = StoredDefault("EKey");
    EXPECT_TRUE(RecipientEncryption::PasswordMatches(kKey));
    ASSERT_TRUE(EncryptionSwitch(twk()).SetEncryptionMode(0));
    AnswerKey(kKey, kKey);
    ASSERT_TRUE(EncryptionSwitch(twk()).SetEncryptionMode(1));
    EXPECT_EQ(StoredDefault("EKey"), check);
}

INSTANTIATE_TEST_SUITE_P(Engines, BulkEncryption, TestEngines(), TestEngineName);

} // namespace
