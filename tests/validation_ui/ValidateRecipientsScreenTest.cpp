#include "app/AppGlobals.h"
#include "app/BasicStartupData.h"
#include "data/DataFixture.h"
#include "shell/mfrmTarnwick.h"
#include "support/TestPaths.h"
#include "validation/ui/frmSysValRecipients.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

class ValidateScreen : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        twk().CurrentUser = cUser::BuiltIn();
        cCompany c = Company(QStringLiteral("ACME"));
        ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false));
        twk().CurrentCompany = c;
    }

    void Add(int seq, const char* rents, const QString& city = QStringLiteral("Springfield"))
    {
        cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), seq);
        b.Recipient->IRSForm->SetField(u"Rents", QString::fromLatin1(rents));
        b.Recipient->City = city;
        // A payee of its own: recipients of one payee would add their own notes.
        b.Recipient->TaxID = QStringLiteral("1234567%1").arg(seq, 2, 10, QChar(u'0'));
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    }

    QStringList Column(int column) const
    {
        QStringList out;
        for (int i = 0; i < screen.lvValErrors()->topLevelItemCount(); ++i)
            out << screen.lvValErrors()->topLevelItem(i)->text(column);
        return out;
    }

    frmSysValRecipients screen;
};

TEST_P(ValidateScreen, RunListsFindingsAndRefreshesTheCount)
{
    Add(1, "100.00");
    Add(2, "", QString()); // no amount, no city
    screen.activateScreen();
    EXPECT_EQ(iActiveScreen, 10);
    EXPECT_EQ(screen.lblPRCount()->text(), "2");
    EXPECT_TRUE(screen.lblNoValReq()->isHidden());

    prompter_.yesNoAnswers = {true};
    screen.cmdValForm_Click();
    EXPECT_TRUE(prompter_.said.value(0).endsWith("for a given Form. \n\nDo you wish to continue?"));
    EXPECT_EQ(prompter_.said.value(1), "info||Validation Complete. Pleaes correct the errors displayed.");
    QStringList headers;
    for (int c = 0; c < screen.lvValErrors()->columnCount(); ++c)
        headers << screen.lvValErrors()->headerItem()->text(c);
    EXPECT_EQ(headers, QStringList({"CompanyID", "FormID", "BatchID", "Seq", "TaxID", "Name1", "Problem"}));
    EXPECT_EQ(Column(3), QStringList({"2", "2"}));
    EXPECT_EQ(Column(6),
        QStringList({"Recipient City cannot be blank!",
            "AMT0-You must specify at least ONE amount, and that amount MUST be greater "
            "than 0."}));
    EXPECT_EQ(screen.lblPRCount()->text(), "1");
    EXPECT_TRUE(screen.pbLRecips()->isHidden());
    EXPECT_EQ(screen.pbLRecips()->maximum(), 2);

    // Once the last one is mended, a clean run empties the list and says so.
    ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Recipient\" WHERE \"Seq\" = 2"), {}}));
    Add(2, "7.00");
    screen.activateScreen();
    prompter_.said.clear();
    prompter_.yesNoAnswers = {true};
    screen.ExternalValidate();
    EXPECT_EQ(prompter_.said.value(1),
        "info||Validation Complete. Your recipient data passed the preliminary format validation checks.");
    EXPECT_EQ(screen.lvValErrors()->topLevelItemCount(), 0);
    EXPECT_EQ(screen.lblPRCount()->text(), "0");
    EXPECT_FALSE(screen.lblNoValReq()->isHidden());
}

TEST_P(ValidateScreen, TheCountShownGuardsTheAction)
{
    Add(1, "");
    screen.activateScreen();
    prompter_.yesNoAnswers = {true};
    screen.cmdValForm_Click();
    ASSERT_EQ(screen.lvValErrors()->topLevelItemCount(), 1);

    // No company: refused, and the list stays.
    twk().CurrentCompany = cCompany();
    prompter_.said.clear();
    screen.cmdValForm_Click();
    EXPECT_TRUE(prompter_.said.value(0).startsWith("info||Please identify an active company"));
    EXPECT_EQ(screen.lvValErrors()->topLevelItemCount(), 1);

    // A count of 0 clears the list, company or not; No to the question starts nothing.
    screen.lblPRCount()->setText("0");
    prompter_.said.clear();
    screen.cmdValForm_Click();
    EXPECT_EQ(prompter_.said, QStringList({"info||No recipients to validate."}));
    EXPECT_EQ(screen.lvValErrors()->topLevelItemCount(), 0);

    twk().CurrentCompany = Company(QStringLiteral("ACME"));
    screen.activateScreen();
    prompter_.said.clear();
    screen.cmdValForm_Click();
    EXPECT_EQ(prompter_.said.size(), 1);
    EXPECT_EQ(screen.lvValErrors()->topLevelItemCount(), 0);
}

TEST_P(ValidateScreen, DoubleClickHandsOverAllFindingsOrTheSelectedOne)
{
    Add(1, "", QString()); // two findings
    Add(2, ""); // one finding
    screen.activateScreen();
    prompter_.yesNoAnswers = {true};
    screen.cmdValForm_Click();
    ASSERT_EQ(screen.lvValErrors()->topLevelItemCount(), 3);

    QSignalSpy handed(&screen, &frmSysValRecipients::correctRecipients);
    QSignalSpy help(&screen, &TwkScreen::helpText);
    screen.lvValErrors()->header()->sectionClicked(3); // by Seq, ascending
    screen.lvValErrors()->setCurrentItem(screen.lvValErrors()->topLevelItem(2));
    prompter_.yesNoAnswers = {true, false};
    screen.lvValErrors_DblClick();
    screen.lvValErrors_DblClick();
    ASSERT_EQ(handed.size(), 2);
    const RecipientSearchKey one {QStringLiteral("1099MISC"), twk().GetRecipVar("1099MISC", "BatchID"), 1};
    const RecipientSearchKey two {QStringLiteral("1099MISC"), one.BatchID, 2};
    EXPECT_EQ(handed[0][0].value<QList<RecipientSearchKey>>(), QList<RecipientSearchKey>({one, one, two}));
    EXPECT_EQ(handed[1][0].value<QList<RecipientSearchKey>>(), QList<RecipientSearchKey>({two}));
    EXPECT_TRUE(help.last()[0].toString().startsWith("If you wish to relist your first 100 recipients"));

    screen.lvValErrors()->clear();
    screen.lvValErrors_DblClick();
    EXPECT_EQ(handed.size(), 2);
}

// A problem longer than its column shows whole: in the cell's tooltip, and wrapped under the list
// for the current row, which the arrow keys move like the mouse (picture: validateproblem.png).
TEST_P(ValidateScreen, ALongProblemShowsWholeForTheCurrentRow)
{
    Add(1, "");
    cBatch foreign = Recipient(QStringLiteral("ACME"), QStringLiteral("1042S"), 2);
    ASSERT_TRUE(twk().Insert(foreign, RecordKind::Recipient, false));
    screen.resize(900, 500);
    screen.show();
    screen.activateScreen();
    prompter_.yesNoAnswers = {true};
    screen.cmdValForm_Click();
    QTreeWidget* list = screen.lvValErrors();
    ASSERT_GE(list->topLevelItemCount(), 2);
    EXPECT_EQ(screen.lblProblem()->text(), list->topLevelItem(0)->text(6)) << "the first finding is current";
    int longRow = -1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(6).contains("Federal Tax Withheld indicator"))
            longRow = i;
    ASSERT_GE(longRow, 0);
    list->setFocus();
    for (int i = 0; i < longRow; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    const QString whole = list->topLevelItem(longRow)->text(6);
    EXPECT_TRUE(whole.endsWith("correctly reported, over withheld, or underwithheld. ")) << whole.toStdString();
    EXPECT_EQ(screen.lblProblem()->text(), whole);
    EXPECT_EQ(list->topLevelItem(longRow)->toolTip(6), whole);
    // Wider than the column, so the label wraps rather than cutting it.
    EXPECT_GT(screen.lblProblem()->fontMetrics().horizontalAdvance(whole), list->columnWidth(6));
    EXPECT_TRUE(screen.lblProblem()->wordWrap());
    EXPECT_TRUE(screen.grab().save(QDir(TARNWICK_TEST_BUILD_DIR).filePath("validateproblem.png")));
}

// A problem quotes the stored value at fault: one that looks like markup shows in the problem's tool
// tip as its characters, as in the list.
TEST_P(ValidateScreen, AProblemsToolTipShowsAStoredValueAsItsCharacters)
{
    cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
    b.Recipient->IRSForm->SetField(u"Rents", QStringLiteral("100.00"));
    b.Recipient->ForeignCountry = QStringLiteral("<b>Y</b><!--");
    ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    screen.activateScreen();
    prompter_.yesNoAnswers = {true};
    screen.cmdValForm_Click();
    const QString problem = "Recipient ForeignCountry holds \"<b>Y</b><!--\"; a check box holds Y or N";
    ASSERT_TRUE(Column(6).contains(problem)) << Column(6).join(u'\n').toStdString();
    const QString tip = screen.lvValErrors()->topLevelItem(int(Column(6).indexOf(problem)))->toolTip(6);
    QTextDocument shown; // as the tool tip reads it: markup where it looks like some
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    EXPECT_EQ(shown.toPlainText(), problem) << tip.toStdString();
}

TEST_P(ValidateScreen, TheNavigationBarLeadsHere)
{
    iEditMode = EditModeBrowse;
    BasicStartupData data;
    mfrmTarnwick w(data);
    w.xpbMainMenu_ItemClick("SYS_RECIPVAL");
    EXPECT_EQ(iActiveScreen, 10);
    EXPECT_EQ(w.locationText(), "Location: System > Validate Recipients");
    ASSERT_NE(dynamic_cast<frmSysValRecipients*>(w.screen(10)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SQLite, ValidateScreen, ::testing::Values(DbEngine::SQLite), TestEngineName);

} // namespace
