#include "app/AppGlobals.h"
#include "app/BasicStartupData.h"
#include "shell/frmGenSupport.h"
#include "shell/mfrmTarnwick.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QGroupBox>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

// Writes a picture of the main window into the build folder, for a person to look at.
TEST(MainWindowPicture, GrabbedOffscreenIntoTheBuildFolder)
{
    iEditMode = EditModeBrowse;
    BasicStartupData data;
    mfrmTarnwick w(data);
    w.resize(1100, 760);
    w.show();
    w.xpbMainMenu_ItemClick("GEN_SUPPORT");
    static_cast<frmGenSupport*>(w.screen(1))->fmeEmailSup()->show();
    w.ShowSectionHelp("GEN", "GEN_SUPPORT");
    w.SetStatusText("Ready");
    QTest::qWait(50);
    const QPixmap picture = w.grab();
    const QString path = QDir(TARNWICK_TEST_BUILD_DIR).filePath("mainwindow.png");
    ASSERT_TRUE(picture.save(path));
    EXPECT_EQ(picture.size(), w.size());
}
