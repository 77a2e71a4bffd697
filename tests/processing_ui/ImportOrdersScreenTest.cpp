#include "app/KeyPair.h"
#include "processing/ui/frmProcImportOrders.h"
#include "processing/ui/frmProcKeyPair.h"
#include "service/ServiceFixture.h"
#include "support/CaptionFit.h"
#include "support/TestFiles.h"
#include "widgets/DialogRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The screen with import operations that record what they were asked and fail the orders named.
class ImportOrdersScreen : public ServiceFixture
{
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // The operator's key pair is in place; what opens orders is the import operations' business.
        writeTestFile(sDataFolder + QStringLiteral("private.key"), "stands for the key");
        screen = std::make_unique<frmProcImportOrders>(nullptr, Imports());
    }

    // The lambdas hold this fixture and not copies of its members, so a screen built from them
    // must not outlive it. Tests that rebuild the screen call this again and share the same
    // records.
    OrderImports Imports()
    {
        OrderImports imports;
        imports.GetProcessingKey = [this] { return key; };
        imports.ImportSoftwareOrder = [this](const QString& id, const QString& type, const QString& price,
                                          const QString& count, int* recipients) {
            // Recorded before the outcome is decided, so a failing order appears in the list too.
            // The recipient count is also set on failure, which lets a test see that the screen
            // leaves a failed order's recipients out of its total.
            imported << id + "/" + type + "/" + price + "/" + count;
            *recipients = count.toInt();
            return !failing.contains(id);
        };
        // One lambda serves the three kinds that report no recipient count. Their records have
        // three parts where a software order's has four.
        const auto other = [this](const QString& id, const QString& type, const QString& price) {
            imported << id + "/" + type + "/" + price;
            return !failing.contains(id);
        };
        imports.ImportBTINOrder = other;
        imports.ImportExcelOrder = other;
        imports.ImportPrePayOrder = other;
        return imports;
    }

    // Orders 1..n waiting at the service, the software ones with n recipients each.
    void List(const QStringList& types)
    {
        // Prices rise by ten: five orders cost 10.00 to 50.00, which gives the $150.00 total
        // expected below.
        for (int i = 0; i < types.size(); ++i)
            fake.addPendingOrder({QString::number(i + 1), {}, QStringLiteral("%1.00").arg(10 * (i + 1)), {}, types[i],
                QStringLiteral("<NumRecipients>%1</NumRecipients>").arg(i + 1), {}, {}});
        screen->cmdListOrders_Click();
        prompter.said.clear();
    }

    QStringList Rows() const
    {
        QStringList ids;
        for (int i = 0; i < screen->lvOrders()->topLevelItemCount(); ++i)
            ids << screen->lvOrders()->topLevelItem(i)->text(0);
        return ids;
    }
    QStringList Summary() const
    {
        return {screen->txtOCnt()->text(), screen->txtCCnt()->text(), screen->txtRCnt()->text()};
    }
    // In the order BTIN, PREPAY, EXCEL, SOFTWARE, then the total price.
    QStringList Counters() const
    {
        return {screen->txtBOrder()->text(), screen->txtNumPayments()->text(), screen->txtEOrder()->text(),
            screen->txtSOrder()->text(), screen->txtPValue()->text()};
    }

    TestPrompter prompter;
    TestStatus status;
    // What the screen gets when it asks for the processing key; empty makes it refuse to import.
    QString key = QStringLiteral("the key");
    // IDs of the orders whose import reports failure.
    QStringList failing;
    QStringList imported;
    // Declared last, so it is destroyed first, while the members its operations use still exist.
    std::unique_ptr<frmProcImportOrders> screen;
};

TEST_F(ImportOrdersScreen, ListingFillsTheRowsAndCountersAndAFailedOneKeepsThem)
{
    List({"SOFTWARE", "BTIN", "EXCEL", "PREPAY", "Excel"});
    EXPECT_EQ(Rows(), QStringList({"1", "2", "3", "4", "5"}));
    const QTreeWidgetItem* first = screen->lvOrders()->topLevelItem(0);
    EXPECT_EQ(first->text(frmProcImportOrders::colSubmissionType), "SOFTWARE");
    EXPECT_EQ(first->text(frmProcImportOrders::colTTLPrices), "10.00");
    EXPECT_EQ(first->text(frmProcImportOrders::colNumRecip), "1");
    // The mixed-case Excel order is not counted with EXCEL but in the software box, hence 1 and 2.
    EXPECT_EQ(Counters(), QStringList({"1", "1", "1", "2", "$150.00"}));

    // The service still holds the same five orders, so appended rows would make ten.
    screen->cmdListOrders_Click();
    EXPECT_EQ(prompter.texts(), QStringList({"Pending Orders Retrieved"}));
    EXPECT_EQ(Rows().size(), 5) << "a new listing replaces the rows";

    prompter.said.clear();
    fake.setFault(FakeProcessingService::Fault::Http500);
    screen->cmdListOrders_Click();
    ASSERT_EQ(prompter.said.size(), 1) << prompter.said.join('\n').toStdString();
    EXPECT_NE(prompter.texts()[0], "Pending Orders Retrieved") << "only a listing that worked says so";
    EXPECT_EQ(Rows(), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Counters(), QStringList({"1", "1", "1", "2", "$150.00"}));
    EXPECT_EQ(status.disabled, 0);
}

TEST_F(ImportOrdersScreen, ImportAllStopsAtAFailedOrderAndKeepsTheRowsNotReached)
{
    List({"SOFTWARE", "BTIN", "SOFTWARE", "EXCEL", "PREPAY"});
    failing << "3";
    // Selects order 5, which Import All must not treat as its starting point or its only order.
    screen->lvOrders()->topLevelItem(4)->setSelected(true);
    screen->cmdImportOrders_Click();
    EXPECT_EQ(imported, QStringList({"1/SOFTWARE/10.00/1", "2/BTIN/20.00", "3/SOFTWARE/30.00/3"}));
    EXPECT_EQ(Rows(), QStringList({"3", "4", "5"}));
    // Orders 1 and 2 went in. The one recipient is order 1's: the BTIN order adds none, and the 3
    // of the failed order are not added.
    EXPECT_EQ(Summary(), QStringList({"2", "2", "1"}));
    EXPECT_EQ(prompter.texts(), QStringList({"Unable to import Order: 3"}));

    imported.clear();
    prompter.said.clear();
    failing.clear();
    screen->cmdImportOrders_Click();
    EXPECT_EQ(imported, QStringList({"3/SOFTWARE/30.00/3", "4/EXCEL/40.00", "5/PREPAY/50.00"}))
        << "from the top, whatever is selected, each once";
    EXPECT_TRUE(Rows().isEmpty());
    // The summary starts afresh with each run: three orders, not five, and the 3 recipients of
    // order 3.
    EXPECT_EQ(Summary(), QStringList({"3", "3", "3"}));
    EXPECT_EQ(prompter.texts(), QStringList({"Completed Importing Orders"}));
}

TEST_F(ImportOrdersScreen, ImportSelectedTakesExactlyThatOrderOffTheList)
{
    List({"SOFTWARE", "SOFTWARE", "BTIN"});
    // Clicked twice because a sort that flipped direction would leave 3, 2, 1 after the second
    // click.
    screen->lvOrders_ColumnClick(frmProcImportOrders::colTTLPrices);
    screen->lvOrders_ColumnClick(frmProcImportOrders::colTTLPrices);
    EXPECT_EQ(Rows(), QStringList({"1", "2", "3"})) << "every click sorts the same way";
    screen->lvOrders()->topLevelItem(1)->setSelected(true);
    screen->cmdImportSelected_Click();
    EXPECT_EQ(imported, QStringList({"2/SOFTWARE/20.00/2"}));
    EXPECT_EQ(Rows(), QStringList({"1", "3"}));
    EXPECT_EQ(Summary(), QStringList({"1", "1", "2"}));
    EXPECT_EQ(prompter.texts(), QStringList({"Completed Importing Orders"}));

    prompter.said.clear();
    failing << "3";
    // With order 2 gone, row 1 is now order 3.
    screen->lvOrders()->topLevelItem(1)->setSelected(true);
    screen->cmdImportSelected_Click();
    EXPECT_EQ(Rows(), QStringList({"1", "3"})) << "a failed order stays listed";
    EXPECT_EQ(prompter.texts(), QStringList({"Unable to import Order: 3"}));
}

TEST_F(ImportOrdersScreen, WithoutAPrivateKeyTheKeyPairIsOffered)
{
    // The key member is still filled, so it is the missing file alone that brings up the question.
    QFile::remove(sDataFolder + QStringLiteral("private.key"));
    List({QStringLiteral("SOFTWARE")});
    prompter.yesNoAnswers = {false};
    screen->cmdImportOrders_Click();
    ASSERT_EQ(prompter.said.size(), 1);
    EXPECT_TRUE(prompter.said[0].startsWith("yesno||There is no private key (private.key) in the data folder '"
        + QDir::toNativeSeparators(sDataFolder) + "'"));
    EXPECT_EQ(imported, QStringList());

    // Yes opens the key-pair tool; the pair written, the import goes on.
    QStringList shown;
    // Stands in for the operator at the dialog. The cast is to a reference, so a dialog of another
    // type throws instead of being passed over.
    DialogRunner::install([&](QDialog& d) {
        shown << d.objectName();
        auto& tool = dynamic_cast<frmProcKeyPair&>(d);
        tool.txtPassPhrase()->setText(QStringLiteral("first pass phrase"));
        tool.txtConfirm()->setText(QStringLiteral("first pass phrase"));
        tool.cmdCreate()->click();
        return d.result();
    });
    prompter.said.clear();
    prompter.yesNoAnswers = {true};
    screen->cmdImportOrders_Click();
    // The handler refers to the local list above, so it is removed before that list goes out of
    // scope.
    DialogRunner::install({});
    EXPECT_EQ(shown, QStringList {"frmProcKeyPair"});
    EXPECT_TRUE(QFileInfo::exists(sDataFolder + QStringLiteral("public.key")));
    EXPECT_TRUE(KeyPair::opens(sDataFolder + QStringLiteral("private.key"), QStringLiteral("first pass phrase")));
    EXPECT_TRUE(prompter.texts().contains("Keys Generated...")) << prompter.said.join('\n').toStdString();
    // The same click that created the keys also imported the order.
    EXPECT_EQ(imported, QStringList {"1/SOFTWARE/10.00/1"});
}

TEST_F(ImportOrdersScreen, ImportsRefuseWithoutAKeyAnOrderOrASelection)
{
    struct Case
    {
        const char* name;
        bool hasKey, listed, selected;
        const char* message;
        const char* summaryAfter;
    };
    // The last column shows how far the click got. A 7 means the summary was left alone, as with
    // no key or an empty list; a 0 means it was cleared before the missing selection was noticed.
    const Case cases[] = {
        {"no key", false, true, true, "You must specify a private key before importing orders", "7"},
        {"empty list", true, false, true, "No orders to import!", "7"},
        {"nothing selected", true, true, false, "You must select an orer before you can import one!", "0"},
    };
    fake.addPendingOrder({"1", {}, "10.00", {}, "SOFTWARE", {}, {}, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each case, so rows listed in an earlier one cannot fill the empty list.
        screen = std::make_unique<frmProcImportOrders>(nullptr, Imports());
        key = c.hasKey ? QStringLiteral("the key") : QString();
        if (c.listed)
            screen->cmdListOrders_Click();
        // A value the screen would not set here itself, so a reset can be told from no change.
        for (QLineEdit* box : {screen->txtOCnt(), screen->txtCCnt(), screen->txtRCnt()})
            box->setText("7");
        // An empty list has no row 0 to select.
        if (c.selected && c.listed)
            screen->lvOrders()->topLevelItem(0)->setSelected(true);
        prompter.said.clear();
        screen->cmdImportSelected_Click();
        EXPECT_EQ(prompter.texts(), QStringList({c.message}));
        EXPECT_EQ(screen->txtOCnt()->text(), c.summaryAfter);
        // Import All needs no selection, so in the last case it would import the listed order.
        if (c.selected) {
            prompter.said.clear();
            screen->cmdImportOrders_Click();
            EXPECT_EQ(prompter.texts(), QStringList({c.message}));
        }
        EXPECT_TRUE(imported.isEmpty());
    }
}

TEST_F(ImportOrdersScreen, CaptionsShowWholeAtALargeFont)
{
    const ScaledFont larger(1.5);
    // Built again once the larger font is in force, since SetUp made the first screen before it.
    screen = std::make_unique<frmProcImportOrders>(nullptr, Imports());
    List({"SOFTWARE", "BTIN"});
    // The smallest size the layout asks for is where captions are most likely to be cut.
    screen->resize(screen->minimumSizeHint());
    screen->show();
    EXPECT_TRUE(Clipped(screen.get()).isEmpty()) << Clipped(screen.get()).join(", ").toStdString();
    screen->grab().save(QDir::temp().filePath("frmProcImportOrders.png"));
}

} // namespace
