// What an order checks of its payees as it sends them, and the hold that keeps two sends of one
// payer from passing that check together.
#include "validation/SendPayeeCheck.h"

#include "app/TransactionScope.h"
#include "data/DataFixture.h"
#include "data/FiledPayees.h"
#include "support/ReversingCipher.h"
#include "validation/FiledRecipients.h"
#include "validation/RecipientSaveChecks.h"
#include "validation/RecipientValidation.h"

namespace {

const QString kForm = QStringLiteral("1099MISC");
const QString kBase = QStringLiteral("1099MISC_Base");

class SendPayees : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        twk().CurrentUser = cUser::BuiltIn();
        // SEND sends; TWIN is the same payer (its TIN written with a dash), OTHER another one,
        // LASTYEAR the same TIN in another filing year, ORDR a service order company.
        for (const auto& [id, tin, year, type] : {std::tuple {"SEND", "043333333", "2012", "LOCAL"},
                 std::tuple {"TWIN", "04-3333333", "2012", "LOCAL"}, std::tuple {"OTHER", "055555555", "2012", "LOCAL"},
                 std::tuple {"LASTYEAR", "043333333", "2011", "LOCAL"},
                 std::tuple {"ORDR", "043333333", "2012", "ORDERP"}}) {
            cCompany c = Company(QString::fromLatin1(id));
            c.TaxID = QString::fromLatin1(tin);
            c.FormYear = QString::fromLatin1(year);
            c.RecordType = QString::fromLatin1(type);
            ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false));
        }
    }
    void TearDown() override
    {
        twk().SetFieldCipher(nullptr);
        DataTest::TearDown();
    }

    // A recipient of the form: filed ("S") or pending ("P"), in the base batch unless it is a
    // correction copy ("G" goes to its own batch).
    void Add(const char* company, int seq, const char* eFile, const char* tin, const char* account = "",
        const char* corrected = "", const char* name = "Payee")
    {
        cBatch b = Recipient(QString::fromLatin1(company), kForm, seq);
        cRecipient& r = *b.Recipient;
        r.EFileStatus = QString::fromLatin1(eFile);
        r.SysValidated = QStringLiteral("Y");
        r.TaxID = QString::fromLatin1(tin);
        r.AccountNum = QString::fromLatin1(account);
        r.CorrectedReturn = QString::fromLatin1(corrected);
        r.Name1 = QString::fromLatin1(name);
        if (QLatin1String(corrected) == "G") {
            b.BatchID = QStringLiteral("1099MISC_CorrectionG");
            r.BatchID = b.BatchID;
        }
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false)) << prompter_.said.join('\n').toStdString();
    }

    // "Seq name -> filed company/seq" of what the check finds among the keys sent.
    QStringList Found(const RecipientKeys& sent, const FieldCipher* cipher = nullptr)
    {
        DbError error;
        const auto refiled = SendPayeeCheck::FiledAlready(db(), cipher, QStringLiteral("SEND"), sent, &error);
        EXPECT_TRUE(refiled) << error.text.toStdString();
        QStringList out;
        for (const SendPayeeCheck::Refiled& r : refiled.value_or(QList<SendPayeeCheck::Refiled>())) {
            EXPECT_EQ(r.CompanyID, "SEND");
            EXPECT_EQ(r.FormID, kForm);
            out << QStringLiteral("%1 %2 -> %3/%4").arg(r.Seq).arg(r.Name1, r.FiledCompanyID).arg(r.FiledSeq)
                    + (r.FiledOrderID.isEmpty() ? QString() : " order " + r.FiledOrderID)
                    + (r.FiledGone ? " gone" : "");
        }
        return out;
    }
    static RecipientKey Sent(int seq, const QString& batch = kBase, const QString& company = QStringLiteral("SEND"))
    {
        return {company, kForm, batch, seq};
    }
    // What the marking of a send records in the ledger of filed payees.
    void Record(const char* company, int seq, const char* order, const FieldCipher* cipher = nullptr)
    {
        const cCompany c = twk().GetCompany(QString::fromLatin1(company)).value_or(cCompany());
        auto q
            = db().select({QStringLiteral("SELECT \"TaxID\", \"Encrypted\" FROM \"Recipient\" WHERE \"CompanyID\" = ? "
                                          "AND \"BatchID\" = ? AND \"Seq\" = ?"),
                {QString::fromLatin1(company), kBase, seq}});
        ASSERT_TRUE(q && q->next());
        const FiledPayees::Payee payee
            = FiledPayees::PayeeOf(q->value(0).toString(), q->value(1).toString() == u"Y", cipher);
        q.reset();
        ASSERT_TRUE(db().exec(FiledPayees::Record(FiledPayees::PayerOf(c.TaxID, c.FormYear, c.RecordType),
            Sent(seq, kBase, QString::fromLatin1(company)), payee, QString::fromLatin1(order), "TESTER",
            "2013-01-20 09:00:00")));
    }
};

// The originals sent are held against what the payer has filed under any of its companies; the
// pending rows not in the file, the correction copies, other payers and other years are not.
TEST_P(SendPayees, AnOriginalOfAPayeeThePayerFiledIsFound)
{
    Add("TWIN", 0, "S", "400000011", "H-1");
    Add("TWIN", 1, "S", "500000022", "");
    Add("SEND", 9, "S", "600000033"); // filed by this company in an earlier order
    Add("OTHER", 0, "S", "700000044");
    Add("LASTYEAR", 0, "S", "800000055");
    Add("ORDR", 0, "S", "900000066");
    Add("TWIN", 2, "P", "910000077"); // pending there too: not filed

    Add("SEND", 0, "P", "400000011", "h-1", "", "Kestrel"); // the account as the file writes it
    Add("SEND", 1, "P", "400000011", "H-2", "", "Kestrel"); // another account: another return
    Add("SEND", 2, "P", "500000022", "Z-9", "", "Gull"); // the filed one has no account number
    Add("SEND", 3, "P", "600000033", "", "", "Tern");
    Add("SEND", 4, "P", "700000044");
    Add("SEND", 5, "P", "800000055");
    Add("SEND", 6, "P", "900000066");
    Add("SEND", 7, "P", "910000077");
    Add("SEND", 8, "P", "500000022", "", "", "Not sent");
    Add("SEND", 10, "P", "400000011", "", "G"); // a correction copy of the payee

    RecipientKeys sent;
    for (int seq : {0, 1, 2, 3, 4, 5, 6, 7})
        sent << Sent(seq);
    sent << Sent(10, QStringLiteral("1099MISC_CorrectionG")) << Sent(0, kBase, QStringLiteral("TWIN"));
    EXPECT_EQ(Found(sent), QStringList({"0 Kestrel -> TWIN/0", "2 Gull -> TWIN/1", "3 Tern -> SEND/9"}));
    EXPECT_EQ(Found({}), QStringList());

    // Enciphered rows are read through the cipher, names too; without it they cannot be.
    const ReversingCipher cipher;
    twk().SetFieldCipher(&cipher);
    Add("TWIN", 20, "S", "123000001");
    Add("SEND", 20, "P", "123000001", "", "", "Osprey");
    EXPECT_EQ(Found({Sent(20)}, &cipher), QStringList({"20 Osprey -> TWIN/20"}));
    DbError error;
    EXPECT_FALSE(SendPayeeCheck::FiledAlready(db(), nullptr, QStringLiteral("SEND"), {Sent(20)}, &error));
    EXPECT_TRUE(error.text.contains("cannot be deciphered")) << error.text.toStdString();
}

// A row a program document put in a correction batch without a copy's mark would be filed as an
// original: it is checked as one, as a row of any other batch is; a copy marked "G" is not.
TEST_P(SendPayees, ARowOfACorrectionBatchWithoutACopysMarkIsCheckedAsAnOriginal)
{
    Add("TWIN", 0, "S", "400000011");
    for (const auto& [batch, seq, mark] : {std::tuple {"1099MISC_CorrectionG", 1, ""},
             std::tuple {"1099MISC_CorrectionG", 2, "G"}, std::tuple {"1099MISC_Extra", 1, ""}}) {
        cBatch b = Recipient(QStringLiteral("SEND"), kForm, seq);
        b.BatchID = b.Recipient->BatchID = QString::fromLatin1(batch);
        b.Recipient->KeyParts();
        b.Recipient->TaxID = QStringLiteral("400000011");
        b.Recipient->Name1 = QStringLiteral("Kestrel");
        b.Recipient->CorrectedReturn = QString::fromLatin1(mark);
        b.Recipient->SysValidated = QStringLiteral("Y");
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false)) << prompter_.said.join('\n').toStdString();
    }
    const RecipientKeys sent {Sent(1, QStringLiteral("1099MISC_CorrectionG")),
        Sent(2, QStringLiteral("1099MISC_CorrectionG")), Sent(1, QStringLiteral("1099MISC_Extra"))};
    EXPECT_EQ(Found(sent), QStringList({"1 Kestrel -> TWIN/0", "1 Kestrel -> TWIN/0"}));
    DbError error;
    const auto refiled = SendPayeeCheck::FiledAlready(db(), nullptr, QStringLiteral("SEND"), sent, &error);
    ASSERT_TRUE(refiled && refiled->size() == 2);
    const QString refusal = SendPayeeCheck::Refusal(*refiled, true);
    EXPECT_TRUE(refusal.contains("Company SEND, 1099-MISC, Seq 1 of batch 1099MISC_CorrectionG, Kestrel: filed as Seq "
                                 "0 of company TWIN\r\nCompany SEND, 1099-MISC, Seq 1 of batch 1099MISC_Extra, "
                                 "Kestrel: filed as Seq 0 of company TWIN\r\n"))
        << refusal.toStdString();
}

// A payee whose filed row was deleted, alone or with its company, is still filed: the payer's
// ledger holds it, and the send, the save of a new original and the validation name it by the
// order it went out with. A new company made under a deleted one's id is not taken for it, and
// another payer's ledger is not the sender's.
TEST_P(SendPayees, APayeeWhoseFiledRowIsGoneIsStillFound)
{
    const ReversingCipher cipher;
    Add("TWIN", 0, "S", "400000011", "H-1");
    twk().SetFieldCipher(&cipher);
    Add("TWIN", 1, "S", "123000001");
    twk().SetFieldCipher(nullptr);
    Add("SEND", 9, "S", "600000033");
    Add("OTHER", 0, "S", "700000044");
    Record("TWIN", 0, "1001");
    Record("TWIN", 1, "1001", &cipher);
    Record("SEND", 9, "1002");
    Record("OTHER", 0, "1003");
    cCompany twin = *twk().GetCompany("TWIN");
    ASSERT_TRUE(twk().Delete(twin, RecordKind::Company, false));
    cBatch tern = *twk().GetRecipientItem("SEND", kForm, kBase, 9);
    ASSERT_TRUE(twk().Delete(tern, RecordKind::Recipient, false));
    ASSERT_TRUE(twk().Insert(twin, RecordKind::Company, false));
    Add("TWIN", 0, "P", "400000011", "H-1");

    twk().SetFieldCipher(&cipher);
    Add("SEND", 0, "P", "400000011", "h-1", "", "Kestrel");
    Add("SEND", 1, "P", "123000001", "", "", "Osprey");
    Add("SEND", 2, "P", "600000033", "", "", "Tern");
    Add("SEND", 3, "P", "700000044");
    Add("SEND", 4, "P", "400000011", "H-2", "", "Kestrel"); // another account: another return
    EXPECT_EQ(Found({Sent(0), Sent(1), Sent(2), Sent(3), Sent(4)}, &cipher),
        QStringList({"0 Kestrel -> TWIN/0 order 1001 gone", "1 Osprey -> TWIN/1 order 1001 gone",
            "2 Tern -> SEND/9 order 1002 gone"}));
    DbError error;
    EXPECT_FALSE(SendPayeeCheck::FiledAlready(db(), nullptr, QStringLiteral("SEND"), {Sent(1)}, &error));
    EXPECT_TRUE(error.text.contains("cannot be deciphered")) << error.text.toStdString();

    const auto refiled = SendPayeeCheck::FiledAlready(db(), &cipher, QStringLiteral("SEND"), {Sent(0)}, &error);
    ASSERT_TRUE(refiled);
    const QString refusal = SendPayeeCheck::Refusal(*refiled, true);
    EXPECT_TRUE(refusal.contains("\r\n\r\nCompany SEND, 1099-MISC, Seq 0, Kestrel: filed with order 1001 as Seq 0 of "
                                 "company TWIN, deleted since\r\n\r\n"))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.endsWith("A filed recipient deleted since can no longer be corrected here. Ask support about "
                                 "the order it went out with."))
        << refusal.toStdString();

    // The save of a new original of the payee, and the validation's finding.
    cBatch osprey = Recipient(QStringLiteral("SEND"), kForm, 5);
    osprey.Recipient->TaxID = QStringLiteral("123000001");
    EXPECT_EQ(RecipientSaveChecks::FiledPayeeLine(db(), &cipher, osprey, &error),
        QString("-This payee (TIN and account number) was already filed by the same payer with order 1001 as Seq 1 "
                "of company TWIN, deleted since: a second original would file it twice. A filed recipient deleted "
                "since can no longer be corrected here.\n"));
    osprey.Recipient->TaxID = QStringLiteral("600000033");
    const auto filed = FiledRecipients::ReadPayee(db(), &cipher, "SEND", kForm, "600000033", &error);
    ASSERT_TRUE(filed);
    const auto match = filed->Find(*osprey.Recipient);
    ASSERT_TRUE(match);
    EXPECT_EQ(RecipientValidation::DuplicateFinding(*match, "SEND"),
        "Duplicate of the payee filed with order 1002 as Seq 9, deleted since (same TIN and account number): a second "
        "original would file this payee twice. Delete this one. A filed recipient deleted since can no longer be "
        "corrected here.");
}

// While one send holds its payer, a send of another company of that payer waits and gives up
// after the lock wait; another payer's send goes on (on the server; SQLite has one write lock for
// the whole file). Once the first send ends, the second holds the payer.
TEST_P(SendPayees, ASendHoldsItsPayerUntilItEnds)
{
    std::shared_ptr<DbConnection> other = database().openAnother();
    ASSERT_TRUE(other && other->setLockWait(200));
    {
        DbError error;
        TransactionScope first(db(), &error);
        ASSERT_TRUE(first.ok() && SendPayeeCheck::HoldPayer(db(), QStringLiteral("SEND"), &error))
            << error.text.toStdString();
        {
            TransactionScope second(*other, &error);
            ASSERT_TRUE(second.ok());
            EXPECT_FALSE(SendPayeeCheck::HoldPayer(*other, QStringLiteral("TWIN"), &error));
            EXPECT_EQ(error.text, DbError::LockWaitText());
        }
        if (GetParam() == DbEngine::PostgreSQL) {
            TransactionScope third(*other, &error);
            EXPECT_TRUE(third.ok() && SendPayeeCheck::HoldPayer(*other, QStringLiteral("OTHER"), &error))
                << error.text.toStdString();
            // A recipient of the payer is still written meanwhile.
            cBatch b = Recipient(QStringLiteral("TWIN"), kForm, 5);
            twk().SetConnection(other);
            EXPECT_TRUE(twk().Insert(b, RecordKind::Recipient, false)) << prompter_.said.join('\n').toStdString();
            twk().SetConnection(database().connection());
        }
    }
    DbError error;
    TransactionScope again(*other, &error);
    EXPECT_TRUE(again.ok() && SendPayeeCheck::HoldPayer(*other, QStringLiteral("TWIN"), &error))
        << error.text.toStdString();
}

// The refusal names each recipient (company, form, Seq with its batch outside the base batch, name)
// and the filed one, the first ten and a count of the rest, and says what to do as the user may do
// it.
TEST(SendPayeeRefusal, NamesTheRecipientsAndAdvisesAsTheUserMay)
{
    const QList<SendPayeeCheck::Refiled> one
        = {{"SEND", "1099MISC", 3, "Kestrel Supply ", "TWIN", 0, {}, false, "1099MISC_Base", "1099MISC_Base"}};
    const QString own = SendPayeeCheck::Refusal(
        {{"SEND", "1099INT", 4, "Tern", "SEND", 1, {}, false, "1099INT_Base", "1099INT_Base"}}, true);
    EXPECT_TRUE(own.contains("\r\n\r\nCompany SEND, 1099-INT, Seq 4, Tern: filed as Seq 1\r\n\r\n"))
        << own.toStdString();
    const QString batches = SendPayeeCheck::Refusal(
        {{"SEND", "1099INT", 4, "Tern", "SEND", 1, "1001", true, "1099INT_Extra", "1099INT_Late"}}, true);
    EXPECT_TRUE(batches.contains("\r\n\r\nCompany SEND, 1099-INT, Seq 4 of batch 1099INT_Extra, Tern: filed with "
                                 "order 1001 as Seq 1 of batch 1099INT_Late, deleted since\r\n\r\n"))
        << batches.toStdString();

    const QString may = SendPayeeCheck::Refusal(one, true);
    EXPECT_TRUE(may.startsWith("Nothing was sent. This recipient of the order is a payee its payer has already filed"))
        << may.toStdString();
    EXPECT_TRUE(may.contains("\r\n\r\nCompany SEND, 1099-MISC, Seq 3, Kestrel Supply: filed as Seq 0 of company TWIN"
                             "\r\n\r\nOn the Manage Recipients screen, delete each recipient listed"))
        << may.toStdString();
    EXPECT_TRUE(may.contains("correct the filed recipient with Mark Corrected")) << may.toStdString();
    EXPECT_FALSE(may.contains("not authorized"));

    const QString mayNot = SendPayeeCheck::Refusal(one, false);
    EXPECT_TRUE(mayNot.contains("You are not authorized to edit recipients: ask a user who may edit recipients to "
                                "delete each recipient listed"))
        << mayNot.toStdString();

    QList<SendPayeeCheck::Refiled> many;
    for (int seq = 0; seq < 13; ++seq)
        many.append({"SEND", "1099MISC", seq, "P" + QString::number(seq), "TWIN", seq, {}, false, {}, {}});
    const QString text = SendPayeeCheck::Refusal(many, true);
    EXPECT_TRUE(text.startsWith("Nothing was sent. These 13 recipients of the order are payees")) << text.toStdString();
    EXPECT_TRUE(text.contains("Seq 9, P9: filed as Seq 9 of company TWIN\r\nand 3 more.\r\n\r\n"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("P10"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SendPayees, TestEngines(), TestEngineName);

} // namespace
