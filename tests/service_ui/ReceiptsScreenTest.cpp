#include "service/ui/frmTranGenInvoices.h"
#include "service_ui/ServiceScreenTest.h"
#include "widgets/ControlArrays.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class ReceiptsScreen : public ServiceScreenTest
{
protected:
    QStringList column(const char* key) const
    {
        QStringList out;
        const int c = GetColumnIndex(screen.lvReceipts(), QLatin1String(key));
        for (int i = 0; i < screen.lvReceipts()->topLevelItemCount(); ++i)
            out << screen.lvReceipts()->topLevelItem(i)->text(c);
        return out;
    }
    frmTranGenInvoices screen;
};

} // namespace

TEST_P(ReceiptsScreen, ListsEveryOrderAndSortsByTheClickedColumnAsText)
{
    SeedOrder(9, "PP", "GLOBAL", "2012-12-01 10:00:00", "50.00", "XXXXXXXXXXXX1111");
    SeedOrder(100, "OS", "ACME", "2012-12-02 10:00:00", "-25", "XXXXXXXXXXXX N/A");
    SeedOrder(10, "OS", "ACME", "2012-12-03 10:00:00", "-5.5");
    screen.activateScreen();
    EXPECT_EQ(iActiveScreen, 14);
    EXPECT_EQ(column("OrderID"), (QStringList {"9", "100", "10"}));
    // A payment's amount as stored; an order's charge, kept as short as it goes, with two decimals
    // as its printed receipt shows it.
    EXPECT_EQ(column("TTLPrice"), (QStringList {"50.00", "-25.00", "-5.50"}));
    EXPECT_EQ(column("OrderType"), (QStringList {"PP", "OS", "OS"}));
    EXPECT_EQ(screen.lvReceipts()->currentItem(), screen.lvReceipts()->topLevelItem(0));
    EXPECT_FALSE(screen.pbLRecips()->isVisible());
    EXPECT_EQ(status_.disabled, 0);
    EXPECT_TRUE(status_.texts.contains("Retrieving Previous Order Receipts..."));

    const int orderId = GetColumnIndex(screen.lvReceipts(), "OrderID");
    for (int twice = 0; twice < 2; ++twice) // the same column again does not reverse
        screen.lvReceipts()->header()->sectionClicked(orderId);
    EXPECT_EQ(column("OrderID"), (QStringList {"10", "100", "9"}));
    SeedOrder(1, "PP", "GLOBAL", "2012-12-04 10:00:00", "5.00", "XXXXXXXXXXXX1111");
    screen.LoadReceipts();
    EXPECT_EQ(column("OrderID"), (QStringList {"1", "10", "100", "9"}));
}

TEST_P(ReceiptsScreen, ViewAndPrintTheSelectedReceipt)
{
    // An order of the wizard without a receipt line, and a payment whose row holds a full number
    // (as an older copy of the program may have stored it): printed masked all the same.
    SeedOrder(100, "OS", "ACME", "2012-12-02 10:00:00", "-25.00");
    SeedOrder(200, "PP", "GLOBAL", "2012-12-03 10:00:00", "50.00", "4111111111111111");
    screen.activateScreen();

    QTest::mouseClick(screen.cmdView(), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1) << prompter_.said.join("\n").toStdString();
    // No receipt line: the order's own fields only.
    EXPECT_TRUE(shown[0].contains("OS")) << shown[0].join("|").toStdString();
    EXPECT_TRUE(shown[0].contains("Ann"));

    screen.lvReceipts()->setCurrentItem(screen.lvReceipts()->topLevelItem(1));
    printAnswer = false;
    QTest::mouseClick(screen.cmdPrint(), Qt::LeftButton);
    EXPECT_EQ(printDialogs, 1);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(status_.disabled, 0);

    printAnswer = true;
    QTest::mouseClick(screen.cmdPrint(), Qt::LeftButton);
    ASSERT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_EQ(shown.size(), 1); // printing shows no preview
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(status_.disabled, 0);

    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("XXXXXXXXXXXX1111")) << text.toStdString();
    EXPECT_FALSE(text.contains("4111111111111111"));
    EXPECT_TRUE(text.contains("200"));
}

TEST_P(ReceiptsScreen, NothingToShowAndAMissingDefinitionFile)
{
    screen.activateScreen();
    QTest::mouseClick(screen.cmdView(), Qt::LeftButton);
    QTest::mouseClick(screen.cmdPrint(), Qt::LeftButton);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(printDialogs, 0);
    EXPECT_TRUE(prompter_.said.isEmpty());

    SeedOrder(9, "PP", "GLOBAL", "2012-12-01 10:00:00", "50.00", "XXXXXXXXXXXX1111");
    screen.LoadReceipts();
    ASSERT_TRUE(QFile::remove(folder_.filePath("ReportDefs/TWKReports.xml")));
    QTest::mouseClick(screen.cmdView(), Qt::LeftButton);
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(prompter_.texts().at(0), "Missing report definition file. Please reinstall Tarnwick or contact support!");
    EXPECT_EQ(status_.disabled, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReceiptsScreen, TestEngines(), TestEngineName);
