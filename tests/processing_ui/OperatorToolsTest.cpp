// The operator's two set-up dialogs: Transmitter Details (the values every FIRE file carries) and
// the key-pair tool. Pictures of both at the normal and at one and a half times the font are
// written to screens/transmitter-100.png, transmitter-150.png, keypair-100.png, keypair-150.png.
#include "app/KeyPair.h"
#include "fire/FireTransmitter.h"
#include "processing/ui/frmProcKeyPair.h"
#include "processing/ui/frmProcTransmitter.h"
#include "processing_ui/TransmitterValues.h"
#include "support/CaptionFit.h"
#include "support/TestPaths.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace {

const std::map<QString, QString>& kComplete = CompleteTransmitter();

class OperatorTools : public ::testing::Test
{
protected:
    static FireTransmitter Saved() { return FireTransmitter::fromSettings(*frmProcTransmitter::Store()); }
    static void Fill(frmProcTransmitter& d, const std::map<QString, QString>& values)
    {
        for (const auto& [name, value] : values) {
            QLineEdit* box = d.box(name);
            ASSERT_TRUE(box) << name.toStdString();
            box->clear();
            QTest::keyClicks(box, value);
        }
    }
    static void Picture(QWidget& w, const QString& name)
    {
        w.resize(w.sizeHint());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(Clipped(&w, WrappedLabels::Check).join(u'\n').toStdString(), "") << name.toStdString();
        const QString out = QStringLiteral(TARNWICK_TEST_BUILD_DIR) + QStringLiteral("/screens");
        QDir().mkpath(out);
        EXPECT_TRUE(w.grab().save(QDir(out).filePath(name)));
    }

    TempDataFolder folder;
    TestPrompter prompter;
    TestStatus status;
};

TEST_F(OperatorTools, TransmitterDetailsAreSavedOnlyWhenCompleteAndValid)
{
    frmProcTransmitter d;
    Fill(d, kComplete);
    d.box("T_TransControlCode")->clear();
    d.box("T_VendCity")->clear();
    EXPECT_FALSE(d.cmdSave_Click());
    EXPECT_EQ(prompter.said, QStringList {"info|Transmitter Details|Please fill in: transmitter control code, vendor "
                                          "city. Nothing was saved."});
    EXPECT_EQ(Saved().missing().size(), FireTransmitter().missing().size()) << "nothing written";

    prompter.said.clear();
    Fill(d, {{"T_TransControlCode", "5A1B2"}, {"T_VendCity", "Salem"}, {"T_TransTIN", "12-34"}});
    EXPECT_FALSE(d.cmdSave_Click());
    EXPECT_EQ(prompter.said, QStringList {"info|Transmitter Details|These values are not valid: the transmitter's TIN "
                                          "is not nine digits. Nothing was saved."});
    EXPECT_TRUE(Saved().value("T_TransTIN").isEmpty());

    prompter.said.clear();
    Fill(d, {{"T_TransTIN", "98-7654321"}});
    ASSERT_TRUE(d.cmdSave_Click()) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const FireTransmitter saved = Saved();
    EXPECT_TRUE(saved.missing().isEmpty());
    for (const auto& [name, value] : kComplete)
        EXPECT_EQ(saved.value(name.toStdString()), value) << name.toStdString();

    // The next opening shows what is stored; a box takes no more than the record holds.
    frmProcTransmitter again;
    EXPECT_EQ(again.box("T_ContactEmailAddress")->text(), "ann@example.com");
    EXPECT_EQ(again.box("T_TransControlCode")->maxLength(), 5);
}

TEST_F(OperatorTools, DialogsShowWholeAtTheNormalAndALargerFont)
{
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const ScaledFont font(scale);
        const QString suffix = scale > 1.0 ? QStringLiteral("-150.png") : QStringLiteral("-100.png");
        frmProcTransmitter transmitter;
        Picture(transmitter, QStringLiteral("transmitter") + suffix);
        frmProcKeyPair keys(folder.path());
        Picture(keys, QStringLiteral("keypair") + suffix);
    }
}

TEST_F(OperatorTools, KeyPairToolWritesThePairAndForgetsThePassPhrase)
{
    const QString keys = folder.path() + "/";
    frmProcKeyPair d(keys);
    d.txtPassPhrase()->setText(QStringLiteral("operator phrase"));
    d.txtConfirm()->setText(QStringLiteral("another phrase"));
    EXPECT_FALSE(d.cmdCreate_Click());
    EXPECT_EQ(prompter.texts(), QStringList {"The keys do not match. No keys were generated."});
    EXPECT_TRUE(d.txtPassPhrase()->text().isEmpty() && d.txtConfirm()->text().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(keys + "private.key"));

    d.txtPassPhrase()->setText(QStringLiteral("operator phrase"));
    d.txtConfirm()->setText(QStringLiteral("operator phrase"));
    ASSERT_TRUE(d.cmdCreate_Click());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.txtPassPhrase()->text().isEmpty());
    EXPECT_TRUE(KeyPair::opens(keys + "private.key", "operator phrase"));
    EXPECT_FALSE(KeyPair::opens(keys + "private.key", "another phrase"));
}

} // namespace
