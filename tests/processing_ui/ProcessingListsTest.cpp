// What the processing lists owe their operator besides their rows: failures titled by what filled
// the list, the record menu on a right click, the customers' box lengths, at least ten rows in view
// on a 1366 x 768 screen, and order actions that keep to the listed orders.
#include "app/BasicStartupData.h"
#include "processing/ui/frmProcBatchFiles.h"
#include "processing/ui/frmProcCustomers.h"
#include "processing/ui/frmProcOrders.h"
#include "processing_ui/ProcessingScreenFixture.h"
#include "shell/mfrmTarnwick.h"
#include "support/TestPaths.h"
#include "support/TestSeams.h"
#include "widgets/ScreenIds.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <tuple>

namespace {

using ProcessingLists = ProcessingScreenTest;

void SeedCustomers(DbConnection& db, int count)
{
    for (int i = 1; i <= count; ++i)
        ASSERT_TRUE(
            db.exec({QStringLiteral("INSERT INTO \"TWKCustomers\" (\"CustomerID\", \"FirstName\", \"Address1\") "
                                    "VALUES (?, 'Ann', '1 Main St')"),
                {QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'))}}));
}

// The rows the list shows whole.
int RowsInView(QTreeWidget* list)
{
    int rows = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QRect row = list->visualItemRect(list->topLevelItem(i));
        rows += row.top() >= 0 && row.bottom() < list->viewport()->height();
    }
    return rows;
}

TEST_P(ProcessingLists, AFailedFillIsTitledByWhatFilledIt)
{
    for (const char* table : {"TWKOrders", "TWKCustomers"}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(db().exec({QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"Away\"").arg(QLatin1String(table)), {}}));
        std::unique_ptr<ProcessingScreen> screen;
        if (QLatin1String(table) == QLatin1String("TWKOrders"))
            screen = std::make_unique<frmProcOrders>();
        else
            screen = std::make_unique<frmProcCustomers>();
        prompter_.said.clear();
        screen->activateScreen();
        screen->cmdSearch_Click();
        ASSERT_EQ(prompter_.said.size(), 2);
        EXPECT_TRUE(prompter_.said[0].startsWith("error|CompareAndUpdate()|Database Error: "))
            << prompter_.said[0].toStdString();
        EXPECT_TRUE(prompter_.said[1].startsWith("error|Search Recipients|Error: ")) << prompter_.said[1].toStdString();
        ASSERT_TRUE(db().exec({QStringLiteral("ALTER TABLE \"Away\" RENAME TO \"%1\"").arg(QLatin1String(table)), {}}));
    }
}

// The customers' boxes take typed text up to what their columns are meant to hold, the search boxes
// fifty.
TEST_P(ProcessingLists, CustomersBoxesKeepToTheirLengths)
{
    frmProcCustomers screen;
    const std::pair<const char*, int> lengths[] = {{"CustomerID", 255}, {"Contact", 50}, {"FirstName", 255},
        {"LastName", 255}, {"Address1", 255}, {"Address2", 255}, {"City", 255}, {"State", 255}, {"ZipCode", 50},
        {"Country", 50}, {"TelephoneNumber", 50}, {"FaxNumber", 50}, {"EmailAddress", 50}};
    ASSERT_NE(screen.memo("InternalComment"), nullptr);
    screen.activateScreen();
    screen.cmdNew_Click();
    for (const auto& [field, length] : lengths) {
        QLineEdit* box = screen.box(QLatin1String(field));
        box->setText(QString(length - 1, u'9'));
        box->end(false);
        QTest::keyClicks(box, QStringLiteral("99"));
        EXPECT_EQ(box->text().size(), length) << field;
    }
    QApplication::clipboard()->setText(QString(300, u'x'));
    screen.memo("InternalComment")->paste();
    EXPECT_EQ(screen.memo("InternalComment")->toPlainText().size(), 255);
    screen.cmdCancel_Click();
    for (const auto& [i, e] : screen.searchBoxes())
        EXPECT_EQ(e->maxLength(), 50) << e->objectName().toStdString();
}

// A right click on the customers list puts up the main window's New / Edit / Delete menu, which
// comes back to the screen; on Manage Orders only Edit does anything.
TEST_P(ProcessingLists, TheRightClickMenuActsOnTheScreen)
{
    SeedCustomers(db(), 2);
    SeedOrder(5, QStringLiteral("P"));
    BasicStartupData data;
    mfrmTarnwick w(data);
    w.resize(1024, 740);
    w.show();
    QMenu* menu = w.recordMenu(mfrmTarnwick::RecordMenu::Company);
    const auto rightClick = [&](ProcessingScreen& s, int item) {
        QWidget* viewport = s.list()->viewport();
        const QPoint at = s.list()->visualItemRect(s.list()->topLevelItem(0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        EXPECT_TRUE(menu->isVisible());
        menu->actions().value(item)->trigger();
        menu->hide();
    };

    w.xpbMainMenu_ItemClick(QStringLiteral("PROC_CUSTOMERS"));
    auto* customers = dynamic_cast<frmProcCustomers*>(w.screen(frmProcCustomers::ScreenId));
    ASSERT_NE(customers, nullptr);
    rightClick(*customers, 0);
    EXPECT_EQ(customers->editMode(), EditModeNew);
    EXPECT_TRUE(customers->box("CustomerID")->text().isEmpty());
    customers->cmdCancel_Click();
    rightClick(*customers, 1);
    EXPECT_EQ(customers->editMode(), EditModeEdit);
    customers->cmdCancel_Click();
    prompter_.yesNoAnswers = {true};
    rightClick(*customers, 2);
    EXPECT_EQ(Count("TWKCustomers"), 1);

    w.xpbMainMenu_ItemClick(QStringLiteral("PROC_ORDERS"));
    auto* orders = dynamic_cast<frmProcOrders*>(w.screen(frmProcOrders::ScreenId));
    ASSERT_NE(orders, nullptr);
    rightClick(*orders, 0);
    EXPECT_EQ(orders->editMode(), EditModeBrowse);
    rightClick(*orders, 1);
    EXPECT_EQ(orders->editMode(), EditModeEdit);
    orders->cmdCancel_Click();
}

// The same menu from the keyboard: on a list with the focus, the Menu key and Shift+F10 put it up
// beside the current row, on every list that has it (processing screens, batch screens, the
// filer's companies).
TEST_P(ProcessingLists, TheRecordMenuComesUpFromTheKeyboard)
{
    SeedCustomers(db(), 3);
    SeedOrder(5, QStringLiteral("P"));
    BasicStartupData data;
    mfrmTarnwick w(data);
    w.resize(1024, 740);
    w.show();
    QApplication::setActiveWindow(&w);
    QMenu* menu = w.recordMenu(mfrmTarnwick::RecordMenu::Company);
    for (const auto& [key, name] : {std::pair {"PROC_CUSTOMERS", "lvList"}, std::pair {"PROC_ORDERS", "lvList"},
             std::pair {"PROC_FIREFILES", "lvBatches"}, std::pair {"SYS_COMP", "lvCompanies"}}) {
        w.xpbMainMenu_ItemClick(QLatin1String(key));
        QApplication::processEvents();
        auto* list = w.screen(iActiveScreen)->findChild<QTreeWidget*>(QLatin1String(name));
        ASSERT_NE(list, nullptr) << key;
        if (list->topLevelItemCount() > 1)
            list->setCurrentItem(list->topLevelItem(1));
        for (const auto& [pressed, modifiers] :
            {std::pair {Qt::Key_Menu, Qt::NoModifier}, std::pair {Qt::Key_F10, Qt::ShiftModifier}}) {
            SCOPED_TRACE(std::string(key) + (modifiers ? " Shift+F10" : " Menu"));
            list->setFocus();
            QTest::keyClick(list, pressed, modifiers);
            EXPECT_TRUE(menu->isVisible());
            const QRect row = list->visualRect(list->currentIndex());
            if (row.isValid()) {
                const QPoint rowBottom = list->viewport()->mapToGlobal(row.bottomLeft());
                EXPECT_NEAR(menu->pos().y(), rowBottom.y(), row.height() + 2);
            }
            menu->hide();
        }
    }
}

// Maximised on a 1366 x 768 screen, Manage Orders and Customers show ten rows or more; pictures go
// to screens/proc-orders-1366.png and screens/proc-customers-1366.png.
TEST_P(ProcessingLists, ShowTenRowsOrMoreAt1366By768)
{
    for (int id = 1; id <= 15; ++id)
        SeedOrder(id, QStringLiteral("P"));
    SeedCustomers(db(), 15);
    BasicStartupData data;
    mfrmTarnwick w(data);
    // The screen less a taskbar and the window's title bar.
    w.resize(1366, 768 - 40 - 30);
    w.show();
    const QString out = QStringLiteral(TARNWICK_TEST_BUILD_DIR) + QStringLiteral("/screens");
    QDir().mkpath(out);
    for (const auto& [key, id] : {std::pair {"PROC_ORDERS", frmProcOrders::ScreenId},
             std::pair {"PROC_CUSTOMERS", frmProcCustomers::ScreenId}}) {
        SCOPED_TRACE(key);
        w.xpbMainMenu_ItemClick(QLatin1String(key));
        QApplication::processEvents();
        auto* screen = dynamic_cast<ProcessingScreen*>(w.screen(id));
        ASSERT_NE(screen, nullptr);
        EXPECT_GE(RowsInView(screen->list()), 10);
        const QString name = QString::fromLatin1(key).mid(5).toLower();
        EXPECT_TRUE(w.grab().save(QDir(out).filePath(QStringLiteral("proc-%1-1366.png").arg(name))));
        // What the record frames' scroll bar brings into view.
        auto* frames = screen->findChild<QScrollArea*>(QStringLiteral("scrRecord"));
        ASSERT_NE(frames, nullptr);
        frames->verticalScrollBar()->setValue(frames->verticalScrollBar()->maximum());
        EXPECT_TRUE(w.grab().save(QDir(out).filePath(QStringLiteral("proc-%1-1366-end.png").arg(name))));
    }
}

// Maximised on a 1366 x 768 screen, FIRE Files and PM Files show ten batch rows or more, and every
// command is in view (the boxes above them scroll); pictures go to screens/proc-fire-1366.png and
// screens/proc-pm-1366.png.
TEST_P(ProcessingLists, BatchScreensShowTenRowsAndTheirCommandsAt1366By768)
{
    for (const char* table : {"TWKFBatches", "TWKPMBatches"})
        for (int id = 1; id <= 15; ++id)
            ASSERT_TRUE(
                db().exec({QStringLiteral("INSERT INTO \"%1\" (\"BatchID\", \"BatchDescription\") VALUES (?, ?)")
                               .arg(QLatin1String(table)),
                    {QStringLiteral("B%1").arg(id, 2, 10, QLatin1Char('0')), QStringLiteral("Batch %1").arg(id)}}));
    BasicStartupData data;
    mfrmTarnwick w(data);
    w.resize(1366, 768 - 40 - 30);
    w.show();
    const QString out = QStringLiteral(TARNWICK_TEST_BUILD_DIR) + QStringLiteral("/screens");
    QDir().mkpath(out);
    for (const auto& [key, id, name] : {std::tuple {"PROC_FIREFILES", Screens::ProcFireFiles, "fire"},
             std::tuple {"PROC_PMFILES", Screens::ProcPMFiles, "pm"}}) {
        SCOPED_TRACE(key);
        w.xpbMainMenu_ItemClick(QLatin1String(key));
        QApplication::processEvents();
        auto* screen = dynamic_cast<frmProcBatchFiles*>(w.screen(id));
        ASSERT_NE(screen, nullptr);
        EXPECT_GE(RowsInView(screen->lvBatches()), 10);
        const QRect window = w.rect();
        for (QPushButton* b : screen->findChildren<QPushButton*>()) {
            if (b->objectName() == QStringLiteral("cmdSearch") || !b->objectName().startsWith(QStringLiteral("cmd")))
                continue;
            // In the scrolled boxes (Fill, Add, Remove) a command is one scroll away; the rest are in view.
            if (b->objectName() == QStringLiteral("cmdFillBatchOrders")
                || b->objectName() == QStringLiteral("cmdAddBOrder")
                || b->objectName() == QStringLiteral("cmdRBatchOrder"))
                continue;
            const QRect at(b->mapTo(&w, QPoint(0, 0)), b->size());
            EXPECT_TRUE(b->isVisible() && window.contains(at)) << b->objectName().toStdString();
        }
        EXPECT_TRUE(w.grab().save(QDir(out).filePath(QStringLiteral("proc-%1-1366.png").arg(QLatin1String(name)))));
        auto* frames = screen->findChild<QScrollArea*>(QStringLiteral("scrRecord"));
        ASSERT_NE(frames, nullptr);
        frames->verticalScrollBar()->setValue(frames->verticalScrollBar()->maximum());
        EXPECT_TRUE(w.grab().save(QDir(out).filePath(QStringLiteral("proc-%1-1366-end.png").arg(QLatin1String(name)))));
    }
}

// A value longer than its box shows its beginning: an imported order's company id starts with
// "ORDERP" and the order number, which a box scrolled to the end cuts off.
TEST_P(ProcessingLists, ALongValueShowsItsBeginning)
{
    SeedOrder(5, QStringLiteral("P"));
    const QString company = QStringLiteral("ORDERP1008-HARBOR-HOLDINGS-OF-THE-NORTH-SHORE-LLC");
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"CompanyID\" = ?"), {company}}));
    frmProcOrders screen;
    screen.resize(1024, 700);
    screen.show();
    screen.activateScreen();
    QLineEdit* box = screen.box(QStringLiteral("CompanyID"));
    ASSERT_EQ(box->text(), company);
    EXPECT_EQ(box->cursorPosition(), 0);
}

// After a search that finds nothing the boxes still show the order loaded before: the actions on
// the listed order do nothing, as with no orders at all.
TEST_P(ProcessingLists, OrderActionsDoNothingWithoutAListedOrder)
{
    TempDataFolder folder;
    SeedOrder(5, QStringLiteral("P"));
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"OrderType\" = 'BTIN'"), {}}));
    frmProcOrders screen;
    screen.activateScreen();
    screen.searchBox("OrderID")->setText("999");
    screen.cmdSearch_Click();
    ASSERT_EQ(screen.list()->topLevelItemCount(), 0);
    ASSERT_EQ(screen.box("OrderID")->text(), "5");
    prompter_.said.clear();
    for (const char* name :
        {"cmdGenBTINCheck", "cmdPostBTINFile", "cmdExportXML", "cmdViewAttach", "cmdSendSecureFile", "cmdSPMM"})
        screen.button(QLatin1String(name))->click();
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
    EXPECT_FALSE(QDir(sDataFolder + QStringLiteral("BTINProc")).exists());
}

INSTANTIATE_TEST_SUITE_P(Engines, ProcessingLists, TestEngines(), TestEngineName);

} // namespace
