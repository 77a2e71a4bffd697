/*
 * Follows corrections from the recipients screen into the database. A test stores its recipients,
 * opens the screen, starts the correction with cmdMarkCorrected_Click, types a change and saves
 * with cmdSave_Click. The original stays in its _Base batch and is marked with the copies made
 * from it: B-G for an amount change, which adds one G copy, and B-GC for a name change, which adds
 * a G and a C copy. Answers to questions are queued in prompter_ before the call that asks, and
 * iEditMode tells whether the screen is browsing, editing or correcting.
 */
#include "RecipientsFixture.h"

#include <QPushButton>

namespace {

using Corrections = RecipientsScreen;

// Entries in said are kind, title and text parted by bars; the title is empty here. The entry is
// compared whole, so the line breaks count too.
const QString kTransmittedRefusal = QStringLiteral(
    "info||You have requested to modify a recipient that has already been \r\nsubmitted to Tarnwick for e-file "
    "processing, or has associated \r\ncorrection records. You must click the 'Mark Corrected' \r\nbutton in order "
    "to proceed.");

TEST_P(Corrections, TransmittedRecipientIsCorrectedInTwoStepsWhenItsNameChanges)
{
    // Status S is what makes the screen treat the recipient as transmitted, which blocks Edit and
    // lets Mark Corrected go ahead without a question.
    Store("1099MISC", 1, [](cRecipient& r) {
        r.EFileStatus = "S";
        r.IRSForm->SetField(u"Rents", "100.00");
    });
    frmSysRecipients& s = screen();
    EXPECT_EQ(s.lblStatus()->text(), "Status: Recipient Already Transmitted for Processing");

    // Edit is refused: the row is loaded again and the screen browses.
    s.cmdEdit_Click();
    // value(0) gives an empty string when nothing was said, so a missing message fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(prompter_.said.value(0), kTransmittedRefusal);
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_TRUE(s.button("cmdEdit")->isEnabled());

    // Mark Corrected on a transmitted normal recipient asks nothing.
    prompter_.said.clear();
    s.cmdMarkCorrected_Click();
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    ASSERT_EQ(iEditMode, EditModeCorrection);
    EXPECT_EQ(s.lblStatus()->text(), "Status: Editing Transmitted Recipient");
    Type(RecipBox(s.currentPanel(), "Name2"), "Dba Harbor");
    s.cmdSave_Click();
    EXPECT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();

    // The original is found by its batch. Its mark names both copies, and the new name is looked
    // for on the C copy only.
    EXPECT_EQ(
        Value("SELECT \"CorrectedReturn\" FROM \"Recipient\" WHERE \"BatchID\" = '1099MISC_Base'").toString(), "B-GC");
    EXPECT_EQ(Count("Recipient", "\"CorrectedReturn\" = 'G'"), 1);
    EXPECT_EQ(Count("Recipient", "\"CorrectedReturn\" = 'C'"), 1);
    EXPECT_EQ(Value("SELECT \"Name2\" FROM \"Recipient\" WHERE \"CorrectedReturn\" = 'C'").toString(), "Dba Harbor");
    // Copies stay out of the list and the count.
    EXPECT_EQ(s.lvRecips()->topLevelItemCount(), 1);
    EXPECT_EQ(s.lblStatus()->text(), "Status: Recipient is Marked as Corrected");

    // Deleting the corrected record takes its copies with it.
    prompter_.yesNoAnswers = {true};
    s.cmdDelete_Click();
    // Three recipient rows go with one delete: the original, the G copy and the C copy. Their
    // detail rows must go as well.
    EXPECT_EQ(Count("Recipient"), 0);
    EXPECT_EQ(Count("1099MISCDetail"), 0);
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 0 of 0 recipients.");
}

TEST_P(Corrections, AmountOnlyCorrectionIsOneStep)
{
    // No transmitted status is set, so Mark Corrected asks for confirmation first.
    Store("1099MISC", 1, [](cRecipient& r) { r.IRSForm->SetField(u"Rents", "100.00"); });
    frmSysRecipients& s = screen();
    prompter_.yesNoAnswers = {true};
    s.cmdMarkCorrected_Click();
    // Keeps only the kind and title of the entry, so the wording of the question is left open.
    EXPECT_EQ(prompter_.said.value(0).section('|', 0, 1), "yesno|Verify Correction");
    ASSERT_EQ(iEditMode, EditModeCorrection);
    Type(FormBox(s.currentPanel(), "Rents"), "90");
    s.cmdSave_Click();
    EXPECT_EQ(
        Value("SELECT \"CorrectedReturn\" FROM \"Recipient\" WHERE \"BatchID\" = '1099MISC_Base'").toString(), "B-G");
    EXPECT_EQ(Count("Recipient", "\"CorrectedReturn\" = 'G'"), 1);
    EXPECT_EQ(Count("Recipient", "\"CorrectedReturn\" = 'C'"), 0);
}

// A TIN a program document stored with its dashes is the same TIN once the correction saves it
// without them: an amount's correction stays one step, as with a TIN stored as digits.
TEST_P(Corrections, AmountOnlyCorrectionOfATinStoredWithDashesIsOneStep)
{
    // All three come to 412345671 without dashes. The number of dashes becomes the TINType: 1, 2
    // and 0 in this order.
    const char* tins[] = {"41-2345671", "412-34-5671", "412345671"};
    int seq = 0;
    for (const char* tin : tins) {
        SCOPED_TRACE(tin);
        const QString dashes = QString::number(QString::fromLatin1(tin).count(u'-'));
        Store("1099MISC", ++seq, [&](cRecipient& r) {
            r.TaxID = QString::fromLatin1(tin);
            r.TINType = dashes;
            r.IRSForm->SetField(u"Rents", "100.00");
        });
        // Drops the screen of the round before, so that the new one lists the recipient just
        // stored.
        screen_.reset();
        frmSysRecipients& s = screen();
        // Rows count from zero, so recipient 3 is row 2. This works because the copies made in
        // earlier rounds stay out of the list.
        s.lvRecips()->setCurrentItem(s.lvRecips()->topLevelItem(seq - 1));
        prompter_.yesNoAnswers = {true};
        s.cmdMarkCorrected_Click();
        ASSERT_EQ(iEditMode, EditModeCorrection) << prompter_.said.join("\n").toStdString();
        Type(FormBox(s.currentPanel(), "Rents"), "90");
        s.cmdSave_Click();
        // Earlier rounds leave their G copies in the table, so the counts are narrowed to this
        // round's recipient.
        const QString of = QStringLiteral(" AND \"Seq\" = %1").arg(seq);
        EXPECT_EQ(Count("Recipient", "\"CorrectedReturn\" = 'G'" + of), 1);
        // A C copy here would mean that dropping the dashes was taken for a change of TIN.
        EXPECT_EQ(Count("Recipient", "\"CorrectedReturn\" = 'C'" + of), 0);
        EXPECT_EQ(
            Value("SELECT \"TINType\" FROM \"Recipient\" WHERE \"CorrectedReturn\" = 'G'" + of).toString(), dashes);
    }
}

TEST_P(Corrections, DeclinedQuestionLeavesTheScreenBrowsing)
{
    Store("1099MISC", 1);
    frmSysRecipients& s = screen();
    prompter_.yesNoAnswers = {false};
    s.cmdMarkCorrected_Click();
    EXPECT_EQ(iEditMode, EditModeBrowse);
    // After a No, no recipient may stay loaded as if its correction had begun.
    EXPECT_FALSE(s.currentRecipient().has_value());
    EXPECT_EQ(Count("Recipient"), 1);
}

// Every listed recipient corrected with zero amounts, without the correction questions.
TEST_P(Corrections, ZeroAsCorrectedCorrectsEveryListedRecipient)
{
    for (int seq : {1, 2})
        Store("1099MISC", seq, [](cRecipient& r) {
            r.EFileStatus = "S";
            r.IRSForm->SetField(u"Rents", "100.00");
        });
    frmSysRecipients& s = screen();
    s.ZeroAsCorrected();
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    // Both flags must be down again after the run, or they could carry over into the next single
    // correction.
    EXPECT_FALSE(s.bSuppressCorrWarning);
    EXPECT_FALSE(s.bZeroAsCorrection);
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(Count("Recipient", "\"CorrectedReturn\" = 'B-G'"), 2);
    EXPECT_EQ(Count("Recipient", "\"CorrectedReturn\" = 'G'"), 2);
    // The largest amount in the G batch being 0.00 shows that both copies were zeroed; a single
    // 100.00 left over would be the maximum.
    EXPECT_EQ(
        Value("SELECT MAX(\"Rents\") FROM \"1099MISCDetail\" WHERE \"BatchID\" = '1099MISC_CorrectionG'").toString(),
        "0.00");
}

// Mark Corrected and Zero as Corrected change a recipient as Edit does: a user refused the right
// to edit recipients is refused them with Edit's words, and nothing is corrected.
TEST_P(Corrections, WithoutTheRightToEditNoRecipientIsCorrected)
{
    for (int seq : {1, 2})
        Store("1099MISC", seq, [](cRecipient& r) {
            r.EFileStatus = "S";
            r.IRSForm->SetField(u"Rents", "100.00");
        });
    frmSysRecipients& s = screen();
    // The user is changed after the screen has opened, so the right has to be checked when the
    // action is called. The clerk is given an id and no rights.
    cUser clerk;
    clerk.UserID = "clerk";
    twk().CurrentUser = clerk;
    const QStringList refused = {"info|Authorization Denied|You are not authorized to edit recipients."};

    s.cmdMarkCorrected_Click();
    EXPECT_EQ(prompter_.said, refused);
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_FALSE(RecipBox(s.currentPanel(), "Name1")->isEnabled());
    EXPECT_TRUE(s.button("cmdEdit")->isEnabled());

    prompter_.said.clear();
    s.ZeroAsCorrected();
    // Two recipients are listed but the refusal is said once, so the check comes before the run
    // through the list and not for each recipient.
    EXPECT_EQ(prompter_.said, refused);
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(Count("Recipient"), 2);
    // COALESCE counts a null mark and an empty one alike as not corrected.
    EXPECT_EQ(Count("Recipient", "COALESCE(\"CorrectedReturn\", '') <> ''"), 0);
    // The smallest amount is still 100.00, so neither recipient was zeroed.
    EXPECT_EQ(Value("SELECT MIN(\"Rents\") FROM \"1099MISCDetail\"").toString(), "100.00");
}

// Editing a correction copy carries the new data back to the corrected record, together.
TEST_P(Corrections, EditedCopyUpdatesItsCorrectedRecord)
{
    Store("1099MISC", 1, [](cRecipient& r) { r.IRSForm->SetField(u"Rents", "100.00"); });
    frmSysRecipients& s = screen();
    prompter_.yesNoAnswers = {true};
    s.cmdMarkCorrected_Click();
    Type(FormBox(s.currentPanel(), "Rents"), "90");
    s.cmdSave_Click();
    ASSERT_EQ(Count("Recipient", "\"CorrectedReturn\" = 'G'"), 1);

    // The list normally leaves copies out, so the G copy is brought up by its key of form type,
    // batch and sequence number.
    s.correctRecipients({{"1099MISC", "1099MISC_CorrectionG", 1}});
    ASSERT_EQ(s.lvRecips()->topLevelItemCount(), 1);
    s.cmdEdit_Click();
    ASSERT_EQ(iEditMode, EditModeEdit) << prompter_.said.join("\n").toStdString();
    EXPECT_FALSE(RecipBox(s.currentPanel(), "Name1")->isEnabled()) << "a copy's recipient boxes are read-only";
    Type(FormBox(s.currentPanel(), "Rents"), "80");
    s.cmdSave_Click();
    EXPECT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
    // Rents went from 100.00 to 90 in the correction and to 80 in the edit of the copy. Original
    // and copy must both end at 80.00, with the mark still B-G.
    EXPECT_EQ(
        Value("SELECT \"Rents\" FROM \"1099MISCDetail\" WHERE \"BatchID\" = '1099MISC_Base'").toString(), "80.00");
    EXPECT_EQ(Value("SELECT \"Rents\" FROM \"1099MISCDetail\" WHERE \"BatchID\" = '1099MISC_CorrectionG'").toString(),
        "80.00");
    EXPECT_EQ(
        Value("SELECT \"CorrectedReturn\" FROM \"Recipient\" WHERE \"BatchID\" = '1099MISC_Base'").toString(), "B-G");
}

// A recipient a program document put in a correction batch without a copy's mark cannot carry a
// correction there: Mark Corrected says so before anything is typed, and the screen browses on.
TEST_P(Corrections, ARecipientOfACorrectionBatchIsNotMarkedCorrected)
{
    cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
    // The batch and its recipient each hold the batch id, so both are changed, and KeyParts is
    // called only after that.
    b.BatchID = b.Recipient->BatchID = QStringLiteral("1099MISC_CorrectionG");
    b.Recipient->KeyParts();
    // A transmitted recipient would otherwise go straight into correction without a question, so
    // the refusal can only come from the batch it is in.
    b.Recipient->EFileStatus = QStringLiteral("S");
    ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    frmSysRecipients& s = screen();
    ASSERT_EQ(s.lvRecips()->topLevelItemCount(), 1);
    s.cmdMarkCorrected_Click();
    // The expected text is taken from CorrectionRefusal itself, so this checks that the screen
    // says exactly that and nothing more, whatever the wording.
    EXPECT_EQ(prompter_.said, QStringList({"info||" + cTWK::CorrectionRefusal(*b.Recipient)}));
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_TRUE(s.button("cmdEdit")->isEnabled());
    EXPECT_EQ(Count("Recipient"), 1);
    EXPECT_EQ(Count("Recipient", "COALESCE(\"CorrectedReturn\", '') <> ''"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Corrections, TestEngines(), TestEngineName);

} // namespace
