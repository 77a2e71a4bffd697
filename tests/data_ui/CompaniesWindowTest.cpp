#include "CompaniesFixture.h"
#include "app/BasicStartupData.h"
#include "shell/mfrmTarnwick.h"
#include "support/CaptionFit.h"
#include "support/TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>

namespace {

using CompaniesWindow = CompaniesTest;

// The companies screen as the main window shows it.
frmSysCompanies* Show(mfrmTarnwick& w)
{
    w.resize(1280, 860);
    w.show();
    w.xpbMainMenu_ItemClick("SYS_COMP");
    return static_cast<frmSysCompanies*>(w.screen(frmSysCompanies::ScreenId));
}

TEST_P(CompaniesWindow, MarkingACompanyActiveNamesItInTheCaption)
{
    AddCompanies({"ACME", "ZETA"});
    BasicStartupData data;
    mfrmTarnwick w(data);
    frmSysCompanies* s = Show(w);
    ASSERT_TRUE(s);
    EXPECT_EQ(w.locationText(), "Location: System > Companies/Filers");
    EXPECT_EQ(twk().CurrentCompany.CompanyID, "ACME");

    s->lvCompanies()->setCurrentItem(s->lvCompanies()->topLevelItem(1));
    EXPECT_EQ(twk().CurrentCompany.CompanyID, "ZETA");
    EXPECT_TRUE(w.windowTitle().contains("Active Company: ZETA | ZETA Payer")) << w.windowTitle().toStdString();
    EXPECT_EQ(prompter_.texts().join('|').toStdString(), "ZETA Set as active company.");

    // Mark As Active Company makes the selected row active again after another screen changed it.
    twk().CurrentCompany = *twk().GetCompany("ACME");
    Click(*s, "cmdMarkActive");
    EXPECT_EQ(twk().CurrentCompany.CompanyID, "ZETA");

    // Deleting the only company leaves none active and the caption naming none.
    prompter_.yesNoAnswers = {true, true};
    Click(*s, "cmdDelete");
    Click(*s, "cmdDelete");
    EXPECT_EQ(ListedIDs(*s), QStringList());
    EXPECT_TRUE(twk().CurrentCompany.CompanyID.isEmpty());
    EXPECT_FALSE(w.windowTitle().contains("Active Company")) << w.windowTitle().toStdString();
    EXPECT_TRUE(s->box("CompanyID")->text().isEmpty());

    // The right click's menu comes back to the screen as New.
    w.recordMenu(mfrmTarnwick::RecordMenu::Company)->actions().value(0)->trigger();
    EXPECT_EQ(iEditMode, EditModeBrowse) << "no menu was put up by this screen yet";
    w.PopupRecordMenu(mfrmTarnwick::RecordMenu::Company, s, QPoint());
    w.recordMenu(mfrmTarnwick::RecordMenu::Company)->actions().value(0)->trigger();
    EXPECT_EQ(iEditMode, EditModeNew);
    w.recordMenu(mfrmTarnwick::RecordMenu::Company)->hide();
    Click(*s, "cmdCancel");
}

INSTANTIATE_TEST_SUITE_P(Engines, CompaniesWindow, ::testing::Values(DbEngine::SQLite), TestEngineName);

// Every caption of the screen shows whole, at the normal font and one half larger; a picture of
// the screen goes into the build folder.
class CompaniesPicture : public CompaniesTest
{
};

TEST_P(CompaniesPicture, CaptionsShowWholeAtOneAndOneHalfTheFont)
{
    AddCompanies({"ACME", "BETA", "ZETA"});
    for (double scale : {1.0, 1.5}) {
        const ScaledFont font(scale);
        BasicStartupData data;
        mfrmTarnwick w(data);
        frmSysCompanies* s = Show(w);
        QTest::qWait(20);
        EXPECT_EQ(Clipped(s, WrappedLabels::Check).join(u'\n').toStdString(), "") << scale;
        if (scale == 1.0) {
            const QString dir = QDir(TARNWICK_TEST_BUILD_DIR).filePath("screens");
            QDir().mkpath(dir);
            EXPECT_TRUE(w.grab().save(QDir(dir).filePath("companies.png")));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CompaniesPicture, ::testing::Values(DbEngine::SQLite), TestEngineName);

} // namespace
