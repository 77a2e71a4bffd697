/*
 * Tests the rollback that turns a company's transmitted recipients back to pending. Every test
 * starts with eight transmitted rows, seven of the active company with different correction marks
 * and one of another company. Rollback first checks the edit mode, company type and user right,
 * then asks for confirmation, then changes the rows; RollBackUncorrected does the change without
 * the question. The edit mode is a global and the current user and company live in twk(), so tests
 * steer the rollback by setting these beforehand.
 */
#include "data/RecipientOperations.h"

#include "DataFixture.h"
#include "app/AppGlobals.h"

namespace {

class RecipientOps : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        iEditMode = EditModeBrowse;
        twk().CurrentUser = cUser::BuiltIn();
        // The apostrophe would break any statement that pasted the company id into its SQL text.
        for (const QString& id : {QStringLiteral("O'Neil Co"), QStringLiteral("OTHER")}) {
            cCompany c = Company(id);
            ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false));
        }
        twk().CurrentCompany = Company(QStringLiteral("O'Neil Co"));
        // Seq: the recipient's correction state.
        const QList<std::pair<int, QVariant>> rows
            = {{1, SqlStatement::null()}, {2, QString()}, {3, QStringLiteral("G")}, {4, QStringLiteral("C")},
                {5, QStringLiteral("B-G")}, {6, QStringLiteral("B-GC")}, {7, QStringLiteral("B")}};
        for (const auto& [seq, corrected] : rows)
            AddTransmitted(twk().CurrentCompany.CompanyID, seq, corrected);
        // Shares Seq 1 with the active company, so a rollback that forgot to filter by company
        // would show up here.
        AddTransmitted(QStringLiteral("OTHER"), 1, SqlStatement::null());
        // Leaves the list empty, so the tests can count the messages of their own calls.
        prompter_.said.clear();
    }
    void TearDown() override
    {
        // iEditMode outlives the test object, so a test that stopped in an edit mode would
        // otherwise make later ones fail.
        iEditMode = EditModeBrowse;
        DataTest::TearDown();
    }

    // Inserts the recipient the normal way, then sets status and mark with a direct UPDATE, which
    // keeps NULL apart from empty text. A failed ASSERT here leaves only this helper, not the
    // calling test.
    void AddTransmitted(const QString& company, int seq, const QVariant& corrected)
    {
        cBatch b = Recipient(company, QStringLiteral("1099MISC"), seq);
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
        ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"EFileStatus\" = 'T', \"CorrectedReturn\" = ? "
                                              "WHERE \"CompanyID\" = ? AND \"Seq\" = ?"),
            {corrected, company, seq}}));
    }

    // Seq and status of the company's rows that are pending with the rollback's stamp.
    QList<int> Reset(const QString& company)
    {
        QList<int> seqs;
        // Matching the clock's stamp as well as status P picks out rows this rollback wrote. A
        // failed select gives an empty list.
        auto q = db().select({QStringLiteral("SELECT \"Seq\" FROM \"Recipient\" WHERE \"CompanyID\" = ? AND "
                                             "\"EFileStatus\" = 'P' AND \"DateStamp\" = ? ORDER BY \"Seq\""),
            {company, clock_.stamp()}});
        while (q && q->next())
            seqs << q->value(0).toInt();
        return seqs;
    }
};

TEST_P(RecipientOps, RollbackResetsOnlyTheActiveCompanysUncorrectedRecipients)
{
    clock_.set(QDateTime(QDate(2013, 2, 1), QTime(14, 5, 9)));
    prompter_.yesNoAnswers = {true};
    RecipientOperations ops(twk());
    EXPECT_TRUE(ops.Rollback());

    // Seq 1 has NULL, 2 an empty mark and 7 "B"; rows 3 to 6 keep status T.
    EXPECT_EQ(Reset(QStringLiteral("O'Neil Co")), QList<int>({1, 2, 7}));
    EXPECT_EQ(Count(QStringLiteral("Recipient"), QStringLiteral("\"EFileStatus\" = 'T'")), 5); // 3-6 and OTHER
    EXPECT_EQ(prompter_.said.last(), QStringLiteral("info|Rollback Complete|Rollback Complete"));
    EXPECT_TRUE(prompter_.said.first().startsWith(
        QStringLiteral("yesno|Confirm Rollback|WARNING This process will mark all recipients that do NOT HAVE")));
}

// Each case leaves every row as it was and says what it says.
TEST_P(RecipientOps, RollbackRefusedOrDeclinedChangesNothing)
{
    const QString refusal = QStringLiteral("info||You cannot navigate to another system screen while you are "
                                           "creating or editing a record.\nPlease finish your work and try again.");
    const QString orderCompany = QStringLiteral("info||You cannont perform functions that modify recipient record "
                                                "for a company of this type!");
    cUser clerk;
    clerk.UserID = QStringLiteral("clerk");
    // Each case changes one condition through arrange; an empty said means the rollback gets as
    // far as its question.
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        QString said; // the one message shown, before any question
    } cases[] = {
        {"editing", [] { iEditMode = EditModeEdit; }, refusal},
        {"correcting", [] { iEditMode = EditModeCorrection; }, refusal},
        {"order company", [this] { twk().CurrentCompany.RecordType = QStringLiteral("ORDERP"); }, orderCompany},
        {"user without the right", [&] { twk().CurrentUser = clerk; },
            QStringLiteral("info|Authorization Denied|You are not authorized to modify recipients.")},
        {"answered no", [] {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases alter shared state, so mode, company and user are put back first; otherwise
        // one case's refusal would carry over into the next.
        iEditMode = EditModeBrowse;
        twk().CurrentCompany = Company(QStringLiteral("O'Neil Co"));
        twk().CurrentUser = cUser::BuiltIn();
        prompter_.said.clear();
        c.arrange();
        // No answer has been queued, and the prompter then answers no, which is what the last case
        // relies on.
        RecipientOperations ops(twk());
        EXPECT_FALSE(ops.Rollback());
        EXPECT_EQ(Count(QStringLiteral("Recipient"), QStringLiteral("\"EFileStatus\" = 'T'")), 8);
        // value(0) yields an empty string if nothing was said, so a missing question fails the
        // check instead of crashing the test.
        if (c.said.isEmpty())
            EXPECT_TRUE(prompter_.said.value(0).startsWith(QStringLiteral("yesno|Confirm Rollback|")));
        else
            EXPECT_EQ(prompter_.said, QStringList({c.said}));
    }
}

TEST_P(RecipientOps, OrderCompanyMayBeChangedWithEditOrdersOn)
{
    twk().CurrentCompany.RecordType = QStringLiteral("ORDERP");
    cDefault editOrders;
    editOrders.DefaultID = QStringLiteral("EditOrders");
    editOrders.DValue = QStringLiteral("Y");
    // The setting is put into the in-memory list only, and it lifts the refusal that an ORDERP
    // company meets in the test above.
    twk().Defaults = {editOrders};
    prompter_.yesNoAnswers = {true};
    RecipientOperations ops(twk());
    EXPECT_TRUE(ops.Rollback());
    EXPECT_EQ(Reset(QStringLiteral("O'Neil Co")).size(), 3);
}

TEST_P(RecipientOps, RollbackWithoutActiveCompanyDoesNothingAfterAsking)
{
    // An empty company passes the earlier checks, so the user is still asked; the rollback then
    // returns false without a further message.
    twk().CurrentCompany = cCompany();
    prompter_.yesNoAnswers = {true};
    RecipientOperations ops(twk());
    EXPECT_FALSE(ops.Rollback());
    EXPECT_EQ(prompter_.said.size(), 1); // the question only
    EXPECT_EQ(Count(QStringLiteral("Recipient"), QStringLiteral("\"EFileStatus\" = 'T'")), 8);
}

TEST_P(RecipientOps, FailedRollbackShowsTheEngineError)
{
    // Takes away the column that the rollback writes, so the engine itself rejects the statement.
    ASSERT_TRUE(db().exec({QStringLiteral("ALTER TABLE \"Recipient\" RENAME COLUMN \"EFileStatus\" TO \"Gone\""), {}}));
    RecipientOperations ops(twk());
    // Called directly, past the checks and the question, so the engine's error is the one message
    // expected.
    EXPECT_FALSE(ops.RollBackUncorrected());
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_TRUE(prompter_.said[0].startsWith(QStringLiteral("error|Roolback Error|")))
        << prompter_.said[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, RecipientOps, TestEngines(), TestEngineName);

} // namespace
