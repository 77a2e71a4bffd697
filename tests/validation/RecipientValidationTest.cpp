/*
 * Runs RecipientValidation against a real database and checks what it reports and what it marks. A
 * run walks the current company's pending recipients, passes findings, warnings and progress to a
 * listener, and sets SysValidated to 'Y' on those that pass. The fixture sets up the companies and
 * the user, Add stores recipients, Heard collects what the listener is told, and Validated reads
 * the marks back from the table, so report and stored result are checked apart. The rule for
 * cleared amounts on correction copies is tested first, on plain strings without a database.
 */
#include "validation/RecipientValidation.h"

#include "data/DataFixture.h"
#include "support/ReversingCipher.h"

namespace {

// Written without the leading "//", as the listener receives a finding; the string tests put the
// separator in front themselves.
const QString kNoAmount
    = QStringLiteral("AMT0-You must specify at least ONE amount, and that amount MUST be greater than 0.");
const QString kNoDividends = QStringLiteral("Total Ordinary Dividends requires an amount greater than 0.");

// A correction copy may have had its amounts cleared on purpose of correcting, so a complaint
// about missing amounts alone does not hold it back. One finding of another kind, such as a blank
// city, is enough to make the whole set fail.
TEST(ClearedAmounts, OnlyACorrectionCopysClearedAmountFindingsPass)
{
    const QString noAmount = QStringLiteral("//") + kNoAmount;
    const QString dividends = noAmount + QStringLiteral("//") + kNoDividends;
    const QString city = QStringLiteral("//Recipient City cannot be blank!");
    const struct
    {
        const char* form;
        // "G", "C" and "GC" count as a correction mark here; an empty mark and "B-G" do not.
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
        // A corrected record left with its state tax withheld alone: the note belongs to the no-amount finding.
        {"1099MISC", "G",
            noAmount
                + QStringLiteral("//Box 16a (StateIncTaxWith) is no payment amount of the IRS file, so it cannot "
                                 "be the record's only amount."),
            true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecipientValidation::ClearedAmountsOnly(c.form, c.corrected, c.findings), c.passes)
            << c.form << " " << c.corrected << " " << c.findings.toStdString();
    }
    // Splitting at "//" gives two empty pieces, "A ", "B" and another empty one. The empty ones
    // are dropped, and the blank after A is kept.
    EXPECT_EQ(RecipientValidation::MessagePieces(QStringLiteral("////A //B//")), QStringList({"A ", "B"}));
}

// Starts each test with two stored companies and the built-in user, who passes the authorization
// check. Runs work on the first company; the second shows that other companies' recipients are
// left alone.
class ValidationRun : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        twk().CurrentUser = cUser::BuiltIn();
        // The apostrophe makes a query fail if the company's ID were ever pasted into its SQL text
        // unescaped.
        for (const QString& id : {QStringLiteral("O'Neil Co"), QStringLiteral("OTHER")}) {
            cCompany c = Company(id);
            ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false));
        }
        twk().CurrentCompany = Company(QStringLiteral("O'Neil Co"));
    }

    // A pending recipient; the edit fills in what the case needs.
    void Add(const QString& company, const QString& form, int seq, const std::function<void(cRecipient&)>& edit = {})
    {
        cBatch b = Recipient(company, form, seq);
        // An empty std::function throws when called, so the default argument has to be tested
        // first. The edit comes before the insert so that its values reach the stored row.
        if (edit)
            edit(*b.Recipient);
        // A failed ASSERT leaves this helper only; the calling test carries on and fails at its
        // later checks.
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    }
    static std::function<void(cRecipient&)> Rents(const char* amount)
    {
        // Captures the pointer, not the text, so the argument must outlive the edit; the string
        // literals passed here do.
        return [amount](cRecipient& r) { r.IRSForm->SetField(u"Rents", QString::fromLatin1(amount)); };
    }

    // Lists marked recipients of all companies as company/form/Seq, so a mark set by mistake
    // outside the current company would show up. The ORDER BY makes the list comparable on every
    // engine.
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

    // Records what a run tells its listener, for checking once the run is over.
    struct Heard
    {
        // -1 stands for a total that was never announced, which 0 could not tell apart from an
        // announced total of zero.
        int total = -1;
        QList<int> progress;
        QList<ValidationFinding> findings;
        RecipientValidation::Listener listener()
        {
            // The callbacks hold a pointer to this object, so it has to stay in place until the
            // run has ended.
            return {[this](int t) { total = t; }, [this](const ValidationFinding& f) { findings << f; },
                [this](int d) { progress << d; }};
        }
        // The findings that keep a recipient from passing, or the warnings.
        QStringList problems(bool warnings = false) const
        {
            QStringList out;
            for (const ValidationFinding& f : findings)
                if (f.Warning == warnings)
                    out << QStringLiteral("%1/%2: %3").arg(f.FormID).arg(f.Seq).arg(f.Problem);
            return out;
        }
    };
};

// Nine rows are stored and seven are pending: Seq 8 is already marked and one row belongs to the
// other company. Seq 1, 3, 4 and 6 pass, so Seq 2, 5 and 7 remain pending afterwards.
TEST_P(ValidationRun, MarksWhatPassesAndListsEachFinding)
{
    const QString co = QStringLiteral("O'Neil Co");
    Add(co, QStringLiteral("1099MISC"), 1, Rents("100.00"));
    Add(co, QStringLiteral("1099MISC"), 2); // no amount
    Add(co, QStringLiteral("1099MISC"), 3, [](cRecipient& r) {
        r.IRSForm->SetField(u"Rents", QStringLiteral("5.00"));
        r.SysValidated = QString(); // NULL counts as pending
    });
    // A correction copy without amounts: its one finding is forgiven and the row passes
    // unreported.
    Add(co, QStringLiteral("1098"), 4, [](cRecipient& r) { r.CorrectedReturn = QStringLiteral("G"); });
    Add(co, QStringLiteral("1098"), 5, [](cRecipient& r) {
        r.CorrectedReturn = QStringLiteral("G");
        // The blank city is not forgiven, and with it the no-amount finding is reported as well,
        // so this row yields two problems.
        r.City.clear();
    });
    // Has the same two findings as Seq 7 below, but its correction mark lets it pass.
    Add(co, QStringLiteral("1099DIV"), 6, [](cRecipient& r) { r.CorrectedReturn = QStringLiteral("C"); });
    Add(co, QStringLiteral("1099DIV"), 7);
    Add(co, QStringLiteral("1099MISC"), 8, [](cRecipient& r) {
        r.SysValidated = QStringLiteral("Y");
        r.IRSForm->SetField(u"Rents", QStringLiteral("8.00")); // not alike to Seq 2
    });
    Add(QStringLiteral("OTHER"), QStringLiteral("1099MISC"), 1, Rents("1.00"));

    RecipientValidation run(twk());
    EXPECT_EQ(run.PendingCount(), 7);
    Heard heard;
    // Must exist before the run starts, since it records the status texts set meanwhile.
    TestStatus status;
    EXPECT_EQ(run.ValidateRecipients(heard.listener()), RecipientValidation::Outcome::Done);

    EXPECT_EQ(heard.total, 7);
    // Progress moves on by one for each recipient, whether it passes or not.
    EXPECT_EQ(heard.progress, QList<int>({1, 2, 3, 4, 5, 6, 7}));
    QStringList problems = heard.problems();
    problems.sort(); // the rows come in the database's order
    EXPECT_EQ(problems,
        QStringList({"1098/5: " + kNoAmount, "1098/5: Recipient City cannot be blank!", "1099DIV/7: " + kNoAmount,
            "1099DIV/7: " + kNoDividends, "1099MISC/2: " + kNoAmount}));
    // Which finding comes first depends on the engine, but no case edits TIN or name, so these
    // values hold for whichever it is.
    const ValidationFinding& f = heard.findings.first();
    EXPECT_EQ(f.CompanyID, co);
    EXPECT_EQ(f.TaxID, "123456789");
    EXPECT_EQ(f.Name1, "O'Brien & Sons");

    EXPECT_EQ(Validated(),
        QStringList({"O'Neil Co/1098/4", "O'Neil Co/1099DIV/6", "O'Neil Co/1099MISC/1", "O'Neil Co/1099MISC/3",
            "O'Neil Co/1099MISC/8"}));
    EXPECT_EQ(run.PendingCount(), 3);
    // The status line is filled at the start and emptied at the end, and the count of disablings
    // returns to zero.
    EXPECT_EQ(status.texts.value(0), "Validating recipients...");
    EXPECT_EQ(status.texts.last(), "");
    EXPECT_EQ(status.disabled, 0);
    // Findings go to the listener alone; no message box interrupts the run.
    EXPECT_TRUE(prompter_.said.isEmpty());
}

// The one pending recipient belongs to another company, so the run has nothing to do and ends
// before announcing a total.
TEST_P(ValidationRun, NothingPendingEndsQuietly)
{
    Add(QStringLiteral("OTHER"), QStringLiteral("1099MISC"), 1);
    RecipientValidation run(twk());
    Heard heard;
    EXPECT_EQ(run.ValidateRecipients(heard.listener()), RecipientValidation::Outcome::NothingPending);
    EXPECT_EQ(heard.total, -1);
    EXPECT_TRUE(prompter_.said.isEmpty());
}

// Seq 1 would pass on its own, as in the first test, but the run also meets a row it cannot load.
// All marks of the run must then be undone, so that a failed run never leaves part of its work
// behind.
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
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_EQ(prompter_.said[0], "error|ValidateRecipients|Error: 0-Unknown form: ZZZ");
    EXPECT_TRUE(Validated().isEmpty());
    // Both rows are pending again, and the depth of zero below shows that no transaction was left
    // open.
    EXPECT_EQ(run.PendingCount(), 2);
    EXPECT_EQ(status.disabled, 0);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// MayValidate must return true exactly when it says nothing, and a refusal must produce one
// message with the exact wording.
TEST_P(ValidationRun, GuardsOfTheValidateAction)
{
    // A user with an ID and no rights granted, in contrast to the built-in user.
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
                // With EditOrders set to Y, the order company refused in the case before is
                // allowed.
                twk().Defaults = {editOrders};
            },
            QString()},
        {"user without the right", [&, this] { twk().CurrentUser = clerk; },
            "info|Authorization Denied|You are not authorized to validate recipients."},
        {"built-in user", [] {}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Company, user, defaults and recorded messages are reset before each case, as the arrange
        // steps change shared state. Arranging has to come after the reset, or it would be wiped
        // out.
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
            // The 1099-INT has no Rents field, so its amount goes into the interest box. Each row
            // thus has an amount, and no finding other than the duplicate can appear.
            if (r.IRSForm->HasField(u"Rents"))
                r.IRSForm->SetField(u"Rents", QStringLiteral("100.00"));
            else
                r.IRSForm->SetField(u"IntIncNotAmtCode3", QStringLiteral("100.00"));
        };
    };
    for (const bool enciphered : {false, true}) {
        SCOPED_TRACE(enciphered ? "enciphered" : "clear");
        // Clears the rows of the previous round, which reuse the same Seq numbers and would
        // otherwise still be in the table.
        ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Recipient\""), {}}));
        const ReversingCipher cipher;
        // Set before the rows are added, so that they are stored enciphered in the second round
        // and the run has to match payees through the cipher.
        twk().SetFieldCipher(enciphered ? &cipher : nullptr);
        Add(co, QStringLiteral("1099MISC"), 1, payee("S", "A1"));
        Add(co, QStringLiteral("1099MISC"), 2, payee("P", "")); // the same payee typed again
        Add(co, QStringLiteral("1099MISC"), 3, payee("P", "A2")); // the payee's other account
        Add(co, QStringLiteral("1099INT"), 4, payee("P", ""));
        Heard heard;
        ASSERT_EQ(RecipientValidation(twk()).ValidateRecipients(heard.listener()), RecipientValidation::Outcome::Done);
        ASSERT_EQ(heard.problems().size(), 1) << heard.problems().join('\n').toStdString();
        EXPECT_TRUE(
            heard.problems().first().startsWith("1099MISC/2: Duplicate of the filed recipient Seq 1 of this form"))
            << heard.problems().first().toStdString();
        EXPECT_TRUE(heard.problems().first().contains("Mark Corrected"));
        // The filed Seq 1 is itself marked: the duplicate rule holds back the pending copy, not
        // the original that was filed.
        EXPECT_EQ(Validated(), QStringList({"O'Neil Co/1099INT/4", "O'Neil Co/1099MISC/1", "O'Neil Co/1099MISC/3"}));
    }
    // The cipher was local to the loop, so the pointer to it must not stay behind.
    twk().SetFieldCipher(nullptr);
}

// A payer is its TIN and filing year: a payee filed under another company of the payer is filed;
// two pending originals of one payee alike in every field would file it twice; two with other
// values may be two returns and are only noted. Account numbers compare as the file writes them.
TEST_P(ValidationRun, OnePayeeOneOriginalAcrossThePayersCompaniesAndPendingOriginals)
{
    const QString co = QStringLiteral("O'Neil Co");
    const auto payer = [&](const QString& id, const char* year, const char* type = "LOCAL") {
        cCompany c = Company(id);
        c.TaxID = QStringLiteral("043333333");
        c.FormYear = QString::fromLatin1(year);
        c.RecordType = QString::fromLatin1(type);
        // The current company already exists from the set-up, so it is updated while the others
        // are inserted. Its TIN is stored with a dash and theirs without, so the payer is
        // recognized only if the dash is ignored.
        ASSERT_TRUE(id == co ? db().exec({"UPDATE \"Company\" SET \"TaxID\" = '04-3333333', \"FormYear\" = '2012' "
                                          "WHERE \"CompanyID\" = ?",
                        {co}})
                             : twk().Insert(c, RecordKind::Company, false));
    };
    // Four companies share one TIN. The second is the same payer, the third differs in the year
    // and the fourth in being an order company.
    payer(co, "2012");
    payer(QStringLiteral("EXCEL043333333"), "2012");
    payer(QStringLiteral("LAST YEAR"), "2011");
    payer(QStringLiteral("ORDER 1001"), "2012", "ORDERP");
    const auto payee = [](const char* tin, const char* eFile, const char* account, const char* rents) {
        return [=](cRecipient& r) {
            r.TaxID = QString::fromLatin1(tin);
            r.EFileStatus = QString::fromLatin1(eFile);
            r.AccountNum = QString::fromLatin1(account);
            r.IRSForm->SetField(u"Rents", QString::fromLatin1(rents));
        };
    };
    const QString misc = QStringLiteral("1099MISC");
    for (const bool enciphered : {false, true}) {
        SCOPED_TRACE(enciphered ? "enciphered" : "clear");
        ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Recipient\""), {}}));
        const ReversingCipher cipher;
        twk().SetFieldCipher(enciphered ? &cipher : nullptr);
        // These three filed rows face Seq 1, 2 and 3 of the current company in turn. Only the
        // first pair shares payer and year, and its account numbers differ merely in case, so Seq
        // 1 alone is a duplicate of a filed one.
        Add(QStringLiteral("EXCEL043333333"), misc, 1, payee("111223333", "S", "ACCT-a1", "100"));
        Add(QStringLiteral("LAST YEAR"), misc, 1, payee("222334444", "S", "", "100"));
        Add(QStringLiteral("ORDER 1001"), misc, 1, payee("333445555", "S", "", "100"));
        Add(co, misc, 1, payee("111223333", "P", "acct-A1", "100")); // filed under the payer's other company
        Add(co, misc, 2, payee("222334444", "P", "", "100")); // filed in another year: passes
        Add(co, misc, 3, payee("333445555", "P", "", "100")); // an order company stands alone
        Add(co, misc, 4, payee("444556666", "P", "", "100")); // typed twice alike
        // "100" and "100.00" are one amount, so this row counts as alike in every field to Seq 4,
        // and both are held back.
        Add(co, misc, 5, payee("444556666", "P", "", "100.00"));
        Add(co, misc, 6, payee("555667777", "P", "", "100")); // the same payee, another amount
        Add(co, misc, 7, payee("555667777", "P", "", "250"));
        Add(co, misc, 8, payee("555667777", "P", "X9", "100")); // another account of it: noted too
        Heard heard;
        ASSERT_EQ(RecipientValidation(twk()).ValidateRecipients(heard.listener()), RecipientValidation::Outcome::Done);
        QStringList problems = heard.problems();
        problems.sort();
        // The problems are those of Seq 1, 4 and 5. An ASSERT guards the indexing below.
        ASSERT_EQ(problems.size(), 3) << problems.join('\n').toStdString();
        EXPECT_TRUE(problems[0].startsWith("1099MISC/1: Duplicate of the recipient Seq 1 filed under company "
                                           "EXCEL043333333, the same payer"))
            << problems[0].toStdString();
        EXPECT_TRUE(
            problems[1].startsWith("1099MISC/4: Duplicate of the pending recipient Seq 5 of this form: alike in "
                                   "every field"))
            << problems[1].toStdString();
        EXPECT_TRUE(problems[2].startsWith("1099MISC/5: Duplicate of the pending recipient Seq 4"))
            << problems[2].toStdString();
        QStringList warnings = heard.problems(true);
        warnings.sort();
        // Seq 6, 7 and 8 get one warning each. A warning does not prevent the mark, which is why
        // all three appear among the validated rows.
        EXPECT_EQ(warnings.size(), 3) << warnings.join('\n').toStdString();
        EXPECT_TRUE(warnings.value(0).startsWith("1099MISC/6: Check: the same payee (TIN and account number) as the "
                                                 "pending recipients Seq 7, Seq 8 of this form, with other values."))
            << warnings.join('\n').toStdString();
        // The filed rows of the other companies are missing here, since they serve for comparison
        // and are not validated by this run.
        EXPECT_EQ(Validated(),
            QStringList({"O'Neil Co/1099MISC/2", "O'Neil Co/1099MISC/3", "O'Neil Co/1099MISC/6", "O'Neil Co/1099MISC/7",
                "O'Neil Co/1099MISC/8"}));
        ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"SysValidated\" = 'N'"), {}}));
    }
    twk().SetFieldCipher(nullptr);
}

// Repeats each ValidationRun test for every engine that TestEngines supplies; the plain
// ClearedAmounts test runs once.
INSTANTIATE_TEST_SUITE_P(Engines, ValidationRun, TestEngines(), TestEngineName);

} // namespace
