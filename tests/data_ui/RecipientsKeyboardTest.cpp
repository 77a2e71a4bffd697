// The recipients screen as a user works it with the keyboard and the mouse: sorting by a column
// header, readable stored values in browse, where New puts the focus, Tab through the panel to its
// buttons, a recipient saved with the keyboard alone, the list following the arrow keys, Cancel of a
// new recipient, the help strip and the buttons around the panel.
#include "RecipientsFixture.h"
#include "support/Contrast.h"
#include "widgets/AccessKeys.h"
#include "widgets/KeyboardUse.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

namespace {

using Keyboard = RecipientsScreen;

// A click on a column header sorts the list by that column's text, every click, not only the
// first; a second click on the same column keeps the order.
TEST_P(Keyboard, EveryHeaderClickSortsTheList)
{
    Store("1099MISC", 1, [](cRecipient& r) {
        r.Name1 = "Cobalt Works";
        r.City = "Albany";
    });
    Store("1099MISC", 2, [](cRecipient& r) {
        r.Name1 = "Anchor Mills";
        r.City = "Camden";
    });
    Store("1099MISC", 3, [](cRecipient& r) {
        r.Name1 = "Birch Lane";
        r.City = "Boston";
    });
    frmSysRecipients& s = screen();
    s.resize(1100, 800);
    s.show();
    QHeaderView* header = s.lvRecips()->header();
    const auto click = [&](const char* key) {
        const int column = GetColumnIndex(s.lvRecips(), QString::fromLatin1(key));
        const QPoint at(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    const auto names = [&] { return QStringList {ListText(0, "Name1"), ListText(1, "Name1"), ListText(2, "Name1")}; };
    click("Name1");
    EXPECT_EQ(names(), QStringList({"Anchor Mills", "Birch Lane", "Cobalt Works"}));
    click("City");
    EXPECT_EQ(names(), QStringList({"Cobalt Works", "Birch Lane", "Anchor Mills"}));
    click("Name1");
    click("Name1");
    EXPECT_EQ(names(), QStringList({"Anchor Mills", "Birch Lane", "Cobalt Works"}));
}

// A stored recipient shown in browse can be read: the disabled boxes' text keeps at least 4.5:1
// contrast with their background, and so do the captions of disabled check boxes.
TEST_P(Keyboard, StoredValuesAreReadableInBrowse)
{
    Store("1099MISC", 1, [](cRecipient& r) { r.IRSForm->SetField(u"Rents", "1250.00"); });
    frmSysRecipients& s = screen();
    irsfPanel* p = s.currentPanel();
    QLineEdit* rents = FormBox(p, "Rents");
    ASSERT_EQ(rents->text(), "1250.00");
    ASSERT_FALSE(rents->isEnabled());
    for (QWidget* w : {static_cast<QWidget*>(rents), static_cast<QWidget*>(RecipBox(p, "Name1"))}) {
        const QPalette pal = w->palette();
        EXPECT_GE(
            Contrast(pal.color(QPalette::Disabled, QPalette::Text), pal.color(QPalette::Disabled, QPalette::Base)), 4.5)
            << w->objectName().toStdString();
    }
    // What is drawn, not only what the palette says: the darkest pixel of the box's text.
    const QColor darkest = DarkestPixel(*rents);
    EXPECT_GE(Contrast(darkest, QColor(0xE0, 0xE0, 0xE0)), 4.5) << darkest.name().toStdString();
    QCheckBox* foreign = p->cbRecipInfo.at(0);
    ASSERT_FALSE(foreign->isEnabled());
    EXPECT_GE(Contrast(foreign->palette().color(QPalette::Disabled, QPalette::WindowText), Qt::white), 4.5);
}

// New puts the focus in the panel's first box, so typing starts there; Tab then walks the panel in
// the form's order, comes to Save, Cancel and Misc Info beside it, and back to the first box (W-2G,
// whose order puts its TIN among the form boxes, and 1099-MISC); Shift+Tab from the first box goes
// to the buttons. Nothing outside the panel and its buttons is reached.
TEST_P(Keyboard, NewFocusesTheFirstBoxAndTabReachesTheButtonsBesideThePanel)
{
    frmSysRecipients& s = screen();
    s.resize(1100, 800);
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    for (const char* form : {"1099MISC", "W2G"}) {
        SCOPED_TRACE(form);
        s.SelectFormTab(QString::fromLatin1(form));
        s.cmdNew_Click();
        irsfPanel* p = s.currentPanel();
        const QList<QWidget*> order = p->tabOrder();
        ASSERT_EQ(QApplication::focusWidget(), order.first());
        // The TIN box on 1099-MISC, Name1 on W-2G: both take a name's letters or a TIN's digits.
        const QString typed = form == std::string_view("W2G") ? "Ada" : "123";
        QTest::keyClicks(QApplication::focusWidget(), typed);
        EXPECT_EQ(qobject_cast<QLineEdit*>(order.first())->text(), typed);
        QList<QWidget*> walked;
        for (qsizetype i = 1; i <= order.size() + 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget();
        }
        EXPECT_EQ(walked.mid(0, order.size() - 1), order.mid(1));
        EXPECT_EQ(walked.mid(order.size() - 1),
            QList<QWidget*>({s.button("cmdSave1"), s.button("cmdCancel1"), s.button("cmdAddAddlInfo"), order.first()}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), s.button("cmdAddAddlInfo"));
        s.cmdCancel_Click();
    }
}

// A recipient typed and saved with the keyboard alone, as the main window prepares the screen: New
// by its access key, the boxes filled in the form's order, Tab on to Save and Enter on it; then
// Alt+S saves from inside a box without typing an "s" into it, and Esc drops a new recipient.
TEST_P(Keyboard, ARecipientIsTypedAndSavedWithTheKeyboardAlone)
{
    frmSysRecipients& s = screen();
    KeyboardUse::PrepareScreen(&s);
    s.resize(1100, 800);
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    EXPECT_EQ(s.button("cmdSave")->text(), "&Save");
    EXPECT_EQ(s.button("cmdCancel")->text(), "Cance&l");
    EXPECT_EQ(s.button("cmdNew")->text(), "&New");
    EXPECT_EQ(AccessKeys::Of(s.button("cmdSave1")->text()), QChar()) << "one Alt+S, not two";
    const auto type = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    const auto tab = [](int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };
    // The recipient block in the form's order, from the TIN box (Name2 left empty) to the ZIP code.
    const auto typeBlock = [&](const QString& tin, const QString& name, const QString& street) {
        for (const QString& text : {tin, name, QString(), street, QStringLiteral("Salem"), QStringLiteral("MA")}) {
            type(text);
            tab();
        }
        type("01970");
    };

    // An access key presses its button after the button's short press animation.
    QTest::keyClick(&s, Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return iEditMode == EditModeNew; }, 2000));
    irsfPanel* p = s.currentPanel();
    typeBlock("12-3456789", "Harbor Supply", "45 Dock St");
    ASSERT_EQ(QApplication::focusWidget(), RecipBox(p, "ZipCode"));
    for (int i = 0; i < 5 && QApplication::focusWidget() != FormBox(p, "Rents"); ++i)
        tab();
    ASSERT_EQ(QApplication::focusWidget(), FormBox(p, "Rents"));
    type("1250.5");
    for (int i = 0; i < 60 && QApplication::focusWidget() != s.button("cmdSave1"); ++i)
        tab();
    ASSERT_EQ(QApplication::focusWidget(), s.button("cmdSave1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(Value("SELECT \"Name1\" || '/' || \"ZipCode\" FROM \"Recipient\"").toString(), "Harbor Supply/01970");
    EXPECT_EQ(Value("SELECT \"Rents\" FROM \"1099MISCDetail\"").toString(), "1250.50");
    EXPECT_EQ(QApplication::focusWidget(), s.lvRecips()) << "back to the list, ready for the next command";

    // Alt+S from inside a box saves; no "s" lands in the box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return iEditMode == EditModeNew; }, 2000));
    typeBlock("98-7654321", "Quay Traders", "1 Pier Rd");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return iEditMode == EditModeBrowse; }, 2000));
    EXPECT_EQ(Count("Recipient", "\"TaxID\" = '987654321' AND \"ZipCode\" = '01970'"), 1);

    // Esc drops a new recipient: nothing written, browsing again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return iEditMode == EditModeNew; }, 2000));
    type("11-1111111");
    // An Alt+letter no button answers to is not typed either.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(RecipBox(s.currentPanel(), "TaxID")->text(), "11-1111111");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(Count("Recipient"), 2);
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
}

// The list loads the row the keyboard moves to, as a click does: Down, End and Home each show
// their recipient, so Edit changes the recipient the panel shows.
TEST_P(Keyboard, TheArrowKeysLoadTheRecipientEditChanges)
{
    Store("1099MISC", 1, [](cRecipient& r) { r.Name1 = "Anchor Mills"; });
    Store("1099MISC", 2, [](cRecipient& r) { r.Name1 = "Birch Lane"; });
    Store("1099MISC", 3, [](cRecipient& r) { r.Name1 = "Cobalt Works"; });
    frmSysRecipients& s = screen();
    s.UpdateRecipientList();
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    s.lvRecips()->setFocus(Qt::TabFocusReason);
    const auto shown = [&] { return s.currentPanel()->GetVal("RECIPINFO", "Name1"); };
    EXPECT_EQ(shown(), "Anchor Mills");
    QTest::keyClick(s.lvRecips(), Qt::Key_Down);
    EXPECT_EQ(shown(), "Birch Lane");
    QTest::keyClick(s.lvRecips(), Qt::Key_End);
    EXPECT_EQ(shown(), "Cobalt Works");
    QTest::keyClick(s.lvRecips(), Qt::Key_Home);
    EXPECT_EQ(shown(), "Anchor Mills");
    QTest::keyClick(s.lvRecips(), Qt::Key_Down);
    s.cmdEdit_Click();
    ASSERT_EQ(iEditMode, EditModeEdit);
    ASSERT_TRUE(s.currentRecipient());
    EXPECT_EQ(s.currentRecipient()->Recipient->Name1, "Birch Lane");
    s.cmdCancel_Click();
}

// Esc out of an edit keeps the list's highlight, the row the keys move from and the record shown one
// and the same: arrowing on from there and deleting removes the recipient the list highlights, and
// the question names it. Mark Corrected and Edit put the focus in the panel's first box.
TEST_P(Keyboard, DeleteAfterEscRemovesTheHighlightedRecipient)
{
    const QStringList names = {"Anchor Mills", "Birch Lane", "Cobalt Works", "Dune Farms", "Elm Press"};
    for (int i = 0; i < names.size(); ++i)
        Store("1099MISC", i + 1, [&](cRecipient& r) { r.Name1 = names[i]; });
    frmSysRecipients& s = screen();
    KeyboardUse::PrepareScreen(&s);
    s.UpdateRecipientList();
    s.resize(1100, 800);
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    QTreeWidget* list = s.lvRecips();
    irsfPanel* p = s.currentPanel();
    const auto key
        = [](Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(QApplication::focusWidget(), k, m); };
    const auto highlighted = [&] {
        const QList<QTreeWidgetItem*> rows = list->selectedItems();
        return rows.size() == 1 ? rows.first()->text(GetColumnIndex(list, "Name1"))
                                : QString("(%1 rows)").arg(rows.size());
    };
    const auto shown = [&] { return p->GetVal("RECIPINFO", "Name1"); };

    list->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(shown(), "Dune Farms");
    key(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return iEditMode == EditModeEdit; }, 2000));
    EXPECT_EQ(QApplication::focusWidget(), p->tabOrder().first()) << "Edit starts in the panel's first box";
    key(Qt::Key_Tab);
    ASSERT_TRUE(p->isAncestorOf(QApplication::focusWidget()));
    key(Qt::Key_Escape);
    ASSERT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(highlighted(), "Dune Farms");
    EXPECT_EQ(shown(), "Dune Farms");
    key(Qt::Key_Up);
    EXPECT_EQ(highlighted(), "Cobalt Works");
    EXPECT_EQ(shown(), "Cobalt Works");

    prompter_.said.clear();
    prompter_.yesNoAnswers = {true};
    key(Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter_.said.isEmpty(); }, 2000));
    EXPECT_TRUE(prompter_.said.first().contains("Cobalt Works")) << prompter_.said.first().toStdString();
    EXPECT_EQ(Count("Recipient"), 4);
    EXPECT_EQ(Count("Recipient", "\"Name1\" = 'Cobalt Works'"), 0);
    EXPECT_EQ(highlighted(), shown());

    // Mark Corrected, like Edit, starts in the panel's first box rather than where the focus was.
    s.searchBox(0)->setFocus(Qt::TabFocusReason);
    prompter_.yesNoAnswers = {true};
    s.button("cmdMarkCorrected")->click();
    ASSERT_EQ(iEditMode, EditModeCorrection);
    EXPECT_EQ(QApplication::focusWidget(), p->tabOrder().first());
    key(Qt::Key_Escape);
    EXPECT_EQ(highlighted(), shown());
}

// Cancel of a new recipient leaves its panel empty, with no stored row to reload and when the row
// reloaded belongs to another form.
TEST_P(Keyboard, CancelOfANewRecipientClearsThePanel)
{
    frmSysRecipients& s = screen();
    s.SelectFormTab("1099-A");
    s.cmdNew_Click();
    Type(RecipBox(s.currentPanel(), "Name1"), "Unsaved Person");
    Type(FormBox(s.currentPanel(), "BalanceOfPO"), "12");
    s.cmdCancel_Click();
    EXPECT_EQ(s.panel("1099A")->GetVal("RECIPINFO", "Name1"), "");
    EXPECT_EQ(s.panel("1099A")->GetVal("FORMINFO", "BalanceOfPO"), "");

    Store("1099MISC", 1);
    s.UpdateRecipientList();
    s.SelectFormTab("1099-A");
    s.cmdNew_Click();
    Type(RecipBox(s.currentPanel(), "Name1"), "Unsaved Person");
    s.cmdCancel_Click();
    EXPECT_EQ(s.GetCurrentFormID(), "1099MISC"); // the stored row came back
    EXPECT_EQ(s.panel("1099A")->GetVal("RECIPINFO", "Name1"), "");
}

// The help strip shows the focused input's own help: a box of a one-of group (no help) empties it
// rather than keeping the text of the box before it, and another form's tab empties it too.
TEST_P(Keyboard, TheHelpStripFollowsTheFocus)
{
    frmSysRecipients& s = screen();
    s.resize(1100, 800);
    s.show();
    QApplication::setActiveWindow(&s);
    QSignalSpy help(&s, &TwkScreen::helpText);
    s.SelectFormTab("1099-B");
    s.cmdNew_Click();
    irsfPanel* p = s.currentPanel();
    RecipBox(p, "Name1")->setFocus(Qt::TabFocusReason);
    ASSERT_FALSE(help.isEmpty());
    EXPECT_EQ(help.last().at(0).toString(), "Enter the recipients first AND last name.");
    p->groups.front().boxes.at(0)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(help.last().at(0).toString(), "");
    s.cmdCancel_Click();

    RecipBox(p, "Name1")->setFocus(Qt::TabFocusReason);
    s.SelectFormTab("1099-MISC");
    EXPECT_EQ(help.last().at(0).toString(), "");
}

// Misc Info and Mark Corrected stand above the panel on every form's tab (on 1042-S Misc Info once
// covered the caption of box 12a), and the envelope is chosen from a drop-down list.
TEST_P(Keyboard, ButtonsStayOffEveryPanelAndEnvelopesDropDown)
{
    frmSysRecipients& s = screen();
    s.resize(1100, 800);
    s.show();
    for (int i = 0; i < s.tsForms()->count(); ++i) {
        s.tsForms()->setCurrentIndex(i);
        const QRect panel = s.currentPanel()->geometry();
        for (const char* name : {"cmdAddAddlInfo", "cmdMarkCorrected"})
            EXPECT_FALSE(s.button(QString::fromLatin1(name))->geometry().intersects(panel))
                << s.GetCurrentFormID().toStdString() << " " << name;
    }
    EXPECT_TRUE(qobject_cast<QComboBox*>(s.lstPEnvelopes()));
}

INSTANTIATE_TEST_SUITE_P(Engines, Keyboard, TestEngines(), TestEngineName);

} // namespace
