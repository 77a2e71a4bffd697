#include "BatchFileRunsFixture.h"

#include <QDir>

using BatchOutputs::Outcome;
using BatchStore::SaveOutcome;

namespace {

// What went out is one answer: the run's questions and its message, the save as transmitted, the
// warnings of an order taken out or cancelled and the batch's screen read it from the same record.
// A (the program's connection) writes the files; B (a connection of his own) saves the batch.
class BatchWentOut : public BatchFileRuns
{
protected:
    QString FileOf(const QString& name) const { return QDir::toNativeSeparators(out.filePath(name)); }
    QString File(int second) const
    {
        return FileOf(QStringLiteral("IRST-B1-201301151030%1.irs").arg(second, 2, 10, QLatin1Char('0')));
    }
    QStringList Marks() { return Column(R"(SELECT COALESCE("Transmitted", '-') FROM "TWKBatchFiles" ORDER BY "Seq")"); }
    // A writes the batch's file again, a second later, saying Yes to the question whether to.
    Outcome WrittenAgain(const QStringList& shown)
    {
        prompter.said.clear();
        prompter.yesNoDefaults.clear();
        prompter.yesNoAnswers = {true};
        clock.advanceSecs(1);
        const Outcome outcome = Generate(BatchKind::Fire(), shown);
        prompter.yesNoAnswers.clear();
        return outcome;
    }
    // B's save of the batch as stored now with Trans State "T", the IRS id and this comment.
    SaveOutcome TheySaveWithComment(const QString& fileId, const QString& comment)
    {
        const AsRead read = ReadNow(*second, BatchKind::Fire(), "B1");
        auto edit = BatchStore::LoadHeader(*second, BatchKind::Fire(), "B1");
        edit->TransState = "T";
        edit->TransDate = "01/15/2013";
        edit->FileID() = fileId;
        edit->Comment = comment;
        const BatchStore::StoredBatch atEdit = read.shown();
        return BatchStore::Save(*second, BatchKind::Fire(), &atEdit, *edit, read.members, "OPER2");
    }
    // F1 of order 1000 saved as transmitted by B with ID-1, the batch opened again, order 1001
    // added, F2 written by A (asked, Yes) and B's save as transmitted with it answered No.
    void ReopenedWithANewOrder(const QStringList& orders = {"1000", "1001"})
    {
        Fresh(BatchKind::Fire(), {"1000"});
        ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P')", {}}));
        ASSERT_EQ(Generate(BatchKind::Fire(), {"1000"}), Outcome::Written) << prompter.said.join('\n').toStdString();
        ASSERT_EQ(TheySaveTransmitted(BatchKind::Fire(), "ID-1"), SaveOutcome::Saved)
            << prompter.said.join('\n').toStdString();
        ASSERT_EQ(TheySaveTransmitted(BatchKind::Fire(), {}, {}), SaveOutcome::Saved);
        TheyKeep(BatchKind::Fire(), orders);
        ASSERT_EQ(WrittenAgain(orders), Outcome::Written) << prompter.said.join('\n').toStdString();
        ASSERT_EQ(TheySaveTransmitted(BatchKind::Fire(), "ID-2"), SaveOutcome::Refused);
        prompter.said.clear();
        prompter.yesNoDefaults.clear();
    }
    const QString wentOutWithF1 = "FIRE batch B1 was saved as transmitted with its file " + File(0)
        + " (written by OPER at 2013-01-15 10:30:00; IRS ID: ID-1, Trans Date 01/15/2013): order 1000 went out with "
          "it, and its returns are filed as that file holds them.";
};

} // namespace

// Order 1000 went out with a file not on record: B saved the batch as transmitted before any file
// of it was written, or marked the order transmitted on Manage Orders while A's folder dialog was
// open. A's file of it is not presented as originals: the message says the order went out and the
// file goes only in place of one the IRS did not accept. B's save as transmitted with that file asks
// (default No), naming the order; No records nothing.
TEST_P(BatchWentOut, AnOrderMarkedAsGoneOutWithNoFileOnRecordIsToldSo)
{
    const BatchKind& kind = BatchKind::Fire();
    struct Case
    {
        const char* name;
        QString mark; // the file id the order went out with
        bool headerMarked; // B saved the batch as transmitted; otherwise he marks the order during A's run
    };
    const QList<Case> cases {{"batch saved as transmitted with no file", "ID-0", true},
        {"order marked on Manage Orders during the run", "ID-5", false}};
    for (const Case& c : cases) {
        clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
        Fresh(kind, {"1000"});
        ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P', "IRSTransID" = NULL)", {}}));
        if (c.headerMarked) {
            prompter.yesNoAnswers = {true};
            ASSERT_EQ(TheySaveTransmitted(kind, c.mark), SaveOutcome::Saved) << c.name;
            prompter.yesNoAnswers = {true}; // to the question whether to write a batch marked transmitted
        } else {
            WhileFolderOpen(kind, [&] {
                ASSERT_TRUE(second->exec({R"(UPDATE "TWKOrders" SET "IRSTransState" = 'T', "IRSTransID" = ?,
                    "IRSTransDate" = '01/15/2013' WHERE "OrderID" = 1000)",
                    {c.mark}}));
            });
        }
        prompter.said.clear();
        ASSERT_EQ(Generate(kind, {"1000"}), Outcome::Written) << c.name << prompter.said.join('\n').toStdString();
        prompter.onSaid = nullptr;
        EXPECT_EQ(prompter.texts().last(),
            "Processing of IRS Spec File Complete!\n\nThe new file: " + File(0)
                + "\n\nOrder 1000 went out with a file not on record (IRS ID: " + c.mark
                + ", Trans Date 01/15/2013), and its returns are filed as that file holds them. The new file may go to "
                  "the IRS only in place of a file the IRS did not accept: if the IRS accepted the file it went out "
                  "with, the new file must not be uploaded, and what is to change of those returns is filed as "
                  "corrections.")
            << c.name;

        // Saved as transmitted again with the order it holds, the batch records no file.
        if (c.headerMarked) {
            prompter.said.clear();
            EXPECT_EQ(TheySaveTransmitted(kind, "ID-9"), SaveOutcome::Saved) << c.name;
            EXPECT_EQ(prompter.said, QStringList()) << c.name;
            EXPECT_EQ(Marks(), QStringList {"-"}) << c.name;
            ASSERT_EQ(TheySaveTransmitted(kind, {}, {}), SaveOutcome::Saved) << c.name;
        }
        const QString mark = c.headerMarked ? "ID-9" : c.mark;
        prompter.said.clear();
        prompter.yesNoDefaults.clear();
        EXPECT_EQ(TheySaveTransmitted(kind, "ID-9"), SaveOutcome::Refused) << c.name;
        EXPECT_EQ(prompter.texts(),
            QStringList {"Order 1000 went out with a file not on record (IRS ID: " + mark
                + ", Trans Date 01/15/2013), and its returns are filed as that file holds them.\nIts last file "
                + File(0)
                + " (written by OPER at 2013-01-15 10:30:00) was written since. Save FIRE batch B1 as transmitted "
                  "with it only if it went to the IRS in place of a file the IRS did not accept: otherwise the "
                  "returns of the orders named are filed already, and the new file must not go out.\nSave FIRE "
                  "batch B1 as transmitted with "
                + File(0) + "?"})
            << c.name;
        EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No}) << c.name;
        EXPECT_EQ(Marks(), QStringList {"-"}) << c.name;
    }
}

// B saved the batch as transmitted with F1 (order 1000), opened it again and added 1001; A wrote F2
// and B's save as transmitted with it was answered No. Order 1001 taken out of the batch, or
// cancelled on Manage Orders, is named in F2, which must not be uploaded; the advice follows what
// went out of the batch's other orders: with 1000 gone out with F1, no new file of the batch is
// uploaded, and an order that did not go out is filed in a batch of its own.
TEST_P(BatchWentOut, TheWarningOfAnOrderTakenOutAdvisesAsTheRecordSays)
{
    struct Case
    {
        QStringList orders;
        QString advice;
    };
    const QString f2 = File(1);
    const QList<Case> cases {
        {{"1000", "1001"}, wentOutWithF1 + " No new file of FIRE batch B1 is to be uploaded for it."},
        {{"1000", "1001", "1002"},
            wentOutWithF1
                + " No new file of FIRE batch B1 is to be uploaded for it: order 1002, which did not go out, is filed "
                  "in a batch of its own."},
    };
    for (const Case& c : cases) {
        clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
        ReopenedWithANewOrder(c.orders);
        for (const auto& [on, what] : {std::pair {&db(), QString("is taken out of this batch")},
                 std::pair {second.get(), QString("was cancelled")}}) {
            prompter.said.clear();
            BatchFiles::WarnOfWrittenFiles(*on, "1001", what, &BatchKind::Fire());
            EXPECT_EQ(prompter.texts(),
                QStringList {"Order 1001 " + what + ", but a batch file written already holds it:\nFIRE batch B1: its "
                    + "file " + f2
                    + " (written by OPER at 2013-01-15 10:30:01) holds order 1001, and must not be uploaded. "
                    + c.advice})
                << c.orders.join(',').toStdString();
        }
    }

    // Nothing of a batch went out: its file is written again without the order.
    clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
    Fresh(BatchKind::Fire(), {"1000", "1001"});
    ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P')", {}}));
    ASSERT_EQ(Generate(BatchKind::Fire(), {"1000", "1001"}), Outcome::Written);
    prompter.said.clear();
    BatchFiles::WarnOfWrittenFiles(*second, "1001", "was cancelled");
    EXPECT_EQ(prompter.texts(),
        QStringList {"Order 1001 was cancelled, but a batch file written already holds it:\nFIRE batch B1: its file "
            + File(0)
            + " (written by OPER at 2013-01-15 10:30:00) holds order 1001, and must not be uploaded. Once the order is "
              "out of the batch, write the batch's file again and upload only the new one."});
}

// What the batch's screen says of its files, as A's screen reads it after B's changes: what went
// out and with which file, and a last file that holds orders that went out, or that is not the
// batch's any more, named as such.
TEST_P(BatchWentOut, TheBatchScreenSaysWhatWentOutAndWhatTheLastFileIs)
{
    const QString f2 = File(1);
    // Written again while still marked transmitted.
    Fresh(BatchKind::Fire(), {"1000"});
    ASSERT_EQ(Generate(BatchKind::Fire(), {"1000"}), Outcome::Written);
    ASSERT_EQ(TheySaveTransmitted(BatchKind::Fire(), "ID-1"), SaveOutcome::Saved);
    ASSERT_EQ(WrittenAgain({"1000"}), Outcome::Written) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(SummaryNow(BatchKind::Fire()),
        wentOutWithF1 + "\nLast file: " + f2
            + ", written by OPER at 2013-01-15 10:30:01 (1 payee). It may go to the IRS only in place of a file the "
              "IRS "
              "did not accept: order 1000 it holds went out already.");

    // Opened again, given order 1001, written again, and 1001 taken out.
    clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
    ReopenedWithANewOrder();
    TheyKeep(BatchKind::Fire(), {"1000"});
    EXPECT_EQ(SummaryNow(BatchKind::Fire()),
        wentOutWithF1 + "\nLast file: " + f2
            + ", written by OPER at 2013-01-15 10:30:01 (2 payees). It must not be uploaded: order 1000 it holds went "
              "out already; order 1001 it holds is no longer in the batch.");
}

// An order B cancels after A wrote the batch's file (on Manage Orders, or once A's close let it) is
// named on A's screen in the line of that file: it must not be uploaded, and what is then to be done
// is what B's warning says, as the record says the batch's other orders went out. Saving the batch
// as transmitted keeps refusing the cancelled order by name.
TEST_P(BatchWentOut, TheBatchScreenNamesAnOrderCancelledSinceItsFileWasWritten)
{
    const auto cancelled = [this](const QString& order) {
        ASSERT_TRUE(second->exec({R"(UPDATE "TWKOrders" SET "OrderStatus" = 'X', "WhoStamp" = 'OPER2', )"
                                  R"("DateStamp" = '2013-01-15 10:45:00' WHERE "OrderID" = ?)",
            {order.toLongLong()}}));
        prompter.said.clear();
        BatchFiles::WarnOfWrittenFiles(*second, order, "was cancelled");
    };
    const QString byOper2 = "order 1001 it holds was cancelled by OPER2 at 2013-01-15 10:45:00";

    // Nothing of the batch went out: its file is written again without the order.
    Fresh(BatchKind::Fire(), {"1000", "1001"});
    ASSERT_EQ(Generate(BatchKind::Fire(), {"1000", "1001"}), Outcome::Written);
    cancelled("1001");
    const QString again = " Once the order is out of the batch, write the batch's file again and upload only the new "
                          "one.";
    EXPECT_EQ(prompter.texts(),
        QStringList {"Order 1001 was cancelled, but a batch file written already holds it:\nFIRE batch B1: its file "
            + File(0) + " (written by OPER at 2013-01-15 10:30:00) holds order 1001, and must not be uploaded."
            + again});
    EXPECT_EQ(SummaryNow(BatchKind::Fire()),
        "Last file: " + File(0)
            + ", written by OPER at 2013-01-15 10:30:00 (2 payees). It must not be uploaded: " + byOper2 + "." + again);
    prompter.said.clear();
    EXPECT_EQ(TheySaveTransmitted(BatchKind::Fire(), "ID-1"), SaveOutcome::Refused);
    EXPECT_TRUE(prompter.texts().join('\n').contains("Order 1001 was cancelled (Order State X)"))
        << prompter.said.join('\n').toStdString();

    // Order 1000 went out with the batch's first file, and the last holds 1000, 1001 and 1002: no new
    // file of the batch is uploaded for 1000, and 1002 is filed in a batch of its own.
    ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "OrderStatus" = 'P')", {}}));
    clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
    ReopenedWithANewOrder({"1000", "1001", "1002"});
    cancelled("1001");
    EXPECT_EQ(SummaryNow(BatchKind::Fire()),
        wentOutWithF1 + "\nLast file: " + File(1) + ", written by OPER at 2013-01-15 10:30:01 (3 payees). It must not "
            + "be uploaded: " + byOper2
            + "; order 1000 it holds went out already. No new file of FIRE batch B1 is to be uploaded for order 1000, "
              "which went out; order 1002, which did not go out, is filed in a batch of its own.");
}

// Saved as transmitted and saved again with only its comment or IRS id changed, the batch records
// no other file as the one that went out: not the file written since, nor one for a batch that went
// out with a file not on record. Nothing is asked; the orders are marked and noted again.
TEST_P(BatchWentOut, ACommentOrIdMendedRecordsNoOtherFile)
{
    for (const bool withFile : {true, false}) {
        clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
        Fresh(BatchKind::Fire(), {"1000"});
        ASSERT_TRUE(db().exec({R"(DELETE FROM "TWKOrderNotes")", {}}));
        if (withFile) {
            ASSERT_EQ(Generate(BatchKind::Fire(), {"1000"}), Outcome::Written);
            ASSERT_EQ(TheySaveTransmitted(BatchKind::Fire(), "ID-1"), SaveOutcome::Saved);
        } else {
            prompter.yesNoAnswers = {true};
            ASSERT_EQ(TheySaveTransmitted(BatchKind::Fire(), "ID-1"), SaveOutcome::Saved);
        }
        ASSERT_EQ(WrittenAgain({"1000"}), Outcome::Written) << prompter.said.join('\n').toStdString();
        const QStringList marks = withFile ? QStringList {"ID-1\n01/15/2013", "-"} : QStringList {"-"};
        prompter.said.clear();
        EXPECT_EQ(TheySaveWithComment("ID-1", "sent by courier"), SaveOutcome::Saved)
            << prompter.said.join('\n').toStdString();
        EXPECT_EQ(prompter.said, QStringList()) << withFile;
        EXPECT_EQ(Marks(), marks) << withFile;
        EXPECT_EQ(TheySaveWithComment("ID-1b", "sent by courier"), SaveOutcome::Saved)
            << prompter.said.join('\n').toStdString();
        EXPECT_EQ(prompter.said, QStringList()) << withFile;
        EXPECT_EQ(Marks(), (withFile ? QStringList {"ID-1b\n01/15/2013", "-"} : marks)) << withFile;
        EXPECT_EQ(Column(R"(SELECT "IRSTransID" FROM "TWKOrders" WHERE "OrderID" = 1000)"), QStringList {"ID-1b"});
        EXPECT_EQ(Column(R"(SELECT COUNT(*) FROM "TWKOrderNotes" WHERE "OrderID" = 1000)"), QStringList {"3"});
    }
}

// B saved the batch as transmitted with F1 (order 1000), opened it again, took 1000 out and put 1001
// in. A's file of it holds only an order that never went out: it is written without a question,
// presented as a file of originals, and B saves the batch as transmitted with it without one.
TEST_P(BatchWentOut, AFileOfOrdersThatNeverWentOutIsAFileOfOriginals)
{
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind, {"1000"});
    ASSERT_EQ(Generate(kind, {"1000"}), Outcome::Written);
    ASSERT_EQ(TheySaveTransmitted(kind, "ID-1"), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
    ASSERT_EQ(TheySaveTransmitted(kind, {}, {}), SaveOutcome::Saved);
    TheyKeep(kind, {"1001"});
    prompter.said.clear();
    prompter.yesNoDefaults.clear();
    clock.advanceSecs(1);
    ASSERT_EQ(Generate(kind, {"1001"}), Outcome::Written) << prompter.said.join('\n').toStdString();
    EXPECT_TRUE(prompter.yesNoDefaults.empty());
    EXPECT_EQ(
        prompter.texts().last(), "Processing of IRS Spec File Complete!\n\nUpload as an Original File: " + File(1));

    prompter.said.clear();
    EXPECT_EQ(TheySaveTransmitted(kind, "ID-3"), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(prompter.said, QStringList());
    EXPECT_EQ(Marks(), (QStringList {"ID-1\n01/15/2013", "ID-3\n01/15/2013"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchWentOut, TestEngines(), TestEngineName);
