#include "app/AppGlobals.h"
#include "data/cUserPerm.h"
#include "fire/FireTestRow.h"
#include "fire/FireTransmitter.h"
#include "processing/BatchAsShown.h"
#include "processing/BatchFixture.h"
#include "processing/BatchStore.h"
#include "processing/ui/frmProcBatchFiles.h"
#include "support/CaptionFit.h"
#include "support/FakeProcessingService.h"
#include "support/TestPaths.h"
#include "widgets/AccessKeys.h"
#include "widgets/DataNotice.h"
#include "widgets/KeyboardUse.h"
#include "widgets/MemoBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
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
    // A backslash is itself: a search that ends in one finds what ends in one, and says nothing.
    const qsizetype said = prompter.said.size();
    for (const char* typed : {"PM1\\", "P*\\"}) {
        s.searchBox("BatchID")->setText(typed);
        s.button("cmdSearch")->click();
        EXPECT_EQ(s.lvBatches()->topLevelItemCount(), 0) << typed;
    }
    EXPECT_EQ(prompter.said.size(), said) << prompter.said.join('\n').toStdString();

    // Delete removes the batch and its members.
    s.searchBox("BatchID")->clear();
    s.button("cmdSearch")->click();
    prompter.yesNoAnswers = {true};
    s.button("cmdDelete")->click();
    EXPECT_EQ(s.lvBatches()->topLevelItemCount(), 0);
    EXPECT_EQ(s.lvBatchOrders()->topLevelItemCount(), 0);
    EXPECT_EQ(BatchTest::Column(R"(SELECT COUNT(*) FROM "TWKPMBOrders")"), QStringList {"0"});
}

// A batch saved while the search terms leave it out is listed and shown all the same: the buttons
// then act on the batch just saved, not on another one the search found.
TEST_P(BatchScreenTest, ASavedBatchIsShownWhateverTheSearchSays)
{
    Order(101);
    Order(102);
    frmProcBatchFiles s(BatchKind::Fire());
    const auto saveNew = [&](const QString& id, const QString& order) {
        s.button("cmdNew")->click();
        Type(s, "BatchID", id);
        Type(s, "BatchDescription", "January");
        s.lstFYear()->setCurrentRow(0);
        s.txtSOrder()->setText(order);
        s.button("cmdAddBOrder")->click();
        s.button("cmdSave")->click();
        ASSERT_EQ(iEditMode, 2) << prompter.said.join('\n').toStdString();
    };
    saveNew("FB1", "101");
    s.searchBox("BatchID")->setText("FB1");
    s.button("cmdSearch")->click();
    saveNew("FB2", "102");
    EXPECT_EQ(s.box("BatchID")->text(), "FB2");
    ASSERT_NE(s.lvBatches()->currentItem(), nullptr);
    EXPECT_EQ(s.lvBatches()->currentItem()->text(0), "FB2");
    EXPECT_EQ(Column(s.lvBatchOrders(), 2), QStringList {"102"});
}

// The keys go to the record after New and Edit; a save as transmitted tells Manage Orders; taking
// an order out of a batch whose file was written says the file must be written again; a batch
// transmitted with a written file is deleted only when asked for (default No) by state and file.
TEST_P(BatchScreenTest, TransmittedAndWrittenBatchesAreTakenApartOnlyOnPurpose)
{
    Order(101);
    Order(102);
    Recipient(101, 1);
    Recipient(102, 1);
    frmProcBatchFiles s(BatchKind::Fire());
    s.show();
    QApplication::setActiveWindow(&s);
    s.button("cmdNew")->click();
    EXPECT_EQ(QApplication::focusWidget(), s.box("BatchID"));
    Type(s, "BatchID", "FB1");
    Type(s, "BatchDescription", "January");
    s.lstFYear()->setCurrentRow(0);
    s.txtNumOrders()->setText("10");
    s.button("cmdFillBatchOrders")->click();
    s.button("cmdSave")->click();
    ASSERT_EQ(iEditMode, 2) << prompter.said.join('\n').toStdString();

    const auto stored = FireTransmitter::Load(db());
    QString refusal;
    ASSERT_TRUE(stored && testTransmitter().Save(db(), stored->row, "OPER", "2013-01-15 10:30:00", &refusal))
        << refusal.toStdString();
    QTemporaryDir out;
    prompter.fileAnswers = {out.path()};
    s.button("cmdGenSpecFile")->click();
    ASSERT_TRUE(prompter.texts().last().startsWith("Processing of IRS Spec File Complete!"))
        << prompter.said.join('\n').toStdString();
    const QString file = QDir::toNativeSeparators(out.filePath("IRST-FB1-20130115103000.irs"));
    EXPECT_EQ(s.lblFiles()->text(),
        "Last file: " + file + ", written by " + cTWK::Instance().CurrentUser.UserID
            + " at 2013-01-15 10:30:00 (2 payees).");

    // Edit: order 102 taken out is named with the file that holds it.
    s.button("cmdEdit")->click();
    EXPECT_EQ(QApplication::focusWidget(), s.box("BatchID"));
    s.lvBatchOrders()->setCurrentItem(s.lvBatchOrders()->topLevelItem(1));
    prompter.said.clear();
    s.button("cmdRBatchOrder")->click();
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts()[0].startsWith("Order 102 is taken out of this batch, but a batch file written already "
                                               "holds it:\nFIRE batch FB1: its file "
        + file))
        << prompter.texts()[0].toStdString();
    s.button("cmdCancel")->click();

    // Saved as transmitted (its file holds both), Manage Orders is told.
    StaleMark orders({DataKind::Orders});
    s.button("cmdEdit")->click();
    Type(s, "TransState", "T");
    Type(s, "TransDate", "01/15/2013");
    Type(s, "IRSOrderID", "IRS-9");
    prompter.said.clear();
    s.button("cmdSave")->click();
    ASSERT_EQ(iEditMode, 2) << prompter.said.join('\n').toStdString();
    EXPECT_TRUE(orders.take());

    // Delete asks by state and file, No the default; No keeps the batch.
    prompter.said.clear();
    prompter.yesNoDefaults.clear();
    s.button("cmdDelete")->click();
    EXPECT_EQ(prompter.texts(),
        QStringList {
            "FIRE batch FB1 is marked transmitted (Trans State T, IRS ID: IRS-9, Trans Date 01/15/2013) and has "
            "its file "
            + file + " written by " + cTWK::Instance().CurrentUser.UserID
            + " at 2013-01-15 10:30:00. Deleting it loses which orders it holds; what its files held stays on record. "
              "Delete it anyway?"});
    EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No});
    EXPECT_EQ(Column(s.lvBatches(), 0), QStringList {"FB1"});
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
    const int qty = BatchAsShown::ListColumns(BatchKind::PrintMail()).indexOf("OrderQty");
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
    // A letter spelt with two characters ("ﬁ" is "fi") goes in whole or not at all.
    comment->setPlainText(QString(4999, u'x'));
    comment->moveCursor(QTextCursor::End);
    QTest::sendKeyEvent(QTest::Click, comment, Qt::Key_unknown, QString::fromUtf8("ﬁ"), Qt::NoModifier);
    EXPECT_EQ(comment->toPlainText().size(), 4999);
    QApplication::clipboard()->setText(QString::fromUtf8("ﬁ"));
    comment->paste();
    EXPECT_EQ(comment->toPlainText().size(), 4999);
    // So does a character beyond the first plane, one key of two UTF-16 units ("🄐" is "(A)").
    comment->setPlainText(QString(4997, u'x'));
    comment->moveCursor(QTextCursor::End);
    QTest::sendKeyEvent(QTest::Click, comment, Qt::Key_unknown, QString::fromUtf8("🄐"), Qt::NoModifier);
    EXPECT_EQ(comment->toPlainText(), QString(4997, u'x') + "(A)");
    QTest::sendKeyEvent(QTest::Click, comment, Qt::Key_unknown, QString::fromUtf8("🄐"), Qt::NoModifier);
    EXPECT_EQ(comment->toPlainText().size(), 5000);
    // What an input method commits stops there too, a spelling whole or not at all.
    comment->setPlainText(QString(4996, u'x'));
    comment->moveCursor(QTextCursor::End);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("🄐🄑"));
    QCoreApplication::sendEvent(comment, &commit);
    EXPECT_EQ(comment->toPlainText(), QString(4996, u'x') + "(A)");

    const QString notes = QStringLiteral("first line\nsecond line");
    comment->setPlainText(notes);
    s.button("cmdSave")->click();
    ASSERT_EQ(iEditMode, 2) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(BatchTest::Column(R"(SELECT "Comment" FROM "TWKFBatches")"), QStringList {notes});
    comment->clear();
    s.lvBatches_Click();
    EXPECT_EQ(comment->toPlainText(), notes);
}

// Whichever key, press or code moves the list's highlight, the boxes and the member list show that
// batch, and Edit, Save and Delete act on it: the keyboard alone cannot put one order in two
// batches or delete a batch the operator never saw.
TEST_P(BatchScreenTest, EveryWayOfMovingTheHighlightLoadsTheBatchTheButtonsActOn)
{
    for (int i = 1; i <= 4; ++i) {
        Order(100 + i);
        Insert("TWKFBatches",
            {{"BatchID", QStringLiteral("FB%1").arg(i)}, {"BatchDescription", QStringLiteral("batch %1").arg(i)},
                {"BatchYear", "2012"}});
        Insert("TWKFBOrders", {{"BatchID", QStringLiteral("FB%1").arg(i)}, {"Seq", 1}, {"OrderID", 100 + i}});
    }
    frmProcBatchFiles s(BatchKind::Fire());
    s.resize(1000, 1000);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    QTreeWidget* list = s.lvBatches();
    ASSERT_EQ(Column(list, 0), (QStringList {"FB1", "FB2", "FB3", "FB4"}));
    const auto shown = [&] {
        return s.box("BatchID")->text() + "|" + s.box("BatchDescription")->text() + "|"
            + Column(s.lvBatchOrders(), 2).join(",");
    };
    const auto expected = [&] {
        const int n = list->currentItem()->text(0).mid(2).toInt();
        return QStringLiteral("FB%1|batch %1|%2").arg(n).arg(100 + n);
    };
    EXPECT_EQ(shown(), "FB1|batch 1|101");
    list->setFocus();
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_Down,
             Qt::Key_Up, Qt::Key_End}) {
        QTest::keyClick(list, key);
        EXPECT_EQ(shown(), expected()) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_EQ(shown(), "FB4|batch 4|104");
    // A press below the last row keeps the batch; a press on a row loads it.
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, QPoint(5, list->visualItemRect(list->topLevelItem(3)).bottom() + 4));
    EXPECT_EQ(shown(), "FB4|batch 4|104");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(2)).center());
    EXPECT_EQ(shown(), "FB3|batch 3|103");

    // From the keyboard alone: End, Edit, a new id and description, Save.
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(s.button("cmdEdit"), Qt::Key_Space);
    ASSERT_EQ(iEditMode, 1);
    EXPECT_EQ(shown(), "FB4|batch 4|104");
    for (const auto& [field, text] : {std::pair {"BatchID", "FB5"}, std::pair {"BatchDescription", "renamed"}}) {
        QLineEdit* box = s.box(field);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }
    QTest::keyClick(s.button("cmdSave"), Qt::Key_Space);
    ASSERT_EQ(iEditMode, 2) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(
        BatchTest::Column(R"(SELECT "BatchID" || ':' || "BatchDescription" FROM "TWKFBatches" ORDER BY "BatchID")"),
        (QStringList {"FB1:batch 1", "FB2:batch 2", "FB3:batch 3", "FB5:renamed"}));
    EXPECT_EQ(BatchTest::Column(
                  R"(SELECT "BatchID" || ':' || CAST("OrderID" AS TEXT) FROM "TWKFBOrders" ORDER BY "OrderID")"),
        (QStringList {"FB1:101", "FB2:102", "FB3:103", "FB5:104"}));
    EXPECT_EQ(shown(), "FB5|renamed|104");

    // Home, Delete: the batch deleted is the one shown, and the one that takes its place is shown.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(shown(), "FB1|batch 1|101");
    prompter.yesNoAnswers = {true};
    QTest::keyClick(s.button("cmdDelete"), Qt::Key_Space);
    EXPECT_EQ(BatchTest::Column(R"(SELECT "BatchID" FROM "TWKFBatches" ORDER BY "BatchID")"),
        (QStringList {"FB2", "FB3", "FB5"}));
    EXPECT_EQ(shown(), "FB2|batch 2|102");
    EXPECT_EQ(list->currentItem()->text(0), "FB2");
}

// Two operators, each with the program open on one server database, fill new batches with the
// same orders; the second save is refused by name.
TEST_P(BatchScreenTest, TwoScreensFillTheSameOrderAndTheSecondSaveIsRefused)
{
    Order(101);
    auto other = tdb->openAnother();
    const auto fill = [&](frmProcBatchFiles& s, const QString& id) {
        s.button("cmdNew")->click();
        Type(s, "BatchID", id);
        Type(s, "BatchDescription", "January");
        s.lstFYear()->setCurrentRow(0);
        s.txtNumOrders()->setText("10");
        s.button("cmdFillBatchOrders")->click();
        EXPECT_EQ(Column(s.lvBatchOrders(), 2), QStringList {"101"});
    };
    frmProcBatchFiles mine(BatchKind::Fire());
    fill(mine, "FB1");
    cTWK::Instance().SetConnection(other);
    {
        frmProcBatchFiles theirs(BatchKind::Fire());
        fill(theirs, "FB2");
        theirs.button("cmdSave")->click();
        ASSERT_EQ(iEditMode, 2) << prompter.said.join('\n').toStdString();
    }
    cTWK::Instance().SetConnection(tdb->connection());
    iEditMode = 0; // the first operator's program is still in its new state
    prompter.said.clear();
    mine.button("cmdSave")->click();
    EXPECT_EQ(iEditMode, 0);
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts()[0].startsWith("Order 101 is in FIRE batch FB2 already (put there by "))
        << prompter.texts()[0].toStdString();
    EXPECT_EQ(BatchTest::Column(R"(SELECT "BatchID" FROM "TWKFBatches")"), QStringList {"FB2"});
}

// An edit saved after another operator changed the batch is refused with what changed, and the
// screen shows the batch as stored.
TEST_P(BatchScreenTest, ASaveOverAnotherOperatorsChangeIsRefusedAndTheBatchShownAsStored)
{
    Order(101);
    Insert("TWKFBatches", {{"BatchID", "FB1"}, {"BatchDescription", "first"}, {"BatchYear", "2012"}});
    Insert("TWKFBOrders", {{"BatchID", "FB1"}, {"Seq", 1}, {"OrderID", 101}});
    frmProcBatchFiles s(BatchKind::Fire());
    s.button("cmdEdit")->click();
    ASSERT_EQ(iEditMode, 1);
    Type(s, "BatchDescription", "mine");

    auto other = tdb->openAnother();
    const auto read = BatchStore::LoadHeader(*other, BatchKind::Fire(), "FB1");
    const QList<BatchMember> members = Members("FB1", {"101"});
    const BatchStore::StoredBatch atEdit {*read, members};
    auto theirs = BatchStore::LoadHeader(*other, BatchKind::Fire(), "FB1");
    theirs->Comment = "call Ann";
    ASSERT_TRUE(Saved(BatchKind::Fire(), *theirs, members, &atEdit, other.get(), "OPER2"));

    prompter.said.clear();
    s.button("cmdSave")->click();
    EXPECT_EQ(iEditMode, 2);
    ASSERT_EQ(prompter.said.size(), 1);
    EXPECT_TRUE(prompter.said[0].startsWith(
        "warning||FIRE batch FB1 was changed by another user since you began "
        "editing it; nothing was saved. What changed:\nComment: \"\" is now \"call Ann\"\n"))
        << prompter.said[0].toStdString();
    EXPECT_EQ(s.box("BatchDescription")->text(), "first");
    EXPECT_EQ(s.txtComment()->toPlainText(), "call Ann");
    EXPECT_FALSE(s.box("BatchDescription")->isEnabled());
    EXPECT_EQ(BatchTest::Column(R"(SELECT "BatchDescription" FROM "TWKFBatches")"), QStringList {"first"});
}

// The screen shows a batch marked transmitted; another operator opens it again and corrects its IRS
// id. Dispatch E-Mails sends nothing for the header shown: it says what changed and shows the
// batch as stored.
TEST_P(BatchScreenTest, ConfirmationsGoOnlyForTheHeaderAsStored)
{
    FakeProcessingService service;
    service.use();
    Order(101);
    Insert("TWKFBatches",
        {{"BatchID", "FB1"}, {"BatchDescription", "first"}, {"BatchYear", "2012"}, {"TransState", "T"},
            {"TransDate", "01/15/2013"}, {"IRSOrderID", "ID-77"}});
    Insert("TWKFBOrders", {{"BatchID", "FB1"}, {"Seq", 1}, {"OrderID", 101}});
    frmProcBatchFiles s(BatchKind::Fire());
    ASSERT_EQ(s.box("IRSOrderID")->text(), "ID-77");

    auto other = tdb->openAnother();
    const auto read = BatchStore::LoadHeader(*other, BatchKind::Fire(), "FB1");
    const QList<BatchMember> members = Members("FB1", {"101"});
    const BatchStore::StoredBatch atEdit {*read, members};
    auto theirs = BatchStore::LoadHeader(*other, BatchKind::Fire(), "FB1");
    theirs->TransState.clear();
    theirs->TransDate.clear();
    theirs->FileID() = "ID-78";
    ASSERT_TRUE(Saved(BatchKind::Fire(), *theirs, members, &atEdit, other.get(), "OPER2"));

    prompter.said.clear();
    s.button("cmdDEMail")->click();
    EXPECT_EQ(prompter.texts(),
        QStringList {"FIRE batch FB1 was changed by another user since it was shown, so no confirmation e-mails were "
                     "sent. What changed:\nTransState: \"T\" is now \"\"\nTransDate: \"01/15/2013\" is now \"\"\n"
                     "IRSOrderID: \"ID-77\" is now \"ID-78\"\nThe batch is shown as it is stored now."});
    EXPECT_TRUE(service.emails().isEmpty());
    EXPECT_EQ(s.box("IRSOrderID")->text(), "ID-78");
    EXPECT_EQ(s.box("TransState")->text(), "");
}

TEST_P(BatchScreenTest, CaptionsAndIdsShowWholeAtOneAndAHalfTimesTheFont)
{
    const ScaledFont font(1.5);
    Insert("TWKFBatches",
        {{"BatchID", "FB2013-000123"}, {"BatchDescription", "January filing of the year"},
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

// From the keyboard alone: the filing year list and the number of orders Fill Batch takes are
// reached by the access keys of their labels while a batch is made.
TEST_P(BatchScreenTest, TheFilingYearAndNumOrdersAreReachedByAccessKeys)
{
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        frmProcBatchFiles s(*kind);
        KeyboardUse::PrepareScreen(&s);
        s.show();
        s.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
        s.cmdNew_Click();
        QSet<QChar> keys;
        for (QWidget* w : std::initializer_list<QWidget*> {s.lstFYear(), s.txtNumOrders()}) {
            const QLabel* label = nullptr;
            for (const QLabel* l : s.findChildren<QLabel*>())
                if (l->buddy() == w)
                    label = l;
            ASSERT_NE(label, nullptr) << w->objectName().toStdString();
            const QChar key = AccessKeys::Of(label->text());
            ASSERT_FALSE(key.isNull()) << label->text().toStdString();
            keys.insert(key);
            s.box("BatchID")->setFocus();
            QTest::keyClick(&s, Qt::Key(key.toUpper().unicode()), Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), w) << label->text().toStdString();
        }
        EXPECT_EQ(keys.size(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchScreenTest, TestEngines(), TestEngineName);
