/*
 * Drives the Envelope Setup window through its buttons, boxes, sliders and list, and checks the
 * result in the window, in the messages caught by prompter_ and in the stored rows. A layout is
 * entered with New, typed text and moved sliders, then Save; the sliders fill the twenty position
 * boxes. Window and tests share the global iEditMode, which the fixture sets back to browsing
 * before and after a test. A layout is stored in Envelopes and EnvelopeDetail, so the rename and
 * delete tests count the detail rows too.
 */
#include "app/AppGlobals.h"
#include "data/DataFixture.h"
#include "reports/ui/frmSysEnvelopeSetup.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>

namespace {

// The company block comes first and the barcode last. The expected lists, and first() and last()
// in the slider test, rely on this order.
const char* const kYBoxes[] = {"CompanyImageY", "CompanyName1Y", "CompanyName2Y", "CompanyAddress1Y", "CompanyCSZY",
    "RecipName1Y", "RecipName2Y", "RecipAddress1Y", "RecipCSZY", "RecipBarcodeY"};
const char* const kXBoxes[] = {"CompanyImageX", "CompanyName1X", "CompanyName2X", "CompanyAddress1X", "CompanyCSZX",
    "RecipName1X", "RecipName2X", "RecipAddress1X", "RecipCSZX", "RecipBarcodeX"};

class EnvelopeSetup : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        twk().CurrentUser = cUser::BuiltIn();
        // iEditMode is global and outlives the window. A test may end with the editor open, for
        // example after a refused save, and that mode must not reach the next window.
        iEditMode = EditModeBrowse;
    }
    void TearDown() override
    {
        iEditMode = EditModeBrowse;
        DataTest::TearDown();
    }

    // The array reference accepts exactly ten keys, checked at compile time, and the texts come
    // out in the order of the keys.
    static QStringList Values(frmSysEnvelopeSetup& w, const char* const (&keys)[10])
    {
        QStringList out;
        for (const char* k : keys)
            out << w.box(QLatin1String(k))->text();
        return out;
    }
    // Sends key events where setText() would do, so the box's limits on typing apply as they do
    // for a user.
    static void Type(frmSysEnvelopeSetup& w, const char* key, const QString& text)
    {
        QLineEdit* box = w.box(QLatin1String(key));
        box->clear();
        QTest::keyClicks(box, text);
    }
    // A new layout typed in: the ID, the description and the sliders' positions.
    static void NewLayout(frmSysEnvelopeSetup& w, const QString& id, const QString& description, int y, int x)
    {
        // y and x are slider steps, not page positions. A refused save goes unnoticed here, so the
        // caller has to look at prompter_ or at the rows.
        QTest::mouseClick(w.button("cmdNew"), Qt::LeftButton);
        Type(w, "EnvID", id);
        Type(w, "Description", description);
        // A slider acts when it moves.
        for (auto [slider, value] : {std::pair {w.sldrY(), y}, std::pair {w.sldrX(), x}}) {
            // setValue() signals only a change. Going to one end first makes the next call a real
            // move even if the slider already stands at value; when value is the minimum, the
            // other end is used. Without the detour the position boxes could stay empty and the
            // save would be refused.
            slider->setValue(value == slider->minimum() ? slider->maximum() : slider->minimum());
            slider->setValue(value);
        }
        QTest::mouseClick(w.button("cmdSave"), Qt::LeftButton);
    }
    static QStringList Rows(frmSysEnvelopeSetup& w)
    {
        QStringList ids;
        for (int i = 0; i < w.lvEnvelopes()->topLevelItemCount(); ++i)
            ids << w.lvEnvelopes()->topLevelItem(i)->text(0);
        return ids;
    }
};

TEST_P(EnvelopeSetup, SlidersPlaceEveryLineAtItsDistanceAndNeverOffThePage)
{
    frmSysEnvelopeSetup w;
    QTest::mouseClick(w.button("cmdNew"), Qt::LeftButton);
    EXPECT_TRUE(w.sldrY()->isEnabled());
    w.sldrY()->setValue(15);
    // Step 15 puts the first line at 15 * 800 = 12000. The others keep fixed distances from it,
    // from 250 up to 2450 for the barcode at 14450.
    EXPECT_EQ(Values(w, kYBoxes),
        QStringList({"12000", "12250", "12500", "12750", "13000", "13450", "13700", "13950", "14200", "14450"}));
    w.sldrX()->setValue(8);
    // 8 * 800 = 6400 for each box but the barcode, which starts 300 further left.
    EXPECT_EQ(Values(w, kXBoxes),
        QStringList({"6400", "6400", "6400", "6400", "6400", "6400", "6400", "6400", "6400", "6100"}));
    w.sldrX()->setValue(1);
    EXPECT_EQ(w.box("CompanyImageX")->text(), "800");
    EXPECT_EQ(w.box("RecipBarcodeX")->text(), "500");

    // The lowest positions keep the barcode on a Letter page, the block as it is.
    w.sldrY()->setValue(18);
    // At 800 a step, 18 would put the first line at 14400 and the barcode at 16850. The barcode
    // may stand at 15840 - 360 - 300 = 15180 at most, so the positions have to be held back. The
    // unchanged difference of 2450 shows that first line and barcode moved up together.
    const QStringList low = Values(w, kYBoxes);
    EXPECT_LE(low.last().toInt() + 300, 15840 - 360) << low.join(' ').toStdString();
    EXPECT_EQ(low.last().toInt() - low.first().toInt(), 2450);
    // Step 8 gave 6400 above, and 6400 + 4320 = 10720 stays under the limit of 11880.
    for (int v = 1; v <= 8; ++v)
        EXPECT_LE(frmSysEnvelopeSetup::GetXCord(v) + 4320, 12240 - 360);
}

TEST_P(EnvelopeSetup, SaveChecksEveryBoxAndTheNewIdentifier)
{
    frmSysEnvelopeSetup w;
    QTest::mouseClick(w.button("cmdNew"), Qt::LeftButton);
    QTest::mouseClick(w.button("cmdSave"), Qt::LeftButton);
    ASSERT_EQ(prompter_.texts().size(), 1);
    // The message ends with a line break, and SkipEmptyParts drops the empty piece after it.
    const QStringList lines = prompter_.texts().first().split("\r\n", Qt::SkipEmptyParts);
    // One heading, the EnvID, twenty positions and the Description make 23 lines. The check is
    // fatal because the lines are indexed below.
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines[0], "The following errors were encountered while saving your data:");
    EXPECT_EQ(lines[1], "-EnvID is required.");
    EXPECT_EQ(lines[2], "-CompanyImageY is required.");
    EXPECT_EQ(lines[22], "-Description is required.");
    EXPECT_EQ(iEditMode, EditModeNew) << "a refused save keeps the editor open";

    // The refused save left the editor open in New mode, so the click on New inside NewLayout()
    // must pass without a message.
    prompter_.said.clear();
    NewLayout(w, "O'Neil-10", "Window - left", 14, 2);
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Rows(w), QStringList({"O'Neil-10"}));
    // The dash typed into the description is not stored, while the spaces on both sides of it are.
    // The ID keeps its dash and its apostrophe, and the lookup has to find it with both.
    EXPECT_EQ(twk().GetEnvelope("O'Neil-10")->Description, "Window  left");
    // Step 14 gives 14 * 800 = 11200, and the barcode lies 2450 below that.
    EXPECT_EQ(twk().GetEnvelope("O'Neil-10")->Detail.RecipBarcodeY, "13650");
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_FALSE(w.box("EnvID")->isEnabled());

    NewLayout(w, "O'Neil-10", "Again", 14, 2);
    EXPECT_TRUE(prompter_.texts().last().endsWith(
        "-A envelope with this ID already exists. Please choose another ID and try again.\r\n"));
    EXPECT_EQ(Count("Envelopes"), 1);
}

TEST_P(EnvelopeSetup, RenamingKeepsThePositionsAndDeleteMovesToTheNextRow)
{
    frmSysEnvelopeSetup w;
    NewLayout(w, "A10", "First", 15, 3);
    NewLayout(w, "B10", "Second", 16, 4);
    NewLayout(w, "C10", "Third", 14, 1);
    EXPECT_EQ(Rows(w), QStringList({"A10", "B10", "C10"}));
    EXPECT_EQ(w.box("EnvID")->text(), "A10") << "the row selected before stays selected";

    QTest::mouseClick(w.button("cmdEdit"), Qt::LeftButton);
    QTest::mouseClick(w.button("cmdEdit"), Qt::LeftButton); // disabled while changing
    Type(w, "EnvID", "A11");
    QTest::mouseClick(w.button("cmdSave"), Qt::LeftButton);
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Rows(w), QStringList({"A11", "B10", "C10"}));
    const std::optional<cEnvelope> renamed = twk().GetEnvelope("A11");
    ASSERT_TRUE(renamed);
    // The detail carries its own copy of the ID, which has to follow the rename.
    EXPECT_EQ(renamed->Detail.EnvID, "A11");
    EXPECT_EQ(renamed->Detail.CompanyImageY, "12000");
    // Step 3 gives 2400, less the barcode's 300. Typing only a new ID must leave the positions
    // alone.
    EXPECT_EQ(renamed->Detail.RecipBarcodeX, "2100");
    // Still one detail row per layout: none is left behind under A10.
    EXPECT_EQ(Count("EnvelopeDetail"), 3);
    EXPECT_EQ(w.box("RecipCSZY")->text(), "14200");

    // Delete the last row: the new last row shows; the only row: every box empties.
    w.lvEnvelopes()->setCurrentItem(w.lvEnvelopes()->topLevelItem(2));
    w.lvEnvelopes_Click();
    // One yes for each of the three deletions below.
    prompter_.yesNoAnswers = {true, true, true};
    QTest::mouseClick(w.button("cmdDelete"), Qt::LeftButton);
    EXPECT_EQ(Rows(w), QStringList({"A11", "B10"}));
    EXPECT_EQ(w.box("EnvID")->text(), "B10");
    QTest::mouseClick(w.button("cmdDelete"), Qt::LeftButton);
    QTest::mouseClick(w.button("cmdDelete"), Qt::LeftButton);
    EXPECT_TRUE(Rows(w).isEmpty());
    EXPECT_EQ(w.box("EnvID")->text(), "");
    EXPECT_EQ(Count("EnvelopeDetail"), 0);
}

// A layout stored with values longer than the boxes' room (an identifier of eleven characters, a
// long description, a position of nine digits) is shown whole, and an Edit of another box saves it
// unchanged, under its own identifier: the room limits typing and pasting only.
TEST_P(EnvelopeSetup, AStoredLayoutIsShownWholeAndSavedUnchanged)
{
    cEnvelope e;
    e.EnvID = QStringLiteral("WINDOW#10-A");
    e.Description = QString(300, u'd');
    e.Detail.EnvID = e.EnvID;
    using D = cEnvelopeDetail;
    // Pointers to members let one loop fill all twenty positions; an empty one would be refused at
    // Save.
    for (QString D::*m : {&D::CompanyImageY, &D::CompanyName1Y, &D::CompanyName2Y, &D::CompanyAddress1Y,
             &D::CompanyCSZY, &D::RecipBarcodeY, &D::RecipName1Y, &D::RecipName2Y, &D::RecipAddress1Y, &D::RecipCSZY,
             &D::CompanyImageX, &D::CompanyName1X, &D::CompanyName2X, &D::CompanyAddress1X, &D::CompanyCSZX,
             &D::RecipBarcodeX, &D::RecipName1X, &D::RecipName2X, &D::RecipAddress1X, &D::RecipCSZX})
        e.Detail.*m = QStringLiteral("1200");
    // Has to follow the loop, which sets this member to 1200 as well.
    e.Detail.RecipCSZX = QStringLiteral("123456789");
    // Insert() gets a copy, so e keeps the values that the window and the saved row are compared
    // with. Storing directly also avoids the limits on typing.
    cEnvelope inserted = e;
    ASSERT_TRUE(twk().Insert(inserted, RecordKind::Envelope, false));

    frmSysEnvelopeSetup w;
    EXPECT_EQ(w.box("EnvID")->text(), e.EnvID);
    EXPECT_EQ(w.box("Description")->text(), e.Description);
    EXPECT_EQ(w.box("RecipCSZX")->text(), "123456789");
    QTest::mouseClick(w.button("cmdEdit"), Qt::LeftButton);
    Type(w, "RecipCSZY", "1300");
    QTest::mouseClick(w.button("cmdSave"), Qt::LeftButton);
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
    const std::optional<cEnvelope> saved = twk().GetEnvelope(e.EnvID);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Description, e.Description);
    EXPECT_EQ(saved->Detail.RecipCSZX, "123456789");
    EXPECT_EQ(saved->Detail.RecipCSZY, "1300");
    EXPECT_EQ(Count("Envelopes"), 1);
}

TEST_P(EnvelopeSetup, EditOrDeleteWhileCreatingIsRefusedAndCancelShowsTheRowAgain)
{
    frmSysEnvelopeSetup w;
    NewLayout(w, "A10", "First", 15, 3);
    w.cmdNew_Click();
    Type(w, "EnvID", "Z");
    // Calling the handlers directly passes by the enabled state of the buttons, so their own check
    // of the edit mode is what answers.
    w.cmdEdit_Click();
    w.cmdDelete_Click();
    // Two copies of the same text, one from Edit and one from Delete. Delete must not get as far
    // as its yes or no question.
    EXPECT_EQ(
        prompter_.texts(), QStringList(2, "Please save or cancel your existing working before creating a new record."));
    // Cancel drops the typed Z and loads the stored row again, with its first line at 15 * 800 =
    // 12000.
    QTest::mouseClick(w.button("cmdCancel"), Qt::LeftButton);
    EXPECT_EQ(w.box("EnvID")->text(), "A10");
    EXPECT_EQ(w.box("CompanyImageY")->text(), "12000");
    EXPECT_TRUE(w.button("cmdNew")->isEnabled());
    EXPECT_EQ(Count("Envelopes"), 1);
}

// With the keyboard alone: the arrow keys load the row Edit then changes, so renaming the second
// layout keeps every other one (before, the boxes kept the first row's values and the save wrote
// them over the second). Access keys, Tab and Enter reach the buttons; no mouse event is sent.
TEST_P(EnvelopeSetup, TheKeyboardsRowIsTheRowEditChanges)
{
    // Three stored layouts, each with its own positions.
    const auto store = [&](const char* id, int y) {
        cEnvelope e;
        e.EnvID = QLatin1String(id);
        e.Description = QStringLiteral("Layout ") + QLatin1String(id);
        e.Detail.EnvID = e.EnvID;
        using D = cEnvelopeDetail;
        for (QString D::*m :
            {&D::CompanyImageY, &D::CompanyName1Y, &D::CompanyName2Y, &D::CompanyAddress1Y, &D::CompanyCSZY,
                &D::RecipBarcodeY, &D::RecipName1Y, &D::RecipName2Y, &D::RecipAddress1Y, &D::RecipCSZY})
            e.Detail.*m = QString::number(y);
        // A layout's X boxes all hold a tenth of its Y value, so A10 has 11000 and 1100, and a
        // mix-up between rows shows in any box.
        for (QString D::*m :
            {&D::CompanyImageX, &D::CompanyName1X, &D::CompanyName2X, &D::CompanyAddress1X, &D::CompanyCSZX,
                &D::RecipBarcodeX, &D::RecipName1X, &D::RecipName2X, &D::RecipAddress1X, &D::RecipCSZX})
            e.Detail.*m = QString::number(y / 10);
        // ASSERT_TRUE inside a lambda leaves only the lambda; the test itself would go on after a
        // failed insert.
        ASSERT_TRUE(twk().Insert(e, RecordKind::Envelope, false));
    };
    store("A10", 11000);
    store("B10", 12000);
    store("C10", 13000);

    frmSysEnvelopeSetup w;
    w.show();
    w.activateWindow();
    // Focus and access keys work only in the active window, so the key events below have to wait
    // for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.lvEnvelopes()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.box("EnvID")->text(), "A10");
    QTest::keyClick(w.lvEnvelopes(), Qt::Key_Down);
    EXPECT_EQ(w.box("EnvID")->text(), "B10");
    EXPECT_EQ(w.box("CompanyImageY")->text(), "12000");
    QTest::keyClick(w.lvEnvelopes(), Qt::Key_End);
    EXPECT_EQ(w.box("EnvID")->text(), "C10");
    QTest::keyClick(w.lvEnvelopes(), Qt::Key_Up);
    // Fatal, because the edit below would otherwise change the wrong row.
    ASSERT_EQ(w.box("EnvID")->text(), "B10");

    // An access key presses its button after the button's short press animation.
    QTest::keyClick(w.lvEnvelopes(), Qt::Key_E, Qt::AltModifier); // Edit
    ASSERT_TRUE(QTest::qWaitFor([] { return iEditMode == EditModeEdit; }, 2000));
    QLineEdit* id = w.box("EnvID");
    id->setFocus(Qt::TabFocusReason);
    // Selects the old ID so that the typed one replaces it.
    QTest::keyClick(id, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(id, "D10");
    // Tab on to Save, and Enter on it.
    for (int i = 0; i < 40 && QApplication::focusWidget() != w.button("cmdSave"); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The loop gives up after 40 Tabs, so a tab order that never reaches Save fails here and does
    // not hang.
    ASSERT_EQ(QApplication::focusWidget(), w.button("cmdSave"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(iEditMode, EditModeBrowse);
    // The renamed layout keeps its place between the other two.
    EXPECT_EQ(Rows(w), QStringList({"A10", "D10", "C10"}));
    for (auto [key, y] : {std::pair {"A10", "11000"}, std::pair {"D10", "12000"}, std::pair {"C10", "13000"}}) {
        const std::optional<cEnvelope> stored = twk().GetEnvelope(QLatin1String(key));
        ASSERT_TRUE(stored) << key;
        EXPECT_EQ(stored->Detail.CompanyImageY, y) << key;
        EXPECT_EQ(stored->Detail.RecipBarcodeY, y) << key;
    }
    EXPECT_EQ(Count("Envelopes"), 3);
    // The rename must leave no detail row under the old ID.
    EXPECT_EQ(Count("EnvelopeDetail", "\"EnvID\" = 'B10'"), 0);

    // Delete by its access key takes the row the boxes show.
    QTest::keyClick(w.lvEnvelopes(), Qt::Key_Home);
    // Queued before the key is sent, because the question comes up while the deletion runs.
    prompter_.yesNoAnswers = {true};
    QTest::keyClick(w.lvEnvelopes(), Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Rows(w) == QStringList({"D10", "C10"});
        },
        2000))
        << Rows(w).join(' ').toStdString();
    // After the first row is deleted, the boxes show the row that moved into its place.
    EXPECT_EQ(w.box("EnvID")->text(), "D10");
}

// Runs each test above once for every engine that TestEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, EnvelopeSetup, TestEngines(), TestEngineName);

} // namespace
