#include "processing/BatchFixture.h"

#include "app/AppGlobals.h"
#include "data/cUserPerm.h"
#include "fire/FireTestRow.h"
#include "processing/BatchStore.h"
#include "processing/ui/frmProcBatchFiles.h"
#include "support/CaptionFit.h"
#include "support/TestPaths.h"
#include "widgets/MemoBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

class BatchScreenTest : public BatchTest
{
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        cTWK::Instance().CurrentUser = cUser::BuiltIn();
        iEditMode = 2;
    }
    static void Type(frmProcBatchFiles& s, const QString& field, const QString& text)
    {
        ASSERT_NE(s.box(field), nullptr) << field.toStdString();
        s.box(field)->setText(text);
    }
    static QStringList Column(QTreeWidget* list, int column)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(column);
        return out;
    }
};

} // namespace

TEST_P(BatchScreenTest, NewBatchFilledSavedThenBrowsedKeepsItsMembers)
{
    Order(101);
    Order(102);
    Order(103, "2011");
    frmProcBatchFiles s(BatchKind::PrintMail());
    EXPECT_EQ(s.objectName(), "frmProcPMFiles");
    // The filing years run back from the program's year.
    QStringList years;
    for (int i = 0; i < s.lstFYear()->count(); ++i)
        years << s.lstFYear()->item(i)->text();
    EXPECT_EQ(years, (QStringList {"2012", "2011", "2010", "2009", "2008", "2007"}));

    s.button("cmdNew")->click();
    EXPECT_EQ(iEditMode, 0);
    Type(s, "BatchID", "PM1");
    Type(s, "BatchDescription", "January mail");
    s.lstFYear()->setCurrentRow(0);
    s.txtNumOrders()->setText("10");
    s.button("cmdFillBatchOrders")->click();
    EXPECT_EQ(Column(s.lvBatchOrders(), 2), (QStringList {"101", "102"}));
    s.button("cmdRBatchOrder")->click(); // no row chosen: nothing goes
    s.lvBatchOrders()->setCurrentItem(s.lvBatchOrders()->topLevelItem(0));
    s.button("cmdRBatchOrder")->click();
    s.txtSOrder()->setText("103");
    s.button("cmdAddBOrder")->click();
    EXPECT_EQ(Column(s.lvBatchOrders(), 1), (QStringList {"1", "2"}));
    s.button("cmdSave")->click();
    EXPECT_EQ(iEditMode, 2) << prompter.said.join('\n').toStdString();

    EXPECT_EQ(Column(s.lvBatches(), 0), QStringList {"PM1"});
    EXPECT_EQ(Column(s.lvBatchOrders(), 2), (QStringList {"102", "103"}));
    EXPECT_EQ(s.box("BatchDescription")->text(), "January mail");
    EXPECT_EQ(s.lstFYear()->currentItem()->text(), "2012");
    // Browsing a saved batch: Fill is off and refills nothing.
    EXPECT_FALSE(s.button("cmdFillBatchOrders")->isEnabled());
    s.cmdFillBatchOrders_Click();
    EXPECT_EQ(Column(s.lvBatchOrders(), 2), (QStringList {"102", "103"}));

    // Search by a pattern; none found leaves the list empty.
    s.searchBox("BatchID")->setText("P*");
    s.button("cmdSearch")->click();
    EXPECT_EQ(Column(s.lvBatches(), 0), QStringList {"PM1"});
    s.searchBox("BatchID")->setText("P");
    s.button("cmdSearch")->click();
    EXPECT_EQ(s.lvBatches()->topLevelItemCount(), 0);

    // Delete removes the batch and its members.
    s.searchBox("BatchID")->clear();
    s.button("cmdSearch")->click();
    prompter.yesNoAnswers = {true};
    s.button("cmdDelete")->click();
    EXPECT_EQ(s.lvBatches()->topLevelItemCount(), 0);
    EXPECT_EQ(s.lvBatchOrders()->topLevelItemCount(), 0);
    EXPECT_EQ(BatchTest::Column(R"(SELECT COUNT(*) FROM "TWKPMBOrders")"), QStringList {"0"});
}

TEST_P(BatchScreenTest, OutputsWaitForASavedBatch)
{
    Order(101);
    Recipient(101, 1);
    Insert("TWKFBatches", {{"BatchID", "FB0"}, {"BatchDescription", "older"}});
    frmProcBatchFiles s(BatchKind::Fire());
    s.button("cmdNew")->click();
    Type(s, "BatchID", "FB1");
    Type(s, "BatchDescription", "first");
    s.lstFYear()->setCurrentRow(0);
    s.txtNumOrders()->setText("1");
    s.button("cmdFillBatchOrders")->click();
    prompter.said.clear();
    s.button("cmdGenSpecFile")->click();
    EXPECT_EQ(prompter.texts(), QStringList {"Please save your work before attempting to generate the Spec File!"});
    s.button("cmdSave")->click();
    ASSERT_EQ(iEditMode, 2);
    prompter.said.clear();
    s.button("cmdDEMail")->click();
    EXPECT_EQ(prompter.texts(), QStringList {"Transmission state is not 'T'!"});
}

TEST_P(BatchScreenTest, NewStartsFromEmptyBoxesAndAWrittenFileShowsItsQuantityInTheList)
{
    Order(101);
    Order(102);
    Recipient(101, 1);
    Recipient(101, 2);
    Recipient(102, 1);
    frmProcBatchFiles s(BatchKind::PrintMail());
    s.button("cmdNew")->click();
    Type(s, "BatchID", "PM1");
    Type(s, "BatchDescription", "mail");
    s.lstFYear()->setCurrentRow(0);
    s.txtNumOrders()->setText("5");
    s.txtSOrder()->setText("102");
    s.button("cmdFillBatchOrders")->click();
    s.button("cmdSave")->click();
    ASSERT_EQ(iEditMode, 2) << prompter.said.join('\n').toStdString();

    // A second New: every box empty, so the keys typed are the whole number.
    s.button("cmdNew")->click();
    for (QLineEdit* e : s.findChildren<QLineEdit*>()) {
        if (!e->objectName().startsWith("txtSearchParams")) {
            EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
        }
    }
    EXPECT_EQ(s.txtComment()->toPlainText(), "");
    EXPECT_EQ(s.lvBatchOrders()->topLevelItemCount(), 0);
    s.txtNumOrders()->setFocus();
    QTest::keyClicks(s.txtNumOrders(), "5");
    EXPECT_EQ(s.txtNumOrders()->text(), "5");
    s.button("cmdCancel")->click();

    // The file's recipient count reaches the list row as well as the box.
    const int qty = BatchStore::ListColumns(BatchKind::PrintMail()).indexOf("OrderQty");
    EXPECT_EQ(Column(s.lvBatches(), qty), QStringList {""});
    QTemporaryDir out;
    prompter.fileAnswers = {out.path()};
    s.button("cmdGenSpecFile")->click();
    EXPECT_EQ(prompter.texts().last(), "Processing of PM XML File Complete!");
    EXPECT_EQ(Column(s.lvBatches(), qty), QStringList {"3"});
    EXPECT_EQ(s.box("OrderQty")->text(), "3");
}

TEST_P(BatchScreenTest, CommentTakesSeveralLinesUpToItsLength)
{
    frmProcBatchFiles s(BatchKind::Fire());
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    MemoBox* comment = s.txtComment();
    ASSERT_NE(comment, nullptr);
    EXPECT_FALSE(comment->isEnabled()); // browsing
    s.button("cmdNew")->click();
    ASSERT_TRUE(comment->isEnabled());
    Type(s, "BatchID", "FB1");
    Type(s, "BatchDescription", "notes");
    s.lstFYear()->setCurrentRow(0);

    // Typed keys go through the processing records' rule: quotes and angle brackets are dropped,
    // Enter starts a new line.
    comment->setFocus();
    QTest::keyClicks(comment, "Sent 'late'");
    QTest::keyClick(comment, Qt::Key_Return);
    QTest::keyClicks(comment, "call <Ann>");
    EXPECT_EQ(comment->toPlainText(), "Sent late\ncall Ann");

    // Typing and pasting stop at 5000 characters.
    comment->setPlainText(QString(4998, u'x'));
    comment->moveCursor(QTextCursor::End);
    QTest::keyClicks(comment, "abc");
    EXPECT_EQ(comment->toPlainText().size(), 5000);
    EXPECT_TRUE(comment->toPlainText().endsWith("ab"));
    comment->setPlainText(QString(4998, u'x'));
    comment->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("1\r\n234"));
    comment->paste();
    EXPECT_EQ(comment->toPlainText().right(3), "x1\n");

    const QString notes = QStringLiteral("first line\nsecond line");
    comment->setPlainText(notes);
    s.button("cmdSave")->click();
    ASSERT_EQ(iEditMode, 2) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(BatchTest::Column(R"(SELECT "Comment" FROM "TWKFBatches")"), QStringList {notes});
    comment->clear();
    s.lvBatches_Click();
    EXPECT_EQ(comment->toPlainText(), notes);
}

TEST_P(BatchScreenTest, UpDownAndAPressLoadTheBatchThePageKeysOnlyMove)
{
    for (const char* id : {"FB1", "FB2", "FB3", "FB4"})
        Insert("TWKFBatches", {{"BatchID", id}, {"BatchDescription", QStringLiteral("batch ") + id}});
    frmProcBatchFiles s(BatchKind::Fire());
    s.resize(1000, 1000);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    QTreeWidget* list = s.lvBatches();
    ASSERT_EQ(Column(list, 0), (QStringList {"FB1", "FB2", "FB3", "FB4"}));
    EXPECT_EQ(s.box("BatchID")->text(), "FB1");
    list->setFocus();
    const auto shown = [&] {
        QCoreApplication::processEvents();
        return s.box("BatchID")->text();
    };
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(shown(), "FB2");
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->currentItem()->text(0), "FB4");
    EXPECT_EQ(shown(), "FB2");
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(shown(), "FB3");
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_EQ(shown(), "FB3");
    QTest::keyClick(list, Qt::Key_Return);
    const QString entered = list->currentItem()->text(0);
    EXPECT_EQ(shown(), entered);
    // A press below the last row keeps the chosen row and loads it.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(shown(), entered);
    const QPoint belowRows(5, list->visualItemRect(list->topLevelItem(3)).bottom() + 4);
    ASSERT_LT(belowRows.y(), list->viewport()->height());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, belowRows);
    EXPECT_EQ(list->currentItem()->text(0), "FB2");
    EXPECT_EQ(shown(), "FB2");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(2)).center());
    EXPECT_EQ(shown(), "FB3");
}

TEST_P(BatchScreenTest, CaptionsAndIdsShowWholeAtOneAndAHalfTimesTheFont)
{
    const ScaledFont font(1.5);
    Insert("TWKFBatches", {{"BatchID", "FB2013-000123"}, {"BatchDescription", "January filing of the year"},
                           {"TransDate", "2013-01-15 10:30:00"}});
    Insert("TWKPMBatches", {{"BatchID", "PM2013-000123"}, {"BatchDescription", "January mail"}});
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        frmProcBatchFiles s(*kind);
        s.resize(s.sizeHint());
        s.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
        EXPECT_EQ(Clipped(&s, WrappedLabels::Check).join(u'\n').toStdString(), "");
        const QTreeWidget* list = s.lvBatches();
        for (int c = 0; c < 3; ++c) {
            const QString text = list->topLevelItem(0)->text(c);
            EXPECT_GE(list->columnWidth(c), list->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        }
        const QString out = QStringLiteral(TARNWICK_TEST_BUILD_DIR) + QStringLiteral("/screens");
        QDir().mkpath(out);
        EXPECT_TRUE(s.grab().save(QDir(out).filePath(s.objectName() + QStringLiteral("-150.png"))));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchScreenTest, TestEngines(), TestEngineName);
