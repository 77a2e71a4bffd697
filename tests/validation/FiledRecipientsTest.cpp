// The one rule by which a recipient is found to be a payee already filed.
#include "validation/FiledRecipients.h"

#include "data/DataFixture.h"
#include "support/ReversingCipher.h"

namespace {

const QString kCo = QStringLiteral("ACME");
const QString kForm = QStringLiteral("1099MISC");

class FiledRecipientsRun : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        twk().CurrentUser = cUser::BuiltIn();
        cCompany c = Company(kCo);
        ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false));
        twk().CurrentCompany = c;
    }
    void TearDown() override
    {
        twk().SetFieldCipher(nullptr);
        DataTest::TearDown();
    }

    // A recipient of the form's base batch as the recipients screen stores it: filed ("S") or
    // pending ("P"), with its TIN, account number and first amount.
    void Add(int seq, const QString& eFile, const QString& tin, const QString& account = {},
        const QString& rents = QStringLiteral("100.00"), const QString& corrected = {}, const QString& form = kForm)
    {
        cBatch b = Recipient(kCo, form, seq);
        cRecipient& r = *b.Recipient;
        r.EFileStatus = eFile;
        r.TaxID = tin;
        r.AccountNum = account;
        r.CorrectedReturn = corrected;
        // The form's first amount (box 1 of the 1099-MISC).
        for (qsizetype i = 0; i < qsizetype(r.IRSForm->Form().fields.size()); ++i)
            if (r.IRSForm->Form().fields[std::size_t(i)].amount) {
                r.IRSForm->SetValue(i, rents);
                break;
            }
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    }

    static cRecipient Candidate(const QString& tin, const QString& account = {})
    {
        cBatch b = Recipient(kCo, kForm, 99);
        cRecipient r = b.Recipient->Clone();
        r.TaxID = tin;
        r.AccountNum = account;
        r.IRSForm->SetField(u"Rents", QStringLiteral("100.00"));
        return r;
    }

    // The filed seq a candidate matches, or -1.
    static int Matched(const FiledRecipients& filed, const cRecipient& r)
    {
        const std::optional<FiledRecipients::Match> m = filed.Find(r);
        return m ? m->seq : -1;
    }

    void FillFiled()
    {
        Add(1, "S", "111111111"); // filed, no account number
        Add(2, "S", "222222222", "X1"); // one payee, two accounts, both filed
        Add(3, "S", "222222222", "X2");
        Add(4, "P", "444444444"); // pending: not filed
        Add(5, "P", "555555555", {}, "100.00", "B-G"); // corrected after filing: filed
        Add(6, "S", "666666666", {}, "100.00", {}, QStringLiteral("1099INT")); // another form
        Add(7, "S", {}); // filed without a TIN: nothing matches it
    }
};

TEST_P(FiledRecipientsRun, SameTinAndAccountNumberWhereBothHaveOne)
{
    FillFiled();
    DbError error;
    const std::optional<FiledRecipients> filed = FiledRecipients::Read(db(), nullptr, kCo, kForm, {}, &error);
    ASSERT_TRUE(filed) << error.text.toStdString();
    EXPECT_EQ(filed->size(), 5) << "the transmitted and the corrected originals of the form";
    const struct
    {
        const char* tin;
        const char* account;
        int seq;
    } cases[] = {
        {"111111111", "", 1},
        {"111111111", "Z9", 1}, // the filed one has no account number
        {"222222222", "X2", 3},
        {"222222222", "X3", -1}, // another account is another return
        {"222222222", "", 2},
        {"444444444", "", -1},
        {"555555555", "", 5},
        {"666666666", "", -1},
        {"", "", -1},
        {"999999999", "", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Matched(*filed, Candidate(c.tin, c.account)), c.seq) << c.tin << "/" << c.account;
}

// The IRS tells returns apart by what the file says: the account numbers compare as the FIRE
// record writes them (letter case, blanks around, letters spelt in ASCII).
TEST_P(FiledRecipientsRun, AccountNumbersCompareAsTheFileWritesThem)
{
    Add(1, "S", "111223333", "ACCT-a1");
    const std::optional<FiledRecipients> filed = FiledRecipients::Read(db(), nullptr, kCo, kForm, {});
    ASSERT_TRUE(filed);
    const struct
    {
        const char* tin;
        const char* account;
        int seq;
    } cases[] = {
        {"111223333", "acct-A1", 1},
        {"111223333", " ACCT-A1 ", 1},
        {"111223333", "\u00C4cct-a1", 1},
        {"111223333", "ACCT-A2", -1},
        {"111223333", "ACCTA1", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Matched(*filed, Candidate(c.tin, QString::fromUtf8(c.account))), c.seq) << c.tin << "/" << c.account;
    const std::optional<FiledRecipients::Match> other = filed->UnderOtherAccount(Candidate("111223333", "ACCT-A2"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->seq, 1);
    EXPECT_EQ(other->accountNum, "ACCT-a1");
    EXPECT_FALSE(filed->UnderOtherAccount(Candidate("111223333", "acct-a1")));
}

// Where the file cannot write an account number whole (a character without an ASCII spelling, a
// number its spelling makes longer than its 20 positions), the file run names it, and two numbers
// the file would have written alike are two accounts: their spellings meeting makes no one payee.
TEST_P(FiledRecipientsRun, AccountNumbersTheFileCannotWriteWholeAreNotTakenForOne)
{
    Add(1, "S", "111223333", QString::fromUtf8("账户-100"));
    Add(2, "S", "111223333", QString::fromUtf8("Konto-ß-123456789012"));
    const std::optional<FiledRecipients> filed = FiledRecipients::Read(db(), nullptr, kCo, kForm, {});
    ASSERT_TRUE(filed);
    const struct
    {
        const char* account;
        int seq;
    } cases[] = {
        {"账户-100", 1},
        {" 账户-100 ", 1},
        {"帳戶-100", -1}, // both "??-100" in the file
        {"?\?-100", -1},
        {"Konto-ß-123456789012", 2},
        {"KONTO-ß-123456789012", 2},
        {"Konto-ß-123456789019", -1}, // both "KONTO-SS-12345678901" in the file
        {"KONTO-SS-12345678901", -1},
        {"Konto-ss-123456789012", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Matched(*filed, Candidate("111223333", QString::fromUtf8(c.account))), c.seq) << c.account;
    EXPECT_TRUE(FiledRecipients::SameAccount(QString::fromUtf8("账户-100"), QString()));
    EXPECT_FALSE(FiledRecipients::SameAccount(QString::fromUtf8("账户-100"), QString::fromUtf8("帳戶-100")));
}

// What differs is told by field; amounts by what they stand for, text without regard to case
// or the blanks around it.
TEST_P(FiledRecipientsRun, DifferencesInTheComparedFields)
{
    Add(1, "S", "111111111", {}, "1500.00");
    const QList<FiledRecipients::Field> compared = {{FieldGroup::Recipient, "TaxID"}, {FieldGroup::Recipient, "Name1"},
        {FieldGroup::Recipient, "City"}, {FieldGroup::Form, "Rents"}, {FieldGroup::Form, "Royalties"},
        {FieldGroup::Misc, "Amt1"}, {FieldGroup::Form, "NoSuchBox"}};
    const std::optional<FiledRecipients> filed = FiledRecipients::Read(db(), nullptr, kCo, kForm, compared);
    ASSERT_TRUE(filed);
    cRecipient same = Candidate("111111111");
    same.Name1 = QStringLiteral("  o'brien & SONS ");
    same.IRSForm->SetField(u"Rents", QStringLiteral("1500"));
    same.IRSForm->SetField(u"Royalties", QStringLiteral("0.00"));
    same.MiscInfo.Amt[0] = QStringLiteral("12.5");
    std::optional<FiledRecipients::Match> m = filed->Find(same);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->differences.isEmpty());

    cRecipient moved = same;
    moved.City = QStringLiteral("Peoria");
    moved.IRSForm->SetField(u"Rents", QStringLiteral("1750.00"));
    m = filed->Find(moved);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->differences.size(), 2);
    EXPECT_EQ(m->differences[0].caption, "Recipient City");
    EXPECT_EQ(m->differences[0].filed, "Springfield");
    EXPECT_EQ(m->differences[0].given, "Peoria");
    EXPECT_EQ(m->differences[1].caption, "Box 1-Rents");
    EXPECT_EQ(m->differences[1].filed, "1500.00");
    EXPECT_EQ(m->differences[1].given, "1750.00");
}

// Enciphered rows are compared through the cipher: found with the session's key, refused
// without it rather than let a filed payee through unseen.
TEST_P(FiledRecipientsRun, EncipheredRowsAreComparedThroughTheCipher)
{
    const ReversingCipher cipher;
    twk().SetFieldCipher(&cipher);
    Add(1, "S", "111111111");
    ASSERT_EQ(Value("SELECT \"TaxID\" FROM \"Recipient\" WHERE \"Seq\" = 1").toString(), "R:111111111");
    const QList<FiledRecipients::Field> compared = {{FieldGroup::Recipient, "Name1"}};
    const std::optional<FiledRecipients> filed = FiledRecipients::Read(db(), &cipher, kCo, kForm, compared);
    ASSERT_TRUE(filed);
    const std::optional<FiledRecipients::Match> m = filed->Find(Candidate("111111111"));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->differences.isEmpty()) << "the filed name is deciphered before it is compared";

    DbError error;
    EXPECT_FALSE(FiledRecipients::Read(db(), nullptr, kCo, kForm, {}, &error));
    EXPECT_TRUE(error.text.contains("cannot be deciphered")) << error.text.toStdString();
}

// A save checks one TIN: read by the TIN alone, over the payer's companies (its TIN and filing
// year, order companies apart), it finds what the whole list finds, deciphering as it goes.
TEST_P(FiledRecipientsRun, OneTinReadFindsWhatTheWholeListFinds)
{
    FillFiled();
    ASSERT_TRUE(db().exec({"UPDATE \"Company\" SET \"TaxID\" = '043333333', \"FormYear\" = '2012'", {}}));
    const auto company = [&](const char* id, const char* tin, const char* type) {
        cCompany c = Company(QString::fromLatin1(id));
        c.TaxID = QString::fromLatin1(tin);
        c.FormYear = QStringLiteral("2012");
        c.RecordType = QString::fromLatin1(type);
        ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false));
    };
    const auto filedUnder = [&](const char* id, int seq, const char* tin) {
        cBatch b = Recipient(QString::fromLatin1(id), kForm, seq);
        b.Recipient->EFileStatus = QStringLiteral("S");
        b.Recipient->TaxID = QString::fromLatin1(tin);
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    };
    company("ACME2", "04-3333333", "LOCAL"); // the same payer
    company("OTHER", "055555555", "LOCAL");
    company("ORDR", "043333333", "ORDERP");
    filedUnder("ACME2", 21, "888888888");
    filedUnder("OTHER", 31, "777777777");
    filedUnder("ORDR", 41, "777777777");

    const std::optional<FiledRecipients> all = FiledRecipients::Read(db(), nullptr, kCo, kForm, {});
    ASSERT_TRUE(all);
    for (const char* tin :
        {"111111111", "222222222", "444444444", "555555555", "666666666", "888888888", "777777777", "999999999"}) {
        DbError error;
        const std::optional<FiledRecipients> one = FiledRecipients::ReadPayee(db(), nullptr, kCo, kForm, tin, &error);
        ASSERT_TRUE(one) << error.text.toStdString();
        for (const char* account : {"", "X2"})
            EXPECT_EQ(Matched(*one, Candidate(tin, account)), Matched(*all, Candidate(tin, account))) << tin << account;
    }
    const std::optional<FiledRecipients> other = FiledRecipients::ReadPayee(db(), nullptr, kCo, kForm, "888888888");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Find(Candidate("888888888"))->companyID, "ACME2");

    const ReversingCipher cipher;
    twk().SetFieldCipher(&cipher);
    Add(8, "S", "123123123");
    const std::optional<FiledRecipients> enciphered
        = FiledRecipients::ReadPayee(db(), &cipher, kCo, kForm, "123123123");
    ASSERT_TRUE(enciphered);
    EXPECT_EQ(Matched(*enciphered, Candidate("123123123")), 8);
    // Without the key the enciphered row cannot be compared; the whole list, which the validation
    // run reads, refuses it.
    EXPECT_FALSE(FiledRecipients::ReadPayee(db(), nullptr, kCo, kForm, "123123123")->Find(Candidate("123123123")));
    DbError error;
    EXPECT_FALSE(FiledRecipients::Read(db(), nullptr, kCo, kForm, {}, &error));
    EXPECT_TRUE(error.text.contains("cannot be deciphered")) << error.text.toStdString();
}

// A new original's save looks its payee up among the filed rows only: however many pending rows
// the TIN has, the lookup reads the index of filed rows by TIN, which holds none of them.
TEST_P(FiledRecipientsRun, APayeesFiledRowsAreFoundApartFromItsPendingRows)
{
    for (int seq = 1; seq <= 40; ++seq)
        Add(seq, "P", "123456789");
    Add(41, "S", "123456789");
    Add(42, "S", "123456789", {}, "100.00", QStringLiteral("G")); // a correction copy: not filed
    Add(43, "P", "123456789", {}, "100.00", QStringLiteral("B-G")); // corrected after filing
    // The figures a planner chooses by, as the connection gathers them once a table has taken
    // many rows.
    ASSERT_TRUE(db().exec({QStringLiteral("ANALYZE \"Recipient\""), {}}));

    const QString plan = QueryPlan(db(), FiledRecipients::PayeeStatement(nullptr, kCo, kForm, "123456789"));
    EXPECT_TRUE(plan.contains("RecipientFiledTaxID")) << plan.toStdString();
    const std::optional<FiledRecipients> filed = FiledRecipients::ReadPayee(db(), nullptr, kCo, kForm, "123456789");
    ASSERT_TRUE(filed);
    EXPECT_EQ(filed->size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, FiledRecipientsRun, TestEngines(), TestEngineName);

} // namespace
