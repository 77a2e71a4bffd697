#include "app/AppGlobals.h"
#include "data/DataFixture.h"
#include "reports/ReportRowsFixture.h"
#include "reports/ui/frmSysReports.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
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
        savedFolder_ = sDataFolder;
        sDataFolder = folder_.path() + QLatin1Char('/');
        ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("ReportDefs")));
        QFile defs(folder_.filePath(QStringLiteral("ReportDefs/TWKReports.xml")));
        ASSERT_TRUE(defs.open(QIODevice::WriteOnly));
        defs.write("<Reports/>");
        defs.close();

        SeedCompany(db(), QStringLiteral("ACME"), QStringLiteral("Acme Payer"));
        for (const SeedRecipient& r : {SeedRecipient {"1099MISC", 1, "123456789", "CA", "Ann"},
                 SeedRecipient {"1099MISC", 2, "987654321", "OR", "Bob"},
                 SeedRecipient {"1098", 3, "120000000", "CA", "Cy"}})
            Seed(db(), r);
        screen.setRenderer([this](const frmSysReports::Request& r) { requests.push_back(r); });
    }
    void TearDown() override
    {
        sDataFolder = savedFolder_;
        DataTest::TearDown();
    }

    QStringList names(const frmSysReports::Request& r) { return Column(db(), r.rows, QStringLiteral("Name1")); }

    QTemporaryDir folder_;
    QString savedFolder_;
    frmSysReports screen;
    std::vector<frmSysReports::Request> requests;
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

TEST_P(ReportsScreen, EachFrameRendersItsReportOverTheFilteredRows)
{
    QTest::keyClicks(screen.txtRRSearchParams().at(0), "12*");
    QTest::mouseClick(screen.cmdViewReports().at(0), Qt::LeftButton);

    screen.cmbFormTotalsType()->setCurrentText("1099MISC");
    screen.cmbStateTR()->setCurrentText("OR");
    QTest::mouseClick(screen.cmdPrintReport().at(1), Qt::LeftButton);

    QTest::keyClicks(screen.txtRecipArea().at(0), "*");
    screen.cmbStateAR()->setCurrentText("CA");
    QTest::mouseClick(screen.cmdViewReports().at(2), Qt::LeftButton);

    screen.cmbRecipMailingbLabelType()->setCurrentIndex(1);
    QTest::keyClick(screen.txtRMLParams().at(0), Qt::Key_Return); // Enter views the frame's report

    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].reportName, "Recipient");
    EXPECT_EQ(names(requests[0]), QStringList({"Cy", "Ann"}));
    EXPECT_EQ(requests[1].reportName, "1099MISC_Totals");
    EXPECT_EQ(requests[1].iPrintMethod, 1);
    EXPECT_EQ(names(requests[1]), QStringList({"Bob"}));
    EXPECT_EQ(requests[2].reportName, "RecipientByArea");
    EXPECT_EQ(names(requests[2]), QStringList({"Cy", "Ann"}));
    EXPECT_EQ(requests[3].reportName, "RecipientLabels5162");
    EXPECT_EQ(requests[3].iPrintMethod, 0);
    EXPECT_EQ(names(requests[3]).size(), 3);
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
}

TEST_P(ReportsScreen, RefusedPermissionAndMissingDefinitionsStopBeforeRendering)
{
    cUser clerk;
    clerk.UserID = QStringLiteral("clerk");
    twk().CurrentUser = clerk;
    screen.runReport(0, 0);
    screen.runReport(3, 1);
    EXPECT_EQ(prompter_.said, QStringList({"warning|Authorization Denied|You are not authorized to view reports.",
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
    EXPECT_TRUE(requests.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportsScreen, TestEngines(), TestEngineName);

} // namespace
