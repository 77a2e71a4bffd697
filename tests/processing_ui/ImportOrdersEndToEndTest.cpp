#include "processing/OrderIntakeFixture.h"
#include "processing/ui/frmProcImportOrders.h"
#include "processing/ui/frmProcOrders.h"
#include "support/TreeKeys.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

const QString kAnn = QStringLiteral("ann@example.com");

// The Import Orders screen with the program's own import operations, against the fake service.
class ImportOrdersEndToEnd : public OrderIntakeTest
{
protected:
    // The service's list of the orders served, each software order counting three recipients.
    void ListServed(const QList<std::pair<QString, QString>>& orders)
    {
        QString list = QStringLiteral("<TWKDoc><Orders>");
        for (const auto& [id, type] : orders)
            list += QStringLiteral("<Order><ORDERID>%1</ORDERID><SUBMISSIONTYPE>%2</SUBMISSIONTYPE>"
                                   "<TTLPRICES>3.00</TTLPRICES><NUMPAYEES>%3</NUMPAYEES></Order>")
                        .arg(id, type, type == QLatin1String("SOFTWARE") ? QStringLiteral("3") : QString());
        fake.setReply(QStringLiteral("ListPOrders"), list + QStringLiteral("</Orders></TWKDoc>"));
        screen.cmdListOrders_Click();
    }
    QStringList Rows() const { return Keys(screen.lvOrders()); }
    // Manage Orders, shown once before the import with a search that finds none of the orders.
    void ShowManageOrdersSearching()
    {
        orders.activateScreen();
        orders.searchBox(QStringLiteral("OrderID"))->setText(QStringLiteral("9*"));
        orders.cmdSearch_Click();
        ASSERT_EQ(orders.list()->topLevelItemCount(), 0);
    }

    frmProcImportOrders screen;
    frmProcOrders orders;
};

TEST_P(ImportOrdersEndToEnd, ImportSelectedTakesInTheChosenSoftwareOrder)
{
    Serve(QStringLiteral("1000"), QStringLiteral("SOFTWARE"), Tags(kAnn, QStringLiteral("Ann"), QStringLiteral("3.00")),
        SoftwareOrderFile());
    Serve(QStringLiteral("1001"), QStringLiteral("SOFTWARE"), Tags(kAnn, QStringLiteral("Ann"), QStringLiteral("3.00")),
        QByteArray("never fetched"));
    ListServed(
        {{QStringLiteral("1001"), QStringLiteral("SOFTWARE")}, {QStringLiteral("1000"), QStringLiteral("SOFTWARE")}});
    ASSERT_EQ(Rows(), QStringList({"1001", "1000"})) << Said().toStdString();
    ShowManageOrdersSearching();

    screen.lvOrders()->topLevelItem(1)->setSelected(true);
    screen.cmdImportSelected_Click();
    EXPECT_TRUE(Said().endsWith(QStringLiteral("Completed Importing Orders"))) << Said().toStdString();
    EXPECT_EQ(Rows(), QStringList({"1001"}));
    EXPECT_EQ(screen.txtRCnt()->text(), "3");
    EXPECT_EQ(fake.retrievedOrders(), QStringList({"1000"}));
    EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 1);
    EXPECT_EQ(
        Count(QStringLiteral("Recipient"), QStringLiteral("\"CompanyID\" = ?"), {QStringLiteral("ORDERP1000-PAYER1")}),
        3);
    EXPECT_EQ(TmpEntries(), QStringList());

    // Shown again, Manage Orders lists the newest orders without GO: the search is dropped.
    orders.activateScreen();
    EXPECT_EQ(Keys(orders.list()), QStringList({"1000"}));
    EXPECT_EQ(orders.searchBox(QStringLiteral("OrderID"))->text(), QString());
    EXPECT_EQ(orders.box(QStringLiteral("OrderID"))->text(), "1000");
}

TEST_P(ImportOrdersEndToEnd, ImportAllTakesEveryOrderFromTheTopAndStopsAtABadOne)
{
    Serve(QStringLiteral("1000"), QStringLiteral("SOFTWARE"), Tags(kAnn, QStringLiteral("Ann"), QStringLiteral("3.00")),
        SoftwareOrderFile());
    Serve(QStringLiteral("1002"), QStringLiteral("SOFTWARE"), Tags(kAnn, QStringLiteral("Ann"), QStringLiteral("3.00")),
        QByteArray("<TWKEnvelope><CryptID>not sealed</CryptID><Payload>x</Payload></TWKEnvelope>"));
    ListServed(
        {{QStringLiteral("1000"), QStringLiteral("SOFTWARE")}, {QStringLiteral("1002"), QStringLiteral("SOFTWARE")}});
    ASSERT_EQ(Rows().size(), 2);
    screen.lvOrders()->topLevelItem(1)->setSelected(true);
    ShowManageOrdersSearching();

    screen.cmdImportOrders_Click();
    EXPECT_TRUE(Said().contains(QStringLiteral("Unable to import Order: 1002"))) << Said().toStdString();
    EXPECT_FALSE(Said().contains(QStringLiteral("Completed Importing Orders")));
    EXPECT_EQ(Rows(), QStringList({"1002"}));
    EXPECT_EQ(screen.txtOCnt()->text(), "1");
    EXPECT_EQ(fake.retrievedOrders(), QStringList({"1000"}));
    EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 1);
    EXPECT_EQ(TmpEntries(), QStringList());
    // The order taken in before the bad one is listed at Manage Orders' next showing.
    orders.activateScreen();
    EXPECT_EQ(Keys(orders.list()), QStringList({"1000"}));
}

// An order that another operator's window took in already is named with who and when, only marked
// again at the service, and not counted; a run that imported nothing does not say it completed.
TEST_P(ImportOrdersEndToEnd, AnOrderImportedElsewhereIsNamedAndNotCounted)
{
    Serve(QStringLiteral("1000"), QStringLiteral("SOFTWARE"), Tags(kAnn, QStringLiteral("Ann"), QStringLiteral("3.00")),
        SoftwareOrderFile());
    ListServed({{QStringLiteral("1000"), QStringLiteral("SOFTWARE")}});
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"TWKOrders\" (\"OrderID\", \"WhoStamp\", \"DateStamp\") "
                                          "VALUES (?, 'BOB', '2013-01-15 10:20:30')"),
        {1000}}));

    screen.cmdImportOrders_Click();
    EXPECT_TRUE(Said().contains(
        QStringLiteral("Order 1000 was imported already, by BOB on 2013-01-15 10:20:30. It was not imported again.")))
        << Said().toStdString();
    EXPECT_TRUE(Said().endsWith(QStringLiteral("No order was imported: the orders listed were imported already.")))
        << Said().toStdString();
    EXPECT_FALSE(Said().contains(QStringLiteral("Completed Importing Orders")));
    EXPECT_EQ(screen.txtOCnt()->text(), "0");
    EXPECT_EQ(screen.txtRCnt()->text(), "0");
    EXPECT_EQ(Requests(QStringLiteral("GetOrder")), 0);
    EXPECT_EQ(fake.retrievedOrders(), QStringList({"1000"}));
    EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 1);
}

// A service that trickles the order file a byte at a time is given up at the call's deadline: the
// reason is said, nothing is imported or marked, and nothing is left in Tmp.
TEST_P(ImportOrdersEndToEnd, ATricklingOrderFileIsGivenUpAndNothingIsMarked)
{
    Serve(QStringLiteral("1000"), QStringLiteral("SOFTWARE"), Tags(kAnn, QStringLiteral("Ann"), QStringLiteral("3.00")),
        SoftwareOrderFile());
    ListServed({{QStringLiteral("1000"), QStringLiteral("SOFTWARE")}});
    qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "1000");
    fake.setTrickleInterval(300);
    fake.setFault(FakeProcessingService::Fault::Trickle);

    screen.cmdImportOrders_Click();
    EXPECT_TRUE(Said().contains(QStringLiteral("The service did not finish its reply in time")))
        << Said().toStdString();
    EXPECT_TRUE(Said().contains(QStringLiteral("Unable to import Order: 1000")));
    EXPECT_FALSE(Said().contains(QStringLiteral("Completed Importing Orders")));
    EXPECT_EQ(screen.txtOCnt()->text(), "0");
    EXPECT_TRUE(fake.retrievedOrders().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 0);
    EXPECT_EQ(TmpEntries(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportOrdersEndToEnd, TestEngines(), TestEngineName);

} // namespace
