#include "app/AppGlobals.h"
#include "data/DataFixture.h"
#include "reports/ReportRowsFixture.h"
#include "reports/TWKReportsDefinition.h"
#include "reports/ui/frmSysGenReports.h"
#include "reports/ui/frmSysReports.h"
#include "reports_ui/ReportWindowCatch.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class ReportsScreen : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        twk().CurrentUser = cUser::BuiltIn();
        twk().CurrentCompany.CompanyID = QStringLiteral("ACME");
        ASSERT_NO_FATAL_FAILURE(UseReportsDataFolder(folder_, savedFolder_));

        SeedCompany(db(), QStringLiteral("ACME"), QStringLiteral("Acme Payer"));
        for (const SeedRecipient& r : {SeedRecipient {"1099MISC", 1, "123456789", "CA", "Ann"},
                 SeedRecipient {"1099MISC", 2, "987654321", "OR", "Bob"},
                 SeedRecipient {"1098", 3, "120000000", "CA", "Cy"}})
            Seed(db(), r);
        // The preview and the printer dialog report what they were given instead of showing.
        CatchReportWindow(
            [this](const QString& report, const QStringList& texts) {
                shown.push_back({report, texts});
            },
            pdf_, printDialogs, printAnswer);
    }
    void TearDown() override
    {
        ReleaseReportWindow();
        sDataFolder = savedFolder_;
        DataTest::TearDown();
    }

    struct Shown
    {
        QString report;
        QStringList texts;
    };

    QTemporaryDir folder_;
    QString savedFolder_;
    QString pdf_ = folder_.filePath(QStringLiteral("printed.pdf"));
    TestStatus status_;
    frmSysReports screen;
    std::vector<Shown> shown;
    int printDialogs = 0;
    bool printAnswer = false;
};

TEST_P(ReportsScreen, ListsOfferTheFormsStatesAndLabelFormats)
{
    QComboBox* forms = screen.cmbFormTotalsType();
    EXPECT_EQ(forms->count(), 28);
    EXPECT_EQ(forms->currentText(), "1097BTC");
    EXPECT_EQ(forms->itemText(27), "W2G");
    for (QComboBox* states : {screen.cmbStateTR(), screen.cmbStateAR()}) {
        EXPECT_EQ(states->count(), 51);
        EXPECT_EQ(states->itemText(0), "All");
        EXPECT_EQ(states->itemText(50), "WY");
        EXPECT_EQ(states->currentIndex(), -1);
    }
    EXPECT_EQ(screen.cmbRecipMailingbLabelType()->currentText(), "5161-Avery");
    EXPECT_TRUE(screen.txtRecipArea().at(0)->toolTip().startsWith("Enter the FormID of the form you wish"));
    screen.activateScreen();
    EXPECT_EQ(iActiveScreen, 12);
}

TEST_P(ReportsScreen, EachFrameViewsItsReportOverTheFilteredRows)
{
    QTest::keyClicks(screen.txtRRSearchParams().at(0), "12*");
    QTest::mouseClick(screen.cmdViewReports().at(0), Qt::LeftButton);

    screen.cmbFormTotalsType()->setCurrentText("1099MISC");
    screen.cmbStateTR()->setCurrentText("OR");
    QTest::mouseClick(screen.cmdViewReports().at(1), Qt::LeftButton);

    QTest::keyClicks(screen.txtRecipArea().at(0), "1099*");
    screen.cmbStateAR()->setCurrentText("CA");
    QTest::mouseClick(screen.cmdViewReports().at(2), Qt::LeftButton);

    screen.cmbRecipMailingbLabelType()->setCurrentIndex(1);
    QTest::keyClick(screen.txtRMLParams().at(0), Qt::Key_Return); // Enter views the frame's report

    ASSERT_EQ(shown.size(), 4u) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(shown[0].report, "Recipient");
    EXPECT_TRUE(shown[0].texts.contains("Ann") && shown[0].texts.contains("Cy") && !shown[0].texts.contains("Bob"));
    EXPECT_EQ(shown[1].report, "1099MISC_Totals");
    EXPECT_TRUE(shown[1].texts.contains("Bob") && !shown[1].texts.contains("Ann"));
    EXPECT_EQ(shown[2].report, "RecipientByArea");
    EXPECT_TRUE(shown[2].texts.contains("Ann") && !shown[2].texts.contains("Cy"));
    EXPECT_EQ(shown[3].report, "RecipientLabels5162");
    EXPECT_TRUE(shown[3].texts.contains("Ann") && shown[3].texts.contains("Bob") && shown[3].texts.contains("Cy"));
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(status_.disabled, 0); // the main window is usable again
}

TEST_P(ReportsScreen, PrintAsksForThePrinterAndPrintsNothingWhenCancelled)
{
    QTest::mouseClick(screen.cmdPrintReport().at(0), Qt::LeftButton);
    EXPECT_EQ(printDialogs, 1);
    EXPECT_FALSE(QFile::exists(pdf_));
    EXPECT_EQ(status_.disabled, 0);

    printAnswer = true;
    QTest::mouseClick(screen.cmdPrintReport().at(3), Qt::LeftButton);
    EXPECT_EQ(printDialogs, 2);
    EXPECT_GT(QFileInfo(pdf_).size(), 0);
    EXPECT_TRUE(shown.empty()); // printing shows no preview
    EXPECT_EQ(status_.disabled, 0);
}

TEST_P(ReportsScreen, RefusedPermissionAndMissingDefinitionsStopBeforeRendering)
{
    cUser clerk;
    clerk.UserID = QStringLiteral("clerk");
    twk().CurrentUser = clerk;
    screen.runReport(0, 0);
    screen.runReport(3, 1);
    EXPECT_EQ(prompter_.said,
        QStringList({"warning|Authorization Denied|You are not authorized to view reports.",
            "warning|Authorization Denied|You are not authorized to print reports."}));

    twk().CurrentUser = cUser::BuiltIn();
    prompter_.said.clear();
    ASSERT_TRUE(QFile::remove(folder_.filePath(QStringLiteral("ReportDefs/TWKReports.xml"))));
    screen.runReport(1, 0);
    ASSERT_TRUE(QDir(folder_.path()).rmdir(QStringLiteral("ReportDefs")));
    screen.runReport(2, 1);
    EXPECT_EQ(prompter_.texts(),
        QStringList({"Missing report definition file. Please reinstall Tarnwick or contact support!",
            "Missing report definition folder. Please reinstall Tarnwick or contact support!"}));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(printDialogs, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportsScreen, TestEngines(), TestEngineName);

} // namespace
