#include "RecipientsFixture.h"
#include "data/ui/frmSysRecipientsAddlInfo.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

namespace {

using Dialogs = RecipientsScreen;

// A new recipient's TIN fills name and address from a recipient stored with it in any company and
// on any form, the active company's own first; the account number stays as typed.
TEST_P(Dialogs, TinAutoFillLooksAtEveryCompanyAndKeepsTheAccountNumber)
{
    cDefault on;
    on.DefaultID = "AutoFill";
    on.DValue = "Y";
    twk().Defaults = {on};
    Store("1099INT", 1); // ACME's: 123456789, O'Brien & Sons
    cCompany other = Company("ABLE"); // listed before ACME
    ASSERT_TRUE(twk().Insert(other, RecordKind::Company, false));
    for (const char* tin : {"987654321", "123456789"}) {
        cBatch elsewhere = Recipient("ABLE", "1098", tin[0] == '9' ? 1 : 2);
        elsewhere.Recipient->TaxID = tin;
        elsewhere.Recipient->Name1 = QStringLiteral("Able's ") + tin;
        ASSERT_TRUE(twk().Insert(elsewhere, RecordKind::Recipient, false));
    }

    frmSysRecipients& s = screen();
    s.SelectFormTab("1099-MISC");
    s.cmdNew_Click();
    irsfPanel* p = s.currentPanel();
    QTest::keyClicks(RecipBox(p, "AccountNum"), "ACCT-7");
    QLineEdit* tin = RecipBox(p, "TaxID");
    tin->setFocus();
    QTest::keyClicks(tin, "987654321");
    EXPECT_EQ(RecipBox(p, "Name1")->text(), "Able's 987654321") << "another company's 1098 recipient";
    tin->clear();
    QTest::keyClicks(tin, "123456789");
    EXPECT_EQ(RecipBox(p, "Name1")->text(), "O'Brien & Sons") << "the active company's own comes first";
    EXPECT_EQ(RecipBox(p, "City")->text(), "Springfield");
    EXPECT_EQ(RecipBox(p, "AccountNum")->text(), "ACCT-7");
}

// Misc Info: what OK took goes with the saved recipient; Cancel keeps the object as it was. A date
// is one whose year has two digits or four: "September 30, 2012" cut at the box's 16 characters to
// a year of three is emptied when the box is left, never stored as the year 201; a superscript
// typed into an amount is refused.
TEST_P(Dialogs, MiscInfoTravelsWithTheSave)
{
    frmSysRecipients& s = screen();
    s.cmdNew_Click();
    TypeRecipient(s.currentPanel());
    frmSysRecipientsAddlInfo* dialog = s.addlInfoDialog();
    QTimer::singleShot(0, dialog, [dialog] {
        Type(dialog->box("Data1"), "Board fee");
        Type(dialog->box("Amt1"), "1234.5");
        Type(dialog->box("Date1"), "3/5/2012");
        Type(dialog->box("Data2"), "Lease");
        Type(dialog->box("Date2"), "September 30, 2012");
        EXPECT_EQ(dialog->box("Date2")->text(), "");
        Type(dialog->box("Date3"), "Sep 30, 2012");
        Type(dialog->box("Amt3"), QString::fromUtf8("1,500²"));
        // A key beyond the first plane is one character, never half of one at the end of a box.
        QLineEdit* data4 = dialog->box("Data4");
        data4->setText(QString(39, u'x'));
        data4->setFocus();
        data4->end(false);
        QTest::sendKeyEvent(QTest::Click, data4, Qt::Key_unknown, QString::fromUtf8("😀"), Qt::NoModifier);
        EXPECT_EQ(data4->text(), QString(39, u'x'));
        data4->clear();
        dialog->cmdOK_Click();
    });
    s.cmdAddAddlInfo_Click();
    s.cmdSave_Click();
    EXPECT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(Value("SELECT \"Data1\" || '|' || \"Amt1\" || '|' || \"Date1\" || '|' || COALESCE(\"Date2\", '') || '|' "
                    "|| \"Date3\" || '|' || \"Amt3\" FROM \"MiscInfo\"")
                  .toString(),
        "Board fee|1234.50|03/05/2012||09/30/2012|1500.00");
    ASSERT_TRUE(s.cMiscInfoUnderWork);
    EXPECT_EQ(s.cMiscInfoUnderWork->Data[0], "Board fee") << "the reload brings back the stored rows";
}

// A stored line longer than its Misc Info box (a document brought it) is shown whole, and an edit
// of the recipient that leaves it alone saves it unchanged: the boxes' room limits typing only.
TEST_P(Dialogs, MiscInfoShowsAndKeepsAStoredLineWhole)
{
    const QString data = QStringLiteral("Board fee for the harbor commission, second half of 2012");
    const QString date = QStringLiteral("09/30/2012 10:30:00");
    Store("1099MISC", 1, [&](cRecipient& r) {
        r.IRSForm->SetField(u"Rents", "100.00");
        r.MiscInfo.Data[0] = data;
        r.MiscInfo.Date[0] = date;
    });
    frmSysRecipients& s = screen();
    s.lvRecips()->setCurrentItem(s.lvRecips()->topLevelItem(0));
    s.cmdEdit_Click();
    ASSERT_EQ(iEditMode, EditModeEdit) << prompter_.said.join("\n").toStdString();
    frmSysRecipientsAddlInfo* dialog = s.addlInfoDialog();
    QTimer::singleShot(0, dialog, [dialog, data, date] {
        EXPECT_EQ(dialog->box("Data1")->text(), data);
        EXPECT_EQ(dialog->box("Date1")->text(), date);
        dialog->cmdOK_Click();
    });
    s.cmdAddAddlInfo_Click();
    Type(FormBox(s.currentPanel(), "Rents"), "200");
    s.cmdSave_Click();
    EXPECT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(Value("SELECT \"Data1\" FROM \"MiscInfo\"").toString(), data);
    EXPECT_EQ(Value("SELECT \"Date1\" FROM \"MiscInfo\"").toString(), date);
}

INSTANTIATE_TEST_SUITE_P(Engines, Dialogs, TestEngines(), TestEngineName);

} // namespace
