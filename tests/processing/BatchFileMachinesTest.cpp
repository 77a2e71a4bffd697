#include "BatchFileRunsFixture.h"

#include "app/DbHold.h"
#include "app/Machine.h"
#include "processing/BatchFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using BatchOutputs::Outcome;

namespace {

// Operators on separate machines share the database: what a run leaves in one machine's folders
// the other machines cannot see, and a lock file left in a shared folder names a host the others
// cannot look at.
class BatchFileMachines : public BatchFileRuns
{
protected:
    // A run of batch B1 stopped at 11:00 before it was recorded as written, its file named in a
    // folder of `machine` (none: a record made before runs kept their machine).
    void StoppedRun(const QString& file, const QVariant& machine)
    {
        ASSERT_TRUE(second->exec({R"(INSERT INTO "TWKBatchFiles" ("RunID", "Kind", "BatchID", "Seq", "State", "Files",
            "Members", "Started", "WhoStamp", "Machine") VALUES ('stopped', 'FIRE', 'B1', 1, 'W', ?, '1000',
            '2013-01-15 11:00:00', 'OPER2', ?))",
            {file, machine}}));
    }
    // The batch's runs, oldest first, as "stopped" or "run", State and machine.
    QStringList Runs()
    {
        return Column(R"(SELECT CASE WHEN "RunID" = 'stopped' THEN 'stopped' ELSE 'run' END || ':' || "State" || ':' ||
            COALESCE("Machine", '-') FROM "TWKBatchFiles" ORDER BY "Seq")");
    }
};

} // namespace

// A run stopped after its file took its final name leaves a complete file in its machine's folder.
// Judged from another machine (or from any, when its machine is not recorded) that file cannot be
// seen: the record is kept and names the file and its machine as not to be uploaded. On its own
// machine the file gets its unfinished name back, and once it is deleted the record goes.
TEST_P(BatchFileMachines, AStoppedRunIsDroppedOnlyWhereItsFilesCanBeSeenGone)
{
    const BatchKind& kind = BatchKind::Fire();
    // The folder of machine ops-a: it exists only while ops-a is the machine.
    const QString theirs = QDir(theirOut.path()).filePath("ops-a");
    const QString file = QDir(theirs).filePath("IRST-B1-20130115110000.irs");
    struct Case
    {
        const char* name;
        QVariant machine;
        QString named; // how the warning names the run's machine
    };
    const QList<Case> cases {
        {"another machine", "ops-a", "on machine ops-a"},
        {"no machine recorded", SqlStatement::null(), "on a machine not recorded"},
    };
    for (const Case& c : cases) {
        clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
        Fresh(kind);
        StoppedRun(file, c.machine);
        {
            const TestMachine here("ops-b");
            ASSERT_EQ(Generate(kind), Outcome::Written) << c.name << prompter.said.join('\n').toStdString();
        }
        EXPECT_EQ(Runs(), (QStringList {"stopped:W:" + (c.machine.isNull() ? "-" : c.machine.toString()), "run:D:ops-b"}))
            << c.name;
        const QString warning = "A file run of FIRE batch B1 did not finish (it was stopped, or is still writing). Its "
                                "files must not be uploaded; delete them:\n- begun by OPER2 at 2013-01-15 11:00:00 "
            + c.named + ": " + QDir::toNativeSeparators(file) + " (also under the name ending in \".unfinished\")";
        EXPECT_TRUE(prompter.texts().last().endsWith("\n\n" + warning)) << c.name << prompter.texts().last().toStdString();
        DbError error;
        EXPECT_TRUE(BatchFiles::Summary(kind, "B1", *BatchFiles::Runs(db(), kind, "B1", &error)).endsWith(warning))
            << c.name;
    }

    // On ops-a the file is seen: it gets its unfinished name back (the run's claim, left empty as
    // the file took its name, giving the name up), and the record stays while it is there. Deleted
    // as told, it is seen gone there: the record goes.
    const TestMachine here("ops-a");
    Fresh(kind);
    StoppedRun(file, "ops-a");
    ASSERT_TRUE(QDir().mkpath(file + BatchFiles::kWriting));
    {
        QFile complete(file);
        ASSERT_TRUE(complete.open(QIODevice::WriteOnly));
    }
    clock.advanceSecs(1);
    ASSERT_EQ(Generate(kind), Outcome::Written) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(QDir(theirs).entryList(QDir::Files), QStringList {"IRST-B1-20130115110000.irs.unfinished"});
    EXPECT_EQ(Runs(), (QStringList {"stopped:W:ops-a", "run:D:ops-a"}));
    ASSERT_TRUE(QFile::remove(file + BatchFiles::kWriting));
    clock.advanceSecs(1);
    ASSERT_EQ(Generate(kind), Outcome::Written) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(Runs(), (QStringList {"run:D:ops-a", "run:D:ops-a"}));
}

// A program on another host that stopped while it held batch B1 left its lock file beside the
// database file in the shared folder: no program here can tell whether it still runs there. A run
// names the lock file, its host and its age and asks (default No) whether to remove it; answered
// No, it is refused and the file stays; answered Yes, the file is removed and the run goes on. A
// lock file that changed while the question was open (its program let it go and another took it)
// is not removed. On the server the hold is a lock of the holder's session, which ends with it:
// no program leaves one behind.
TEST_P(BatchFileMachines, ALockFileLeftOnAnotherHostIsRemovedOnlyWhenAsked)
{
    if (GetParam() != DbEngine::SQLite)
        GTEST_SKIP() << "the server's lock ends with the session that took it";
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind);
    // The batch's lock file, as a hold of it makes one.
    QString lock;
    {
        DbError error;
        const std::unique_ptr<DbHold> hold = BatchFiles::Hold(db(), kind, "B1", &error);
        ASSERT_TRUE(hold) << error.text.toStdString();
        const QFileInfo database(db().location());
        const QStringList made = database.dir().entryList({database.fileName() + ".hold-*.lock"}, QDir::Files);
        ASSERT_EQ(made.size(), 1);
        lock = database.dir().filePath(made[0]);
    }
    ASSERT_FALSE(QFileInfo::exists(lock));
    // What QLockFile writes: the holder's process, program and host.
    const auto leave = [&](const QByteArray& pid) {
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(pid + "\ntarnwick\nops-a\n"), pid.size() + 16);
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2013, 1, 15), QTime(9, 30, 0)), QFileDevice::FileModificationTime));
    };
    leave("4242");
    const QString question = "FIRE batch B1 is held by a file run begun on host ops-a: its lock file "
        + QDir::toNativeSeparators(lock)
        + " was made 60 minutes ago, at 2013-01-15 09:30:00. If no program on ops-a is writing a file of this batch "
          "now, the lock was left by a program that stopped, and no file of the batch can be written until the lock "
          "file is removed. Remove the lock file and go on?";
    const QString underWay = "Another file run of FIRE batch B1 is under way. One run of a batch at a time: its file is "
                             "the batch's newest. Generate again once it has finished.";

    EXPECT_EQ(Generate(kind), Outcome::NotWritten);
    EXPECT_EQ(prompter.texts(), (QStringList {question, underWay, kind.specFailure}));
    EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No});
    EXPECT_TRUE(QFileInfo::exists(lock));
    EXPECT_EQ(Files(), QStringList());
    prompter.fileAnswers.clear();

    // Its program let the file go while the question was open, and another program there took it.
    prompter.said.clear();
    prompter.yesNoAnswers = {true};
    prompter.onSaid = [&](const QString& line) {
        leave("4343");
        return line.startsWith("yesno|");
    };
    EXPECT_EQ(Generate(kind), Outcome::NotWritten);
    EXPECT_EQ(prompter.texts(), (QStringList {question, underWay, kind.specFailure}));
    EXPECT_TRUE(QFileInfo::exists(lock));
    prompter.fileAnswers.clear();

    prompter.said.clear();
    prompter.yesNoAnswers = {true};
    ASSERT_EQ(Generate(kind), Outcome::Written) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(prompter.texts().value(0), question);
    EXPECT_EQ(Files().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(lock));
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchFileMachines, TestEngines(), TestEngineName);
