#include "data/DataFixture.h"

#include "app/AppGlobals.h"
#include "reports/ui/frmSysEnvelopeSetup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>

namespace {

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
        iEditMode = EditModeBrowse;
    }
    void TearDown() override
    {
        iEditMode = EditModeBrowse;
        DataTest::TearDown();
    }

    static QStringList Values(frmSysEnvelopeSetup& w, const char* const (&keys)[10])
    {
        QStringList out;
        for (const char* k : keys)
            out << w.box(QLatin1String(k))->text();
        return out;
    }
    static void Type(frmSysEnvelopeSetup& w, const char* key, const QString& text)
    {
        QLineEdit* box = w.box(QLatin1String(key));
        box->clear();
        QTest::keyClicks(box, text);
    }
    // A new layout typed in: the ID, the description and the sliders' positions.
    static void NewLayout(frmSysEnvelopeSetup& w, const QString& id, const QString& description, int y, int x)
    {
        QTest::mouseClick(w.button("cmdNew"), Qt::LeftButton);
        Type(w, "EnvID", id);
        Type(w, "Description", description);
        // A slider acts when it moves.
        for (auto [slider, value] : {std::pair {w.sldrY(), y}, std::pair {w.sldrX(), x}}) {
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
    EXPECT_EQ(Values(w, kYBoxes), QStringList({"12000", "12250", "12500", "12750", "13000", "13450", "13700", "13950",
                                      "14200", "14450"}));
    w.sldrX()->setValue(8);
    EXPECT_EQ(Values(w, kXBoxes),
        QStringList({"6400", "6400", "6400", "6400", "6400", "6400", "6400", "6400", "6400", "6100"}));
    w.sldrX()->setValue(1);
    EXPECT_EQ(w.box("CompanyImageX")->text(), "800");
    EXPECT_EQ(w.box("RecipBarcodeX")->text(), "500");

    // The lowest positions keep the barcode on a Letter page, the block as it is.
    w.sldrY()->setValue(18);
    const QStringList low = Values(w, kYBoxes);
    EXPECT_LE(low.last().toInt() + 300, 15840 - 360) << low.join(' ').toStdString();
    EXPECT_EQ(low.last().toInt() - low.first().toInt(), 2450);
    for (int v = 1; v <= 8; ++v)
        EXPECT_LE(frmSysEnvelopeSetup::GetXCord(v) + 4320, 12240 - 360);
}

TEST_P(EnvelopeSetup, SaveChecksEveryBoxAndTheNewIdentifier)
{
    frmSysEnvelopeSetup w;
    QTest::mouseClick(w.button("cmdNew"), Qt::LeftButton);
    QTest::mouseClick(w.button("cmdSave"), Qt::LeftButton);
    ASSERT_EQ(prompter_.texts().size(), 1);
    const QStringList lines = prompter_.texts().first().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines[0], "The following errors were encountered while saving your data:");
    EXPECT_EQ(lines[1], "-EnvID is required.");
    EXPECT_EQ(lines[2], "-CompanyImageY is required.");
    EXPECT_EQ(lines[22], "-Description is required.");
    EXPECT_EQ(iEditMode, EditModeNew) << "a refused save keeps the editor open";

    prompter_.said.clear();
    NewLayout(w, "O'Neil-10", "Window - left", 14, 2);
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Rows(w), QStringList({"O'Neil-10"}));
    EXPECT_EQ(twk().GetEnvelope("O'Neil-10")->Description, "Window  left");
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
    EXPECT_EQ(renamed->Detail.EnvID, "A11");
    EXPECT_EQ(renamed->Detail.CompanyImageY, "12000");
    EXPECT_EQ(renamed->Detail.RecipBarcodeX, "2100");
    EXPECT_EQ(Count("EnvelopeDetail"), 3);
    EXPECT_EQ(w.box("RecipCSZY")->text(), "14200");

    // Delete the last row: the new last row shows; the only row: every box empties.
    w.lvEnvelopes()->setCurrentItem(w.lvEnvelopes()->topLevelItem(2));
    w.lvEnvelopes_Click();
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

TEST_P(EnvelopeSetup, EditOrDeleteWhileCreatingIsRefusedAndCancelShowsTheRowAgain)
{
    frmSysEnvelopeSetup w;
    NewLayout(w, "A10", "First", 15, 3);
    w.cmdNew_Click();
    Type(w, "EnvID", "Z");
    w.cmdEdit_Click();
    w.cmdDelete_Click();
    EXPECT_EQ(prompter_.texts(),
        QStringList(2, "Please save or cancel your existing working before creating a new record."));
    QTest::mouseClick(w.button("cmdCancel"), Qt::LeftButton);
    EXPECT_EQ(w.box("EnvID")->text(), "A10");
    EXPECT_EQ(w.box("CompanyImageY")->text(), "12000");
    EXPECT_TRUE(w.button("cmdNew")->isEnabled());
    EXPECT_EQ(Count("Envelopes"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, EnvelopeSetup, TestEngines(), TestEngineName);

} // namespace
