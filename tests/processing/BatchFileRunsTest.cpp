#include "BatchFileRunsFixture.h"
#include "app/FieldCipherKey.h"
#include "app/Machine.h"
#include "app/TransactionScope.h"
#include "data/FieldCipher.h"
#include "data/RecipientEncryption.h"
#include "data/RecordKind.h"
#include "data/cDefault.h"
#include "fire/FireTestRow.h"
#include "processing/BatchFileRun.h"
#include "processing/BatchFiles.h"
#include "processing/BatchMembers.h"
#include "processing/BatchOutputs.h"
#include "support/CommitWhenWaitedOn.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <future>
#include <thread>

using BatchOutputs::Outcome;
using BatchStore::SaveOutcome;

namespace {

const QString kAll = "1000, 1001, 1002, 1003, 1004";
const QString kFour = "1000, 1001, 1002, 1003";

} // namespace

// A's screen still shows the five orders after B changed, renamed or deleted the batch: A's
// Generate writes nothing (no folder is asked for), says what changed, and the screen shows the
// batch again. B's change made while A's file is written removes A's file.
TEST_P(BatchFileRuns, AGenerateOnAStaleScreenWritesNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(const BatchKind&)> theirs;
        QString says; // %1 the kind's name, %2 the file's name
        bool folderAsked;
    };
    const QList<Case> cases {
        {"members changed",
            [this](const BatchKind& k) {
                TheyKeep(k, {"1000", "1001", "1002", "1003"});
            },
            "%1 B1 was changed by another user since it was shown, so no %2 was written. What changed:\nmember orders: "
            "\"" + kAll
                + "\" is now \"" + kFour + "\"\nThe batch is shown as it is stored now.",
            false},
        {"deleted",
            [this](const BatchKind& k) {
                auto read = BatchStore::LoadHeader(*second, k, "B1");
                const QList<BatchMember> members = *BatchMembers::Load(*second, k, "B1");
                ASSERT_EQ(
                    BatchStore::Delete(*second, k, {*read, members}, "OPER2"), BatchStore::DeleteOutcome::Deleted);
            },
            "%1 B1 was deleted by another user since it was shown, so no %2 was written. The list is shown again.",
            false},
        {"renamed",
            [this](const BatchKind& k) {
                TheyKeep(k, {"1000", "1001", "1002", "1003", "1004"}, "B9");
            },
            "%1 B1 was renamed to B9 by another user since it was shown, so no %2 was written. The list is shown "
            "again.",
            false},
        // The orders of a batch made under another id are rows of its own, put in the list anew.
        {"deleted and made again under another id",
            [this](const BatchKind& k) {
                TheyDelete(k);
                QList<BatchMember> again = Members("B9", {"1000", "1001", "1002", "1003", "1004"});
                for (BatchMember& m : again)
                    m.DateStamp = "2013-01-15 10:45:00";
                auto b9 = Header(k, "B9");
                ASSERT_TRUE(Saved(k, *b9, again, nullptr, second.get(), "OPER2"));
            },
            "%1 B1 was deleted by another user since it was shown, so no %2 was written. The list is shown again.",
            false},
        // On SQLite another operator's commit waits for the run's reads, so he cannot change the
        // batch in the middle of a run; the server lets him.
        {"members changed while the file was written", {},
            "%1 B1 was changed by another user while its %2 was being written: the file was removed, so no %2 was "
            "written. What changed:\nmember orders: \""
                + kAll + "\" is now \"" + kFour + "\"\nThe batch is shown as it is stored now.",
            true},
    };
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        for (const Case& c : cases) {
            if (!c.theirs && GetParam() != DbEngine::PostgreSQL)
                continue;
            Fresh(*kind);
            std::thread theirs;
            std::promise<void> started;
            if (c.theirs) {
                c.theirs(*kind);
            } else {
                // B takes order 1004 out while A's file is being written.
                status.onText = [&](const QString&) {
                    if (theirs.joinable())
                        return;
                    theirs = std::thread([&] {
                        std::shared_ptr<DbConnection> b = tdb->openAnother();
                        b->exec(
                            {"DELETE FROM " + SqlDialect::quote(kind->memberTable) + " WHERE \"OrderID\" = 1004", {}});
                        started.set_value();
                    });
                    started.get_future().wait();
                };
            }
            EXPECT_EQ(Generate(*kind), Outcome::Stale) << c.name;
            if (theirs.joinable())
                theirs.join();
            status.onText = nullptr;
            EXPECT_EQ(prompter.texts().mid(c.folderAsked ? 1 : 0),
                QStringList {QString(c.says).arg(kind->batchName, FileWord(*kind))})
                << c.name << prompter.said.join('\n').toStdString();
            EXPECT_EQ(prompter.fileAnswers.empty(), c.folderAsked) << c.name;
            prompter.fileAnswers.clear();
            EXPECT_EQ(Files(), QStringList()) << c.name;
            EXPECT_EQ(RunRows(), QStringList()) << c.name;
        }
    }
}

// A file is recorded with the orders it holds. The batch is saved as transmitted only while it
// holds what its last file holds; without a recorded file the operator is asked (default No). A
// second file names the one it replaces; for a batch marked transmitted it is asked for first.
TEST_P(BatchFileRuns, SavedAsTransmittedOnlyWithWhatItsLastFileHolds)
{
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        Fresh(*kind);
        auto atEditHeader = BatchStore::LoadHeader(db(), *kind, "B1");
        const QList<BatchMember> all = Members("B1", {"1000", "1001", "1002", "1003", "1004"});
        const BatchStore::StoredBatch atEdit {*atEditHeader, all};
        auto transmitted = Header(*kind, "B1", "T");

        // No file yet: asked, default No, and not saved.
        EXPECT_EQ(BatchStore::Save(db(), *kind, &atEdit, *transmitted, all, "OPER"), SaveOutcome::Refused);
        EXPECT_EQ(prompter.texts(),
            QStringList {"No file of " + kind->batchName
                + " B1 is recorded as written, so nothing shows that the file uploaded holds the batch's orders. Save "
                  "the batch as transmitted anyway?"});
        EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No});

        // A writes the file of the five; B takes 1004 out and puts it in a batch of its own.
        ASSERT_EQ(Generate(*kind), Outcome::Written) << prompter.said.join('\n').toStdString();
        const QStringList first = Files();
        ASSERT_EQ(RunRows(), QStringList {(kind->fire ? "FIRE" : "PM") + QString(":B1:D:1000,1001,1002,1003,1004")});
        TheyKeep(*kind, {"1000", "1001", "1002", "1003"});
        auto b2 = Header(*kind, "B2");
        ASSERT_TRUE(Saved(*kind, *b2, Members("B2", {"1004"}), nullptr, second.get(), "OPER2"));

        // A's save as transmitted of the four is refused: the file holds 1004.
        const AsRead now = ReadNow(db(), *kind, "B1");
        const QList<BatchMember> four = Members("B1", {"1000", "1001", "1002", "1003"});
        const BatchStore::StoredBatch read = now.shown();
        prompter.said.clear();
        EXPECT_EQ(BatchStore::Save(db(), *kind, &read, *transmitted, four, "OPER"), SaveOutcome::Refused);
        ASSERT_EQ(prompter.said.size(), 1);
        EXPECT_TRUE(
            prompter.texts()[0].startsWith(kind->batchName + " B1 was not saved as transmitted: its last file "))
            << prompter.texts()[0].toStdString();
        EXPECT_TRUE(prompter.texts()[0].contains("order 1004 in it is no longer in the batch"))
            << prompter.texts()[0].toStdString();
        EXPECT_EQ(Column(R"(SELECT "IRSTransState" || "PrintMailState" FROM "TWKOrders" WHERE "OrderID" = 1000)"),
            QStringList {"PP"});

        // Written again, the new file names the one it replaces, and the save goes through.
        prompter.said.clear();
        clock.advanceSecs(1);
        ASSERT_EQ(Generate(*kind, {"1000", "1001", "1002", "1003"}), Outcome::Written);
        EXPECT_TRUE(prompter.texts().last().contains(
            " replaces " + QDir::toNativeSeparators(out.filePath(first[0])) + ", written by OPER at "))
            << prompter.texts().last().toStdString();
        EXPECT_TRUE(prompter.texts().last().endsWith(": only the new file may be uploaded, and only if "
            + QDir::toNativeSeparators(out.filePath(first[0])) + " was not; if it was, its returns are filed already."))
            << prompter.texts().last().toStdString();
        EXPECT_EQ(Files().size(), 2); // the earlier file is kept as it is
        const AsRead again = ReadNow(db(), *kind, "B1");
        const BatchStore::StoredBatch readAgain = again.shown();
        prompter.said.clear();
        ASSERT_EQ(BatchStore::Save(db(), *kind, &readAgain, *transmitted, four, "OPER"), SaveOutcome::Saved)
            << prompter.said.join('\n').toStdString();
        EXPECT_EQ(prompter.said, QStringList());

        // A third file of a batch marked transmitted is asked for first, default No.
        prompter.said.clear();
        prompter.yesNoDefaults.clear();
        EXPECT_EQ(Generate(*kind, {"1000", "1001", "1002", "1003"}), Outcome::NotWritten);
        EXPECT_EQ(prompter.texts(),
            QStringList {kind->batchName + " B1 is marked transmitted (" + kind->fileIdLabel
                + " ID-77, Trans Date 01/15/2013): its file was uploaded already. Write its " + FileWord(*kind)
                + " again?"});
        EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No});
        prompter.fileAnswers.clear();
        EXPECT_EQ(Files().size(), 2);
        ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P', "PrintMailState" = 'P')", {}}));
    }
}

// The files of a run are written under names of their own and the run is recorded as unfinished
// first; a run stopped before it was recorded as written is named by the batch and by the next
// Generate as one whose files must not be uploaded. One stopped after it gave a file its name
// left a file that looks ready to upload: the next Generate gives it back its unfinished name.
TEST_P(BatchFileRuns, ARunStoppedBeforeItsFilesGotTheirNamesIsNamed)
{
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind);
    // While the files are written the run is recorded as unfinished, and no file has its name yet.
    QStringList seen, recorded;
    status.onText = [&](const QString& text) {
        if (!text.startsWith("Processed") || !recorded.isEmpty())
            return;
        seen = Files();
        recorded = RunRows(second.get());
    };
    ASSERT_EQ(Generate(kind), Outcome::Written);
    status.onText = nullptr;
    EXPECT_EQ(seen.filter(QRegularExpression("\\.irs$")), QStringList());
    EXPECT_EQ(recorded, QStringList {"FIRE:B1:W:1000,1001,1002,1003,1004"});
    EXPECT_EQ(Files(), QStringList {"IRST-B1-20130115103000.irs"});
    EXPECT_EQ(RunRows(), QStringList {"FIRE:B1:D:1000,1001,1002,1003,1004"});

    // A run killed between naming its two files leaves its record unfinished.
    const QString stopped = out.filePath("IRST-B1-20130115110000.irs");
    ASSERT_TRUE(second->exec(
        {R"(INSERT INTO "TWKBatchFiles" ("RunID", "Kind", "BatchID", "Seq", "State", "Files", "Members", "Started", "WhoStamp") VALUES ('stopped', 'FIRE', 'B1', 2, 'W', ?, '1000', '2013-01-15 11:00:00', 'OPER2'))",
            {stopped + "\n" + out.filePath("IRST-B1-20130115110000-Correction.irs")}}));
    for (const QString& left : {stopped, out.filePath("IRST-B1-20130115110000-Correction.irs.unfinished")}) {
        QFile part(left);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    }
    const QString warning = "A file run of FIRE batch B1 did not finish (it was stopped, or is still writing). Its "
                            "files must not be uploaded; delete them:\n- begun by OPER2 at 2013-01-15 11:00:00 on a "
                            "machine not recorded: "
        + QDir::toNativeSeparators(stopped) + " and "
        + QDir::toNativeSeparators(out.filePath("IRST-B1-20130115110000-Correction.irs"))
        + " (also under the name ending in \".unfinished\")";
    EXPECT_TRUE(SummaryNow(kind).endsWith(warning));
    prompter.said.clear();
    clock.advanceSecs(1);
    ASSERT_EQ(Generate(kind), Outcome::Written);
    EXPECT_TRUE(prompter.texts().last().endsWith(warning)) << prompter.texts().last().toStdString();
    // The new run's name replaces no file, its working name none either; the stopped run's files
    // have their unfinished names.
    EXPECT_EQ(Files(),
        (QStringList {"IRST-B1-20130115103000.irs", "IRST-B1-20130115103001.irs",
            "IRST-B1-20130115110000-Correction.irs.unfinished", "IRST-B1-20130115110000.irs.unfinished"}));
}

// A run killed once it had claimed its files' names (here: stopped at the hook between the claims
// and the writing, its hold let go as a killed program's is) left its record naming the files and,
// in the folder, the claims it was to write them in: empty folders, no file under either name. The
// next Generate names what is there, the two folders, not files that do not exist; once the
// operator has deleted them the record names nothing left and goes.
TEST_P(BatchFileRuns, WhatAKilledRunLeftIsNamedAsItIs)
{
    struct Killed
    {
    };
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind);
    BatchFileRun::SetClaimedHook([](const QStringList&) { throw Killed {}; });
    const auto unhooked = qScopeGuard([] { BatchFileRun::SetClaimedHook({}); });
    EXPECT_THROW(Generate(kind), Killed);
    BatchFileRun::SetClaimedHook({});
    const QStringList claims {
        "IRST-B1-20130115103000-Correction.irs.unfinished", "IRST-B1-20130115103000.irs.unfinished"};
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), claims);
    EXPECT_EQ(RunRows(), QStringList {"FIRE:B1:W:" + kAll.split(", ").join(',')});

    prompter.said.clear();
    clock.advanceSecs(1);
    ASSERT_EQ(Generate(kind), Outcome::Written) << prompter.said.join('\n').toStdString();
    EXPECT_TRUE(prompter.texts().last().endsWith(
        "A file run of FIRE batch B1 did not finish (it was stopped, or is still writing). Its files must not be "
        "uploaded; delete them:\n- begun by OPER at 2013-01-15 10:30:00 on machine "
        + Machine::current().name() + ": the folder " + QDir::toNativeSeparators(out.filePath(claims[1]))
        + " and the folder " + QDir::toNativeSeparators(out.filePath(claims[0]))))
        << prompter.texts().last().toStdString();

    for (const QString& claim : claims)
        ASSERT_TRUE(QDir(out.path()).rmdir(claim));
    prompter.said.clear();
    clock.advanceSecs(1);
    ASSERT_EQ(Generate(kind), Outcome::Written) << prompter.said.join('\n').toStdString();
    EXPECT_FALSE(prompter.texts().last().contains("did not finish")) << prompter.texts().last().toStdString();
    EXPECT_EQ(RunRows(),
        (QStringList {"FIRE:B1:D:" + kAll.split(", ").join(','), "FIRE:B1:D:" + kAll.split(", ").join(',')}));
}

// A run killed as its close committed is recorded as written with its file named, but left the claim
// it wrote the file in beside it, emptied: the next run of the batch removes it, and names nothing
// of it as unfinished.
TEST_P(BatchFileRuns, AClaimLeftBesideAWrittenFileGoesWithTheNextRun)
{
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind);
    ASSERT_EQ(Generate(kind), Outcome::Written);
    const QString claim = out.filePath("IRST-B1-20130115103000.irs") + BatchFiles::kWriting;
    ASSERT_TRUE(QDir().mkdir(claim));
    prompter.said.clear();
    clock.advanceSecs(1);
    ASSERT_EQ(Generate(kind), Outcome::Written) << prompter.said.join('\n').toStdString();
    EXPECT_FALSE(prompter.texts().last().contains("did not finish")) << prompter.texts().last().toStdString();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        (QStringList {"IRST-B1-20130115103000.irs", "IRST-B1-20130115103001.irs"}));
}

// The server ends the connection beside A's while A is between two runs (left unused past its idle
// time-out, or ended by B as an administrator would): A's next run opens it again and writes its file,
// with no word of the server's. SQLite has no connection beside: the runs write as ever.
TEST_P(BatchFileRuns, AConnectionBesideTheServerEndedBetweenTwoRunsIsOpenedAgain)
{
    const BatchKind& kind = BatchKind::Fire();
    const std::vector<std::pair<const char*, std::function<void(DbConnection & beside)>>> ends {
        {"idle time-out",
            [](DbConnection& beside) {
                ASSERT_TRUE(beside.exec({"SET idle_session_timeout = 100", {}}));
                QThread::msleep(600);
            }},
        {"ended by another connection",
            [this](DbConnection& beside) {
                auto pid = beside.select({"SELECT pg_backend_pid()", {}});
                ASSERT_TRUE(pid && pid->next());
                ASSERT_TRUE(second->exec({"SELECT pg_terminate_backend(?)", {pid->value(0).toInt()}}));
                QThread::msleep(300);
            }},
    };
    for (const auto& [how, end] : ends) {
        clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
        Fresh(kind);
        ASSERT_EQ(Generate(kind), Outcome::Written) << prompter.said.join('\n').toStdString();
        if (const std::shared_ptr<DbConnection> beside = db().beside())
            end(*beside);
        prompter.said.clear();
        clock.advanceSecs(1);
        EXPECT_EQ(Generate(kind), Outcome::Written) << how << ": " << prompter.said.join('\n').toStdString();
        EXPECT_EQ(prompter.said.filter(QRegularExpression("^error")), QStringList()) << how;
        EXPECT_TRUE(prompter.texts().last().startsWith(kind.specSuccess)) << how;
        EXPECT_EQ(Files(), (QStringList {"IRST-B1-20130115103000.irs", "IRST-B1-20130115103001.irs"})) << how;
    }
}

// Two batches whose ids give one file name ("a/b", "a_b"), written in the same second, get two
// files: the later never replaces the earlier.
TEST_P(BatchFileRuns, NoFileReplacesAnother)
{
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind, {});
    for (const auto& [id, order] :
        {std::pair {QString("a/b"), QString("1000")}, std::pair {QString("a_b"), QString("1001")}}) {
        auto b = Header(kind, id);
        ASSERT_TRUE(Saved(kind, *b, Members(id, {order})));
        prompter.fileAnswers.push_back(out.path());
        ASSERT_EQ(
            BatchOutputs::GenerateFireFile(db(), id, Members(id, {order}), testTransmitter(), "OPER"), Outcome::Written)
            << prompter.said.join('\n').toStdString();
    }
    EXPECT_EQ(Files(), (QStringList {"IRST-a_b-20130115103000-2.irs", "IRST-a_b-20130115103000.irs"}));
    EXPECT_TRUE(prompter.texts().last().endsWith("\n\nThe name IRST-a_b-20130115103000.irs was taken in the folder, so "
                                                 "nothing there was replaced: this one is named "
                                                 "IRST-a_b-20130115103000-2.irs."))
        << prompter.texts().last().toStdString();
}

// A cancel saved on Manage Orders while the batch is saved as transmitted: on the server the save
// holds the orders' rows, so the cancel committed while it waited is seen and the save refused
// whole; a cancel saved before is refused the same way on either engine.
TEST_P(BatchFileRuns, ACancelDuringASaveAsTransmittedRefusesTheWholeSave)
{
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind);
    ASSERT_EQ(Generate(kind), Outcome::Written);
    const AsRead read = ReadNow(db(), kind, "B1");
    const QList<BatchMember> all = Members("B1", {"1000", "1001", "1002", "1003", "1004"});
    const BatchStore::StoredBatch atEdit = read.shown();
    auto transmitted = Header(kind, "B1", "T");
    transmitted->OrderQty = read.header->OrderQty;
    const SqlStatement cancel {R"(UPDATE "TWKOrders" SET "OrderStatus" = 'X' WHERE "OrderID" = 1003)", {}};
    prompter.said.clear();
    SaveOutcome outcome = SaveOutcome::Saved;
    if (GetParam() == DbEngine::PostgreSQL) {
        CommitWhenWaitedOn other(*tdb, {cancel});
        outcome = BatchStore::Save(db(), kind, &atEdit, *transmitted, all, "OPER");
        ASSERT_EQ(other.join(), QString());
    } else {
        ASSERT_TRUE(second->exec(cancel));
        outcome = BatchStore::Save(db(), kind, &atEdit, *transmitted, all, "OPER");
    }
    EXPECT_EQ(outcome, SaveOutcome::Refused);
    EXPECT_EQ(prompter.texts(),
        QStringList {"Order 1003 was cancelled (Order State X) after it was put in this batch, so the batch cannot be "
                     "saved as transmitted. Remove it from the batch (Edit, select it in the Order List, Remove, "
                     "Save) and try again; it stays free for a later batch if it is made pending again."});
    EXPECT_EQ(Column(R"(SELECT "OrderStatus" || "IRSTransState" FROM "TWKOrders" ORDER BY "OrderID")"),
        (QStringList {"PP", "PP", "PP", "XP", "PP"}));
    EXPECT_EQ(Column(R"(SELECT COALESCE("TransState", '') FROM "TWKFBatches")"), QStringList {""});
}

// A delete acts on the batch as shown: one B saved as transmitted meanwhile stays, with what
// changed said.
TEST_P(BatchFileRuns, ADeleteOfAStaleBatchIsRefused)
{
    const BatchKind& kind = BatchKind::PrintMail();
    Fresh(kind);
    auto shown = BatchStore::LoadHeader(db(), kind, "B1");
    const QList<BatchMember> members = *BatchMembers::Load(db(), kind, "B1");
    {
        auto read = BatchStore::LoadHeader(*second, kind, "B1");
        const BatchStore::StoredBatch atEdit {*read, members};
        auto theirs = Header(kind, "B1", "T");
        prompter.yesNoAnswers = {true};
        ASSERT_EQ(BatchStore::Save(*second, kind, &atEdit, *theirs, members, "OPER2"), SaveOutcome::Saved);
    }
    prompter.said.clear();
    EXPECT_EQ(BatchStore::Delete(db(), kind, {*shown, members}, "OPER"), BatchStore::DeleteOutcome::ChangedByOther);
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(
        prompter.texts()[0].startsWith("print-and-mail batch B1 was changed by another user since it was shown; "
                                       "nothing was deleted. What changed:\nTransState: \"\" is now \"T\""))
        << prompter.texts()[0].toStdString();
    EXPECT_EQ(Column(R"(SELECT "BatchID" FROM "TWKPMBatches")"), QStringList {"B1"});
    EXPECT_EQ(Column(R"(SELECT COUNT(*) FROM "TWKPMBOrders")"), QStringList {"5"});
}

// The totals report counts what goes to print and mail: a batch holding a cancelled order is
// refused by name, and a stale screen's report is not written.
TEST_P(BatchFileRuns, TheTotalsReportRefusesACancelledOrder)
{
    const BatchKind& kind = BatchKind::PrintMail();
    Fresh(kind);
    ASSERT_TRUE(second->exec({R"(UPDATE "TWKOrders" SET "OrderStatus" = 'X' WHERE "OrderID" IN (1001, 1003))", {}}));
    prompter.fileAnswers.push_back(out.path());
    bool stale = true;
    EXPECT_TRUE(
        BatchOutputs::GenerateReport(db(), "B1", Members("B1", {"1000", "1001", "1002", "1003", "1004"}), &stale)
            .isEmpty());
    EXPECT_FALSE(stale);
    EXPECT_EQ(prompter.texts(),
        (QStringList {
            "Orders 1001, 1003 were cancelled (Order State X) after they were put in this batch, so no report "
            "was written. Remove them from the batch (Edit, select each in the Order List, Remove, Save) and "
            "try again; they stay free for a later batch if they are made pending again.",
            "Unable to Generate Report!"}));
    EXPECT_EQ(Files(), QStringList());
}

// Two operators saving two different batches at the same moment both get through: on SQLite each
// save takes the write lock before it reads, so the later one waits instead of failing.
TEST_P(BatchFileRuns, SimultaneousSavesOfTwoBatchesAreNotRefused)
{
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind, {"1000"});
    auto b2 = Header(kind, "B2");
    ASSERT_TRUE(Saved(kind, *b2, Members("B2", {"1001"})));
    std::atomic<int> refused = 0;
    const auto saves = [&](DbConnection& c, const QString& id, const QString& order) {
        for (int i = 0; i < 20; ++i) {
            auto read = BatchStore::LoadHeader(c, kind, id);
            const QList<BatchMember> members = Members(id, {order});
            const BatchStore::StoredBatch atEdit {*read, members};
            auto edit = BatchStore::LoadHeader(c, kind, id);
            edit->Comment = QString::number(i);
            if (BatchStore::Save(c, kind, &atEdit, *edit, members, "OPER") != SaveOutcome::Saved)
                ++refused;
        }
    };
    second.reset();
    std::thread theirs([&] {
        std::shared_ptr<DbConnection> b = tdb->openAnother();
        saves(*b, "B2", "1001");
    });
    saves(db(), "B1", "1000");
    theirs.join();
    EXPECT_EQ(refused, 0) << prompter.said.join('\n').toStdString();
}

// With recipient encryption on, the payees' TIN, names and address are stored enciphered: B's
// FIRE file and print-and-mail file carry them deciphered, never the cipher text.
TEST_P(BatchFileRuns, EncipheredPayeesAreFiledInTheClear)
{
    cDefault salt;
    salt.DefaultID = RecipientEncryption::kSaltRow;
    salt.DValue = QString::fromLatin1(FieldCipherKey::makeSalt().toBase64());
    ASSERT_TRUE(cTWK::Instance().Insert(salt, RecordKind::Default, false));
    ASSERT_TRUE(RecipientEncryption::OpenSession("field key"));
    const auto closed = qScopeGuard([] { RecipientEncryption::CloseSession(); });
    const FieldCipher& cipher = *cTWK::Instance().RecipientCipher();
    const QString tin = cipher.Encrypt("500000001"), name = cipher.Encrypt("Recipient 1");
    ASSERT_TRUE(db().exec({R"(UPDATE "Recipient" SET "TaxID" = ?, "Name1" = ?, "Address1" = ?, "Encrypted" = 'Y')",
        {tin, name, cipher.Encrypt("2 Elm St")}}));
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        Fresh(*kind, {"1000"});
        EXPECT_EQ(TheyGenerate(*kind, {"1000"}), Outcome::Written) << prompter.said.join('\n').toStdString();
        ASSERT_EQ(TheirFiles().size(), 1) << prompter.said.join('\n').toStdString();
        QFile file(theirOut.filePath(TheirFiles()[0]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(file.readAll());
        EXPECT_FALSE(text.contains(tin) || text.contains(name)) << text.toStdString();
        if (kind->fire) {
            const QStringList payees = text.split("\r\n").filter(QRegularExpression("^B"));
            ASSERT_EQ(payees.size(), 1) << text.toStdString();
            EXPECT_EQ(payees[0].mid(11, 9), "500000001");
            EXPECT_TRUE(payees[0].contains("RECIPIENT 1")) << payees[0].toStdString();
        } else {
            EXPECT_TRUE(text.contains("500000001") && text.contains("Recipient 1") && text.contains("2 Elm St"))
                << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchFileRuns, TestEngines(), TestEngineName);
