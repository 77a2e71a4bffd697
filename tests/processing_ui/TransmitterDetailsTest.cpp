// Transmitter Details are kept once in the database: every operator sees and files under the same
// values, a desktop user's old settings group is taken in once as the first values, and a save
// while another operator edits is refused with what he changed.
#include "fire/FireBatchRun.h"
#include "fire/FireTransmitter.h"
#include "processing/ui/frmProcTransmitter.h"
#include "processing_ui/ProcessingScreenFixture.h"
#include "processing_ui/TransmitterValues.h"
#include "support/TestSeams.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <map>

namespace {

const std::map<QString, QString>& kComplete = CompleteTransmitter();

class TransmitterDetails : public ProcessingScreenTest
{
protected:
    static void Fill(frmProcTransmitter& d, const std::map<QString, QString>& values)
    {
        for (const auto& [name, value] : values) {
            QLineEdit* box = d.box(name);
            ASSERT_TRUE(box) << name.toStdString();
            box->clear();
            QTest::keyClicks(box, value);
        }
    }
    FireTransmitter Stored()
    {
        const std::optional<FireTransmitter::Stored> stored = FireTransmitter::Load(db());
        EXPECT_TRUE(stored);
        return stored ? stored->values : FireTransmitter();
    }
    // A desktop user's settings group as the program kept it before.
    static void KeepInSettingsFile(const std::map<QString, QString>& values)
    {
        const std::unique_ptr<QSettings> store = frmProcTransmitter::Store();
        store->beginGroup(QLatin1String(FireTransmitter::kGroup));
        for (const auto& [name, value] : values)
            store->setValue(name.mid(2), value);
        store->endGroup();
    }

    TempDataFolder folder_; // the desktop user's settings store
};

TEST_P(TransmitterDetails, AreSavedOnlyWhenCompleteAndValid)
{
    frmProcTransmitter d;
    Fill(d, kComplete);
    d.box("T_TransControlCode")->clear();
    d.box("T_VendCity")->clear();
    EXPECT_FALSE(d.cmdSave_Click());
    EXPECT_EQ(prompter_.said,
        QStringList {"info|Transmitter Details|Please fill in: transmitter control code, vendor "
                     "city. Nothing was saved."});
    EXPECT_EQ(Count("Defaults", "\"DefaultID\" = 'FIRETransmitter'"), 0) << "nothing written";

    prompter_.said.clear();
    Fill(d, {{"T_TransControlCode", "5A1B2"}, {"T_VendCity", "Salem"}, {"T_TransTIN", "12-34"}});
    EXPECT_FALSE(d.cmdSave_Click());
    EXPECT_EQ(prompter_.said,
        QStringList {"info|Transmitter Details|These values are not valid: the transmitter's "
                     "TIN is not nine digits. Nothing was saved."});
    EXPECT_EQ(Count("Defaults", "\"DefaultID\" = 'FIRETransmitter'"), 0);

    prompter_.said.clear();
    Fill(d, {{"T_TransTIN", "98-7654321"}});
    ASSERT_TRUE(d.cmdSave_Click()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const FireTransmitter saved = Stored();
    EXPECT_TRUE(saved.missing().isEmpty());
    for (const auto& [name, value] : kComplete)
        EXPECT_EQ(saved.value(name.toStdString()), value) << name.toStdString();

    // The next opening shows what is stored; a box takes no more than the record holds.
    frmProcTransmitter again;
    EXPECT_EQ(again.box("T_ContactEmailAddress")->text(), "ann@example.com");
    EXPECT_EQ(again.box("T_TransControlCode")->maxLength(), 5);
}

TEST_P(TransmitterDetails, TwoOperatorsSeeAndFileUnderTheSameValues)
{
    // The first operator kept them in his settings file: taken in once, as the stored values.
    KeepInSettingsFile(kComplete);
    std::optional<FireTransmitter> mine = frmProcTransmitter::Current();
    ASSERT_TRUE(mine) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(mine->value("T_TransControlCode"), "5A1B2");
    EXPECT_EQ(Stored().value("T_TransControlCode"), "5A1B2");

    // The second operator's own file names another TCC: he sees and files under the stored one.
    std::map<QString, QString> his = kComplete;
    his["T_TransControlCode"] = "9Z9Z9";
    KeepInSettingsFile(his);
    AsOtherOperator([] {
        const std::optional<FireTransmitter> theirs = frmProcTransmitter::Current();
        ASSERT_TRUE(theirs);
        EXPECT_EQ(theirs->value("T_TransControlCode"), "5A1B2");
        frmProcTransmitter d;
        EXPECT_EQ(d.box("T_TransControlCode")->text(), "5A1B2");
        EXPECT_EQ(d.box("T_TransTIN")->text(), "98-7654321");
    });

    // Both edit; the other saves first: this save is refused with his change, and shows it.
    frmProcTransmitter d;
    d.box("T_ContactName")->setText("Bea Operator");
    AsOtherOperator([] {
        frmProcTransmitter theirs;
        theirs.box("T_TransControlCode")->setText("5A1B3");
        EXPECT_TRUE(theirs.cmdSave_Click());
    });
    prompter_.said.clear();
    EXPECT_FALSE(d.cmdSave_Click());
    ASSERT_EQ(prompter_.said.size(), 1);
    const QString said = prompter_.said.front();
    EXPECT_TRUE(said.startsWith("warning|Transmitter Details|Another user saved the transmitter details while you "
                                "were editing them, so yours were not saved."))
        << said.toStdString();
    EXPECT_TRUE(said.contains("transmitter control code `5A1B2` -> `5A1B3`")) << said.toStdString();
    EXPECT_TRUE(said.contains("Saved by 'OPB'")) << said.toStdString();
    EXPECT_EQ(d.box("T_TransControlCode")->text(), "5A1B3");
    EXPECT_EQ(d.box("T_ContactName")->text(), "Ann Operator");
    EXPECT_EQ(Stored().value("T_ContactName"), "Ann Operator");

    // Made again on what is stored, it is saved.
    prompter_.said.clear();
    d.box("T_ContactName")->setText("Bea Operator");
    EXPECT_TRUE(d.cmdSave_Click()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Stored().value("T_ContactName"), "Bea Operator");
    EXPECT_EQ(Stored().value("T_TransControlCode"), "5A1B3");
}

// A stored row that cannot be read is said to be unreadable, not incomplete; a value longer than
// the record holds (from an old settings group, or a prior year's Defaults row) is shown whole and
// refused by the dialog and by a FIRE run, never cut.
TEST_P(TransmitterDetails, UnreadableOrOverLongValuesAreSaidSoNeverCut)
{
    const auto fireRunSays = [this] {
        prompter_.said.clear();
        EXPECT_FALSE(RunFireBatch(db(), prompter_, {}, QString(), Stored()).written());
        return prompter_.texts().join('\n');
    };
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES "
                                          "('FIRETransmitter', '{\"TransTIN\": 98')"),
        {}}));
    {
        frmProcTransmitter d;
        EXPECT_EQ(prompter_.said,
            QStringList {"warning|Transmitter Details|The transmitter details stored in the "
                         "database cannot be read. Please enter them again and save."});
        const QString said = fireRunSays();
        EXPECT_TRUE(said.contains("stored in the database cannot be read")) << said.toStdString();
        EXPECT_FALSE(said.contains("fill in")) << said.toStdString();
    }

    ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Defaults\" WHERE \"DefaultID\" = 'FIRETransmitter'"), {}}));
    std::map<QString, QString> old = kComplete;
    old["T_TransControlCode"] = "99A01XXXXXXXXXX";
    KeepInSettingsFile(old);
    prompter_.said.clear();
    frmProcTransmitter d;
    const QString tooLong = "the transmitter control code \"99A01XXXXXXXXXX\" is longer than its 5 characters";
    EXPECT_EQ(d.box("T_TransControlCode")->text(), "99A01XXXXXXXXXX");
    EXPECT_EQ(prompter_.said,
        QStringList {"warning|Transmitter Details|These stored values are not valid: " + tooLong
            + ". Please correct them and save."});
    prompter_.said.clear();
    EXPECT_FALSE(d.cmdSave_Click());
    EXPECT_EQ(prompter_.said,
        QStringList {"info|Transmitter Details|These values are not valid: " + tooLong + ". Nothing was saved."});
    EXPECT_TRUE(fireRunSays().contains("not valid: " + tooLong));
}

// Every file is a production file sent electronically: the test file, foreign entity and tape
// indicators are offered no more. The state and the control code are held to what the file takes.
TEST_P(TransmitterDetails, OfferNoFileIndicatorsAndRefuseAStateOrControlCodeTheFileCannotCarry)
{
    frmProcTransmitter d;
    for (const char* gone :
        {"T_TestFileInd", "T_ForeignEntityInd", "T_CartridgeTapeFile", "T_TransMediaNum", "T_VendForeignEntity"})
        EXPECT_EQ(d.box(gone), nullptr) << gone;
    Fill(d, kComplete);
    Fill(d, {{"T_CompanyState", "TE"}, {"T_TransControlCode", "ABC"}, {"T_VendState", "Texas"}}); // "Te" fits
    EXPECT_FALSE(d.cmdSave_Click());
    EXPECT_EQ(prompter_.said,
        QStringList {"info|Transmitter Details|These values are not valid: the transmitter control code \"ABC\" is "
                     "not five letters or digits; the company state \"TE\" is not a state abbreviation; the vendor "
                     "state \"Te\" is not a state abbreviation. Nothing was saved."});
    EXPECT_EQ(Count("Defaults", "\"DefaultID\" = 'FIRETransmitter'"), 0);

    prompter_.said.clear();
    Fill(d, {{"T_CompanyState", "ma"}, {"T_TransControlCode", "5a1b2"}, {"T_VendState", "MA"}});
    ASSERT_TRUE(d.cmdSave_Click()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Stored().value("T_CompanyState"), "ma");
    EXPECT_EQ(Stored().value("T_TransControlCode"), "5a1b2");
}

// A row stored before holds the file indicators as well, and anyone with the database may have
// changed it: it is read as it stands, what the file would refuse is named on opening, and it is
// saved again once corrected.
TEST_P(TransmitterDetails, AStoredRowIsHeldToTheSameRules)
{
    QJsonObject row;
    for (const auto& [name, value] : kComplete)
        row.insert(name.mid(2), value);
    row.insert("TestFileInd", "T");
    row.insert("VendForeignEntity", "Y");
    row.insert("CompanyState", "TE");
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES (?, ?)"),
        {QStringLiteral("FIRETransmitter"), QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact))}}));
    frmProcTransmitter d;
    EXPECT_EQ(prompter_.said,
        QStringList {"warning|Transmitter Details|These stored values are not valid: the "
                     "company state \"TE\" is not a state abbreviation. Please correct them "
                     "and save."});
    EXPECT_EQ(d.box("T_TransControlCode")->text(), "5A1B2");
    prompter_.said.clear();
    Fill(d, {{"T_CompanyState", "MA"}});
    ASSERT_TRUE(d.cmdSave_Click()) << prompter_.said.join('\n').toStdString();
    const FireTransmitter saved = Stored();
    EXPECT_TRUE(saved.malformed().isEmpty());
    EXPECT_EQ(saved.value("T_CompanyState"), "MA");
}

INSTANTIATE_TEST_SUITE_P(Engines, TransmitterDetails, TestEngines(), TestEngineName);

} // namespace
