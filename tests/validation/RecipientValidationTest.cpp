#include "validation/RecipientValidation.h"

#include "data/DataFixture.h"
#include "support/ReversingCipher.h"

namespace {

const QString kNoAmount
    = QStringLiteral("AMT0-You must specify at least ONE amount, and that amount MUST be greater than 0.");
const QString kNoDividends = QStringLiteral("Total Ordinary Dividends requires an amount greater than 0.");

TEST(ClearedAmounts, OnlyACorrectionCopysClearedAmountFindingsPass)
{
    const QString noAmount = QStringLiteral("//") + kNoAmount;
    const QString dividends = noAmount + QStringLiteral("//") + kNoDividends;
    const QString city = QStringLiteral("//Recipient City cannot be blank!");
    const struct
    {
        const char* form;
        const char* corrected;
        QString findings;
        bool passes;
    } cases[] = {
        {"1098", "G", noAmount, true},
        {"1098", "C", QStringLiteral("// amt0 lower case, blanks first"), true},
        {"1098", "GC", noAmount, true},
        {"1098", "", noAmount, false},
        {"1098", "B-G", noAmount, false},
        {"1098", "G", noAmount + city, false},
        {"1099DIV", "G", dividends, true},
        {"1099DIV", "G", dividends + city, false},
        {"1099MISC", "G", dividends, false}, // the pair passes only on its own form
        {"1099DIV", "", dividends, false},
        {"1098", "G", city, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecipientValidation::ClearedAmountsOnly(c.form, c.corrected, c.findings), c.passes)
            << c.form << " " << c.corrected << " " << c.findings.toStdString();
    }
    EXPECT_EQ(RecipientValidation::MessagePieces(QStringLiteral("////A //B//")), QStringList({"A ", "B"}));
}

class ValidationRun : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        twk().CurrentUser = cUser::BuiltIn();
        for (const QString& id : {QStringLiteral("O'Neil Co"), QStringLiteral("OTHER")}) {
            cCompany c = Company(id);
            ASSERT_TRUE(twk().Insert(c, QStringLiteral("COMPANY"), false));
        }
        twk().CurrentCompany = Company(QStringLiteral("O'Neil Co"));
    }

    // A pending recipient; the edit fills in what the case needs.
    void Add(const QString& company, const QString& form, int seq, const std::function<void(cRecipient&)>& edit = {})
    {
        cBatch b = Recipient(company, form, seq);
        if (edit)
            edit(*b.Recipient);
        ASSERT_TRUE(twk().Insert(b, QStringLiteral("RECIPIENT"), false));
    }
    static std::function<void(cRecipient&)> Rents(const char* amount)
    {
        return [amount](cRecipient& r) { r.IRSForm->SetField(u"Rents", QString::fromLatin1(amount)); };
    }

    QStringList Validated()
    {
        QStringList out;
        auto q = db().select({QStringLiteral("SELECT \"CompanyID\", \"FormID\", \"Seq\" FROM \"Recipient\" WHERE "
                                             "\"SysValidated\" = 'Y' ORDER BY 1, 2, 3"),
            {}});
        while (q && q->next())
            out << QStringLiteral("%1/%2/%3")
                       .arg(q->value(0).toString(), q->value(1).toString(), q->value(2).toString());
        return out;
    }

    struct Heard
    {
        int total = -1;
        QList<int> progress;
        QList<ValidationFinding> findings;
        RecipientValidation::Listener listener()
        {
            return {[this](int t) { total = t; }, [this](const ValidationFinding& f) { findings << f; },
                [this](int d) { progress << d; }};
        }
        QStringList problems() const
        {
            QStringList out;
            for (const ValidationFinding& f : findings)
                out << QStringLiteral("%1/%2: %3").arg(f.FormID).arg(f.Seq).arg(f.Problem);
            return out;
        }
    };
};

TEST_P(ValidationRun, MarksWhatPassesAndListsEachFinding)
{
    const QString co = QStringLiteral("O'Neil Co");
    Add(co, QStringLiteral("1099MISC"), 1, Rents("100.00"));
    Add(co, QStringLiteral("1099MISC"), 2); // no amount
    Add(co, QStringLiteral("1099MISC"), 3, [](cRecipient& r) {
        r.IRSForm->SetField(u"Rents", QStringLiteral("5.00"));
        r.SysValidated = QString(); // NULL counts as pending
    });
    Add(co, QStringLiteral("1098"), 4, [](cRecipient& r) { r.CorrectedReturn = QStringLiteral("G"); });
    Add(co, QStringLiteral("1098"), 5, [](cRecipient& r) {
        r.CorrectedReturn = QStringLiteral("G");
        r.City.clear();
    });
    Add(co, QStringLiteral("1099DIV"), 6, [](cRecipient& r) { r.CorrectedReturn = QStringLiteral("C"); });
    Add(co, QStringLiteral("1099DIV"), 7);
    Add(co, QStringLiteral("1099MISC"), 8, [](cRecipient& r) { r.SysValidated = QStringLiteral("Y"); });
    Add(QStringLiteral("OTHER"), QStringLiteral("1099MISC"), 1, Rents("1.00"));

    RecipientValidation run(twk());
    EXPECT_EQ(run.PendingCount(), 7);
    Heard heard;
    TestStatus status;
    EXPECT_EQ(run.ValidateRecipients(heard.listener()), RecipientValidation::Outcome::Done);

    EXPECT_EQ(heard.total, 7);
    EXPECT_EQ(heard.progress, QList<int>({1, 2, 3, 4, 5, 6, 7}));
    QStringList problems = heard.problems();
    problems.sort(); // the rows come in the database's order
    EXPECT_EQ(problems,
        QStringList({"1098/5: " + kNoAmount, "1098/5: Recipient City cannot be blank!", "1099DIV/7: " + kNoAmount,
            "1099DIV/7: " + kNoDividends, "1099MISC/2: " + kNoAmount}));
    const ValidationFinding& f = heard.findings.first();
    EXPECT_EQ(f.CompanyID, co);
    EXPECT_EQ(f.TaxID, "123456789");
    EXPECT_EQ(f.Name1, "O'Brien & Sons");

    EXPECT_EQ(Validated(),
        QStringList({"O'Neil Co/1098/4", "O'Neil Co/1099DIV/6", "O'Neil Co/1099MISC/1", "O'Neil Co/1099MISC/3",
            "O'Neil Co/1099MISC/8"}));
    EXPECT_EQ(run.PendingCount(), 3);
    EXPECT_EQ(status.texts.value(0), "Validating recipients...");
    EXPECT_EQ(status.texts.last(), "");
    EXPECT_EQ(status.disabled, 0);
    EXPECT_TRUE(prompter_.said.isEmpty());
}

TEST_P(ValidationRun, NothingPendingEndsQuietly)
{
    Add(QStringLiteral("OTHER"), QStringLiteral("1099MISC"), 1);
    RecipientValidation run(twk());
    Heard heard;
    EXPECT_EQ(run.ValidateRecipients(heard.listener()), RecipientValidation::Outcome::NothingPending);
    EXPECT_EQ(heard.total, -1);
    EXPECT_TRUE(prompter_.said.isEmpty());
}

TEST_P(ValidationRun, FailureKeepsNoMarkOfTheRun)
{
    const QString co = QStringLiteral("O'Neil Co");
    Add(co, QStringLiteral("1099MISC"), 1, Rents("100.00"));
    // A row whose form the program does not know cannot be loaded.
    ASSERT_TRUE(
        db().exec({QStringLiteral("INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\") VALUES (?, ?, ?)"),
            {co, QStringLiteral("ZZZ"), QStringLiteral("Base")}}));
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\") "
                                          "VALUES (?, ?, ?, 1)"),
        {co, QStringLiteral("ZZZ"), QStringLiteral("Base")}}));
    RecipientValidation run(twk());
    Heard heard;
    TestStatus status;
    EXPECT_EQ(run.ValidateRecipients(heard.listener()), RecipientValidation::Outcome::Failed);
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_EQ(prompter_.said[0], "error|ValidateRecipients|Error: 0-Unknown form: ZZZ");
    EXPECT_TRUE(Validated().isEmpty());
    EXPECT_EQ(run.PendingCount(), 2);
    EXPECT_EQ(status.disabled, 0);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_P(ValidationRun, GuardsOfTheValidateAction)
{
    cUser clerk;
    clerk.UserID = QStringLiteral("clerk");
    cDefault editOrders;
    editOrders.DefaultID = QStringLiteral("EditOrders");
    editOrders.DValue = QStringLiteral("Y");
    const struct
    {
        const char* name;
        std::function<void()> arrange;
        QString said; // empty: allowed
    } cases[] = {
        {"no company", [this] { twk().CurrentCompany = cCompany(); },
            "info||Please identify an active company before validating recipients. You can identify an active company "
            "through the Companies/Payers screen."},
        {"order company", [this] { twk().CurrentCompany.RecordType = QStringLiteral("ORDERP"); },
            "info||You cannot validate record for a company of this type!"},
        {"order company, EditOrders on",
            [&, this] {
                twk().CurrentCompany.RecordType = QStringLiteral("ORDERP");
                twk().Defaults = {editOrders};
            },
            QString()},
        {"user without the right", [&, this] { twk().CurrentUser = clerk; },
            "info|Authorization Denied|You are not authorized to validate recipients."},
        {"built-in user", [] {}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        twk().CurrentCompany = Company(QStringLiteral("O'Neil Co"));
        twk().CurrentUser = cUser::BuiltIn();
        twk().Defaults.clear();
        prompter_.said.clear();
        c.arrange();
        EXPECT_EQ(RecipientValidation(twk()).MayValidate(), c.said.isEmpty());
        EXPECT_EQ(prompter_.said, c.said.isEmpty() ? QStringList() : QStringList({c.said}));
    }
}

// A pending original of a payee already filed on its form does not pass, however it was written
// (typed on the recipients screen here, in the clear or enciphered), so Transmit never sends it;
// another account number, a correction copy and another form are no duplicates.
TEST_P(ValidationRun, APendingOriginalOfAFiledPayeeDoesNotPass)
{
    const QString co = QStringLiteral("O'Neil Co");
    const auto payee = [](const char* eFile, const char* account, const char* corrected = "") {
        return [=](cRecipient& r) {
            r.EFileStatus = QString::fromLatin1(eFile);
            r.AccountNum = QString::fromLatin1(account);
            r.CorrectedReturn = QString::fromLatin1(corrected);
            if (r.IRSForm->HasField(u"Rents"))
                r.IRSForm->SetField(u"Rents", QStringLiteral("100.00"));
            else
                r.IRSForm->SetField(u"IntIncNotAmtCode3", QStringLiteral("100.00"));
        };
    };
    for (const bool enciphered : {false, true}) {
        SCOPED_TRACE(enciphered ? "enciphered" : "clear");
        ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Recipient\""), {}}));
        const ReversingCipher cipher;
        twk().SetFieldCipher(enciphered ? &cipher : nullptr);
        Add(co, QStringLiteral("1099MISC"), 1, payee("S", "A1"));
        Add(co, QStringLiteral("1099MISC"), 2, payee("P", ""));   // the same payee typed again
        Add(co, QStringLiteral("1099MISC"), 3, payee("P", "A2")); // the payee's other account
        Add(co, QStringLiteral("1099INT"), 4, payee("P", ""));
        Heard heard;
        ASSERT_EQ(RecipientValidation(twk()).ValidateRecipients(heard.listener()), RecipientValidation::Outcome::Done);
        ASSERT_EQ(heard.problems().size(), 1) << heard.problems().join('\n').toStdString();
        EXPECT_TRUE(heard.problems().first().startsWith("1099MISC/2: Duplicate of the filed recipient Seq 1 of this form"))
            << heard.problems().first().toStdString();
        EXPECT_TRUE(heard.problems().first().contains("Mark Corrected"));
        EXPECT_EQ(Validated(), QStringList({"O'Neil Co/1099INT/4", "O'Neil Co/1099MISC/1", "O'Neil Co/1099MISC/3"}));
    }
    twk().SetFieldCipher(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, ValidationRun, TestEngines(), TestEngineName);

} // namespace
