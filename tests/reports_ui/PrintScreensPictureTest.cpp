/*
 * Opens the Print Recipients screen inside the main window, and Envelope Setup on its own, at two
 * font scales. At each scale Clipped() has to report no cut caption, and a picture of the window
 * is saved. The recipients and the envelope are stored first, so the lists have content to
 * measure.
 */
#include "app/BasicStartupData.h"
#include "reports/PrintFixture.h"
#include "reports/ui/frmSysEnvelopeSetup.h"
#include "reports/ui/frmSysPrintRecipients.h"
#include "shell/mfrmTarnwick.h"
#include "support/CaptionFit.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

namespace {

// Every caption of the Print Recipients screen and of Envelope Setup shows whole at the normal
// font and one half larger; pictures of both go into the build folder.
class PrintScreensPicture : public PrintTest
{
protected:
    static QString Picture(const char* name, double scale)
    {
        const QString dir = QDir(TARNWICK_TEST_BUILD_DIR).filePath("screens");
        // save() does not create folders, so the folder has to exist first.
        QDir().mkpath(dir);
        return QDir(dir).filePath(QLatin1String(name) + (scale == 1.0 ? QString() : QStringLiteral("-large")) + ".png");
    }
};

TEST_P(PrintScreensPicture, CaptionsShowWholeAtOneAndOneHalfTheFont)
{
    iEditMode = EditModeBrowse; // the main window navigates only while browsing
    Store("ACME", "1099MISC", 1);
    Store("ACME", "1099R", 1);
    cEnvelope e;
    e.EnvID = "N10";
    e.Description = "Number 10 window envelope";
    e.Detail.CompanyImageY = "11200";
    ASSERT_TRUE(twk().Insert(e, RecordKind::Envelope, false));
    for (double scale : {1.0, 1.5}) {
        // Declared outside the inner blocks: the windows are built under this font and are gone
        // before it ends.
        const ScaledFont font(scale);
        {
            BasicStartupData data;
            mfrmTarnwick w(data);
            w.resize(1280, 860);
            w.show();
            w.xpbMainMenu_ItemClick("SYS_PRINT");
            auto* s = static_cast<frmSysPrintRecipients*>(w.screen(frmSysPrintRecipients::ScreenId));
            ASSERT_TRUE(s);
            EXPECT_EQ(w.locationText(), "Location: System > Print Recipients");
            // Lets pending layout and paint events run before anything is measured.
            QTest::qWait(20);
            // Comparing the joined text with an empty string makes a failure print the cut
            // captions.
            EXPECT_EQ(Clipped(s, WrappedLabels::Check).join(u'\n').toStdString(), "") << scale;
            EXPECT_TRUE(w.grab().save(Picture("print-recipients", scale)));
        }
        {
            frmSysEnvelopeSetup setup;
            setup.show();
            setup.cmdNew_Click();
            setup.sldrY()->setValue(15);
            setup.sldrX()->setValue(2);
            QTest::qWait(20);
            EXPECT_EQ(Clipped(&setup, WrappedLabels::Check).join(u'\n').toStdString(), "") << scale;
            // Each box has to show a five-digit position such as 15840 with 8 pixels to spare.
            for (const auto& [index, box] : setup.txtEnvInfo())
                EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(QStringLiteral("15840")) + 8) << scale;
            EXPECT_TRUE(setup.grab().save(Picture("envelope-setup", scale)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintScreensPicture, ::testing::Values(DbEngine::SQLite), TestEngineName);

} // namespace
