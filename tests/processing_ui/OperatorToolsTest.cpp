// The operator's two set-up dialogs: Transmitter Details (the values every FIRE file carries; their
// saving is in TransmitterDetailsTest) and the key-pair tool. Pictures of both at the normal and at
// one and a half times the font are written to screens/transmitter-100.png, transmitter-150.png,
// keypair-100.png, keypair-150.png.
#include "app/KeyPair.h"
#include "processing/ui/frmProcKeyPair.h"
#include "processing/ui/frmProcTransmitter.h"
#include "support/CaptionFit.h"
#include "support/TestPaths.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Needs no database engine, hence a plain fixture: the key files go to a temporary folder and the
// prompter records the messages the dialogs show.
class OperatorTools : public ::testing::Test
{
protected:
    // The window is sized to its hint and waited for before it is measured, so that captions are
    // checked and the picture taken in the layout the operator sees. A failed wait ends only this
    // call, and the caller goes on to its next picture.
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

TEST_F(OperatorTools, DialogsShowWholeAtTheNormalAndALargerFont)
{
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // The font must be in place before the dialogs are built, as their size hints depend on
        // it. Declared first, it is also destroyed last on each pass, after both dialogs.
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
    // The trailing slash lets the checks below append the file name directly.
    const QString keys = folder.path() + "/";
    frmProcKeyPair d(keys);
    d.txtPassPhrase()->setText(QStringLiteral("operator phrase"));
    d.txtConfirm()->setText(QStringLiteral("another phrase"));
    // A mismatch is refused as a whole: one message, both boxes emptied and no private key
    // written. Both phrases must therefore be typed again for the second try.
    EXPECT_FALSE(d.cmdCreate_Click());
    EXPECT_EQ(prompter.texts(), QStringList {"The keys do not match. No keys were generated."});
    EXPECT_TRUE(d.txtPassPhrase()->text().isEmpty() && d.txtConfirm()->text().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(keys + "private.key"));

    d.txtPassPhrase()->setText(QStringLiteral("operator phrase"));
    d.txtConfirm()->setText(QStringLiteral("operator phrase"));
    ASSERT_TRUE(d.cmdCreate_Click());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.txtPassPhrase()->text().isEmpty());
    // That the file exists would not prove which phrase seals it. It must open with the accepted
    // phrase and stay shut to the one typed in the refused attempt.
    EXPECT_TRUE(KeyPair::opens(keys + "private.key", "operator phrase"));
    EXPECT_FALSE(KeyPair::opens(keys + "private.key", "another phrase"));
}

} // namespace
