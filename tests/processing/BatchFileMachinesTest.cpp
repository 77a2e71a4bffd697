#include "BatchFileRunsFixture.h"
#include "app/DbHold.h"
#include "app/Machine.h"
#include "data/DbSchema.h"
#include "processing/BatchFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <sys/stat.h>

using BatchOutputs::Outcome;

namespace {

// Operators on separate machines share the database: what a run leaves in one machine's folders
// the other machines cannot see, and a lock file left in a shared folder names a host the others
// cannot look at.
class BatchFileMachines : public BatchFileRuns
{
protected:
    // A run of batch B1 stopped at 11:00 before it was recorded as written, its file named in a
    // folder of `machine` with the id `id` (none: a record made before runs kept them).
    void StoppedRun(const QString& file, const QVariant& machine, const QVariant& id = SqlStatement::null())
    {
        ASSERT_TRUE(second->exec({R"(INSERT INTO "TWKBatchFiles" ("RunID", "Kind", "BatchID", "Seq", "State", "Files",
            "Members", "Started", "WhoStamp", "Machine", "MachineID") VALUES ('stopped', 'FIRE', 'B1', 1, 'W', ?, '1000',
            '2013-01-15 11:00:00', 'OPER2', ?, ?))",
            {file, machine, id}}));
    }
    // The lock file beside the database file that a hold of batch B1 makes, while `hold` has it
    // (and then with the hold given up, unless `hold` is given).
    QString LockFile(std::unique_ptr<DbHold>* hold = nullptr)
    {
        DbError error;
        std::unique_ptr<DbHold> held = BatchFiles::Hold(db(), BatchKind::Fire(), "B1", &error);
        EXPECT_TRUE(held) << error.text.toStdString();
        const QFileInfo database(db().location());
        const QStringList made = database.dir().entryList({database.fileName() + ".hold-*.lock"}, QDir::Files);
        EXPECT_EQ(made.size(), 1);
        if (hold)
            *hold = std::move(held);
        return database.dir().filePath(made.value(0));
    }
    // Leaves at `lock` what QLockFile writes: the holder's process, program, host and (`id` not
    // empty) machine id and boot, made at 09:30.
    static void Leave(const QString& lock, const QByteArray& pid, const QByteArray& host, const QByteArray& id = {})
    {
        LeaveBytes(lock, pid + "\ntarnwick\n" + host + "\n" + (id.isEmpty() ? QByteArray() : id + "\nboot-1\n"));
    }
    // Leaves `text` at `lock`, made at 09:30.
    static void LeaveBytes(const QString& lock, const QByteArray& text)
    {
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(
            file.setFileTime(QDateTime(QDate(2013, 1, 15), QTime(9, 30, 0)), QFileDevice::FileModificationTime));
    }
    // Generate once more, answering Yes to the question about the lock file: it is removed, and the
    // file written.
    void RemovedWhenAsked(const BatchKind& kind, const QString& lock, const QString& question, const char* name)
    {
        prompter.said.clear();
        prompter.yesNoAnswers = {true};
        ASSERT_EQ(Generate(kind), Outcome::Written) << name << prompter.said.join('\n').toStdString();
        EXPECT_EQ(prompter.texts().value(0), question) << name;
        EXPECT_EQ(Files().size(), 1) << name;
        EXPECT_FALSE(QFileInfo::exists(lock)) << name;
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
        StoppedRun(file, c.machine, c.machine.isNull() ? SqlStatement::null() : QVariant("id-a"));
        {
            const TestMachine here("ops-b", "id-b");
            ASSERT_EQ(Generate(kind), Outcome::Written) << c.name << prompter.said.join('\n').toStdString();
        }
        EXPECT_EQ(
            Runs(), (QStringList {"stopped:W:" + (c.machine.isNull() ? "-" : c.machine.toString()), "run:D:ops-b"}))
            << c.name;
        const QString warning = "A file run of FIRE batch B1 did not finish (it was stopped, or is still writing). Its "
                                "files must not be uploaded; delete them:\n- begun by OPER2 at 2013-01-15 11:00:00 "
            + c.named + ": " + QDir::toNativeSeparators(file) + " (also under the name ending in \".unfinished\")";
        EXPECT_TRUE(prompter.texts().last().endsWith("\n\n" + warning))
            << c.name << prompter.texts().last().toStdString();
        EXPECT_TRUE(SummaryNow(kind).endsWith(warning)) << c.name;
    }

    // On ops-a the file is seen: it gets its unfinished name back (the run's claim, left empty as
    // the file took its name, giving the name up), and the record stays while it is there. Deleted
    // as told, it is seen gone there: the record goes.
    const TestMachine here("ops-a", "id-a");
    Fresh(kind);
    StoppedRun(file, "ops-a", "id-a");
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
// is not removed. Another machine of this one's name is another host, told by the machine id its
// lock file holds (an older program's holds none, and is known by its host name). On the server the
// hold is a lock of the holder's session, which ends with it: no program leaves one behind.
TEST_P(BatchFileMachines, ALockFileLeftOnAnotherHostIsRemovedOnlyWhenAsked)
{
    if (GetParam() != DbEngine::SQLite)
        GTEST_SKIP() << "the server's lock ends with the session that took it";
    const BatchKind& kind = BatchKind::Fire();
    struct Case
    {
        const char* name;
        QByteArray host;
        QByteArray id; // none: a lock file of an older program
        QString named; // how the question names the host
    };
    const QByteArray here = QSysInfo::machineHostName().toUtf8(), theirId(32, 'f');
    const QList<Case> cases {{"another host", "ops-a", {}, "ops-a"},
        {"another machine of this one's name", here, theirId,
            here + " (another machine of this one's name, machine id " + theirId + ")"},
        // Left by a program of a machine without an id, this one's or another's: its name alone tells
        // nothing.
        {"a machine of this one's name without an id", here, {},
            here
                + " (a machine of this one's name: its lock file holds no machine id, so it may be this one or "
                  "another)"}};
    for (const Case& c : cases) {
        Fresh(kind);
        prompter.yesNoAnswers.clear();
        prompter.onSaid = nullptr;
        const QString lock = LockFile();
        ASSERT_FALSE(QFileInfo::exists(lock)) << c.name;
        const auto leave = [&](const QByteArray& pid) { Leave(lock, pid, c.host, c.id); };
        leave("4242");
        const QString question = "FIRE batch B1 is held by a file run begun on host " + c.named + ": its lock file "
            + QDir::toNativeSeparators(lock) + " was made 60 minutes ago, at 2013-01-15 09:30:00. If no program on "
            + c.host
            + " is writing a file of this batch now, the lock was left by a program that stopped, and no "
              "file of the batch can be written until the lock file is removed. Remove the lock file and go on?";
        const QString underWay = "Another file run of FIRE batch B1 is under way. One run of a batch at a time: its "
                                 "file is the batch's newest. Generate again once it has finished.";

        EXPECT_EQ(Generate(kind), Outcome::NotWritten) << c.name;
        EXPECT_EQ(prompter.texts(), (QStringList {question, underWay, kind.specFailure})) << c.name;
        EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No}) << c.name;
        EXPECT_TRUE(QFileInfo::exists(lock)) << c.name;
        EXPECT_EQ(Files(), QStringList()) << c.name;
        prompter.fileAnswers.clear();

        // Its program let the file go while the question was open, and another program there took it.
        prompter.said.clear();
        prompter.yesNoAnswers = {true};
        prompter.onSaid = [&](const QString& line) {
            leave("4343");
            return line.startsWith("yesno|");
        };
        EXPECT_EQ(Generate(kind), Outcome::NotWritten) << c.name;
        EXPECT_EQ(prompter.texts(), (QStringList {question, underWay, kind.specFailure})) << c.name;
        EXPECT_TRUE(QFileInfo::exists(lock)) << c.name;
        prompter.fileAnswers.clear();

        RemovedWhenAsked(kind, lock, question, c.name);
        prompter.said.clear();
        prompter.yesNoDefaults.clear();
    }
}

// A lock file holds the machine id the program's runs record, beside what it held before: a program
// on another machine of this one's name is told from this one by it, the file named to it as another
// host's.
TEST_P(BatchFileMachines, ALockFileHoldsTheIdTheRunsRecord)
{
    if (GetParam() != DbEngine::SQLite)
        GTEST_SKIP() << "the server's lock is no file";
    std::optional<TestMachine> machine;
    machine.emplace("ops-a", "id-a");
    std::unique_ptr<DbHold> held;
    QFile lock(LockFile(&held));
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = lock.readAll().split('\n');
    ASSERT_GT(lines.size(), 5);
    EXPECT_EQ(lines[2], QSysInfo::machineHostName().toUtf8());
    EXPECT_EQ(lines[5], "id-a");

    machine.reset();
    machine.emplace("ops-a", "id-b");
    std::optional<DbHold::Elsewhere> elsewhere;
    DbError error;
    EXPECT_FALSE(DbHold::Take(*second, "batch file run\nFIRE\nB1", &error, &elsewhere));
    ASSERT_TRUE(elsewhere);
    EXPECT_TRUE(elsewhere->namesake());
    EXPECT_EQ(elsewhere->machineId, "id-a");
}

// A run on another machine told that B1's lock file was left removes it and takes the hold while the
// first still runs: when the first ends its hold, the lock file at the path is the other run's, and
// it stays until that run ends its own.
TEST_P(BatchFileMachines, AHoldTakenOverLeavesTheLockFileOfTheRunThatTookIt)
{
    if (GetParam() != DbEngine::SQLite)
        GTEST_SKIP() << "the server's lock is no file";
    std::optional<TestMachine> machine;
    machine.emplace("ops-a", "id-a");
    std::unique_ptr<DbHold> ours;
    const QString lock = LockFile(&ours);
    // The file as ops-a's program wrote it into the shared folder, and as a program on ops-b sees it:
    // the system's lock on it does not reach another host.
    ASSERT_TRUE(QFile::remove(lock));
    Leave(lock, "4242", "ops-a", "id-a");

    machine.reset();
    machine.emplace("ops-b", "id-b");
    const QString name = "batch file run\nFIRE\nB1";
    std::optional<DbHold::Elsewhere> elsewhere;
    DbError error;
    ASSERT_FALSE(DbHold::Take(*second, name, &error, &elsewhere));
    ASSERT_TRUE(elsewhere);
    std::unique_ptr<DbHold> theirs = DbHold::TakeOver(*second, name, *elsewhere, &error);
    ASSERT_TRUE(theirs) << error.text.toStdString();
    const auto holds = [&] {
        QFile file(lock);
        return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n').value(5) : QByteArray("(none)");
    };
    ASSERT_EQ(holds(), "id-b");

    ours.reset();
    EXPECT_EQ(holds(), "id-b");
    theirs.reset();
    EXPECT_FALSE(QFileInfo::exists(lock));
}

// A lock file of batch B1 that cannot be read names no program anyone could judge, and QLockFile
// takes it for held for good: an empty one (what a program that stopped between making the file and
// writing it leaves), a binary one, one of other text, one with a forged line. A run names the file
// and what of it cannot be read, and asks (default No) whether to remove it: kept, the run says so,
// never that another run is under way; removed, the run goes on.
TEST_P(BatchFileMachines, ALockFileThatCannotBeReadIsNamedAndItsRemovalOffered)
{
    if (GetParam() != DbEngine::SQLite)
        GTEST_SKIP() << "the server's lock is no file";
    const BatchKind& kind = BatchKind::Fire();
    const QByteArray here = QSysInfo::machineHostName().toUtf8();
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    const QList<Case> cases {
        {"empty", "", "it is empty"},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01", 19), "it holds bytes that are no text"},
        {"not UTF-8", "4242\ntarnwick\nops-\xff\n", "it holds bytes that are no text"},
        {"another text", "not a lock file\n", "its first line is no process number"},
        {"process 0 of this host", "0\ntarnwick\n" + here + "\n", "its first line is no process number"},
        {"a negative process", "-4242\ntarnwick\n" + here + "\n", "its first line is no process number"},
        {"a process beyond 64 bits", "99999999999999999999\ntarnwick\nops-a\n", "its first line is no process number"},
        {"a process with a sign", "+4242\ntarnwick\nops-a\n", "its first line is no process number"},
        {"letters after the process", "4242x\ntarnwick\nops-a\n", "its first line is no process number"},
        {"an escape sequence in the host", "4242\ntarnwick\nops-a\x1b[2J\n", "it holds control characters"},
        {"a host of 8,000 bytes", "4242\ntarnwick\n" + QByteArray(8000, 'a') + "\n",
            "it is longer than a lock file is"},
    };
    for (const Case& c : cases) {
        Fresh(kind);
        clock.advanceSecs(1);
        prompter.said.clear();
        prompter.yesNoAnswers.clear();
        prompter.yesNoDefaults.clear();
        const QString lock = LockFile();
        LeaveBytes(lock, c.bytes);
        const QString question = "FIRE batch B1 is held by its lock file " + QDir::toNativeSeparators(lock)
            + ", made 60 minutes ago, at 2013-01-15 09:30:00, which cannot be read: " + c.says
            + ". A lock file that cannot be read names no program that could still hold the batch (a program that "
              "stopped as it made the file leaves it empty), and no file of the batch can be written until it is "
              "removed. If no program is writing a file of this batch now, remove the lock file and go on?";
        const QString kept = "The lock file " + QDir::toNativeSeparators(lock)
            + " of FIRE batch B1 was kept: no file of the batch can be written until it is removed.";

        EXPECT_EQ(Generate(kind), Outcome::NotWritten) << c.name;
        EXPECT_EQ(prompter.texts(), (QStringList {question, kept, kind.specFailure})) << c.name;
        EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No}) << c.name;
        EXPECT_TRUE(QFileInfo::exists(lock)) << c.name;
        prompter.fileAnswers.clear();

        RemovedWhenAsked(kind, lock, question, c.name);
    }
}

// Whatever else whoever writes in the database's folder leaves at B1's lock file's path, or at the
// path QLockFile takes beside a lock file it finds stale, is named as what it is and never opened: no
// run waits on a named pipe for good or reads a device or a file of gigabytes, and no time is told
// where none is known. Its removal is offered where the program can remove it (a folder is left to
// the user, and its removal is not offered); kept, the run says so. A lock file of this machine whose
// program ended is taken over as before, with no question.
TEST_P(BatchFileMachines, WhatIsNoLockFileAtItsPathIsNamedAndNeverOpened)
{
    if (GetParam() != DbEngine::SQLite)
        GTEST_SKIP() << "the server's lock is no file";
    const BatchKind& kind = BatchKind::Fire();
    const QTemporaryDir aside;
    // What this machine's lock file holds, as its program writes it, and a process that has ended.
    QByteArray ours;
    {
        std::unique_ptr<DbHold> hold;
        QFile file(LockFile(&hold));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ours = file.readAll();
    }
    QProcess ended;
    ended.start("true", {});
    ASSERT_TRUE(ended.waitForStarted());
    const QByteArray gone = QByteArray::number(ended.processId());
    ASSERT_TRUE(ended.waitForFinished());
    const QByteArray endedLock = gone + ours.mid(ours.indexOf('\n'));
    const auto fifo = [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); };
    const auto link = [](const QString& to) -> std::function<void(const QString&)> {
        return [to](const QString& path) { ASSERT_TRUE(QFile::link(to, path)); };
    };
    struct Case
    {
        const char* name;
        std::function<void(const QString& lock)> leave;
        QString what; // how what stands in the way is named: empty for a lock file
        bool beside = false; // it stands at the path QLockFile takes beside the lock file
        bool removable = true;
        QString unreadable = {}; // a lock file that cannot be read
    };
    const QList<Case> cases {
        {"a named pipe", fifo, "a named pipe (FIFO)"},
        {"a link to /dev/zero", link("/dev/zero"), "a symbolic link to a character device"},
        {"a link that leads nowhere", link(aside.filePath("nowhere")), "a symbolic link that leads nowhere"},
        {"a link to a lock file", link(aside.filePath("elsewhere.lock")), "a symbolic link to a file"},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, "a folder", false, false},
        {"a sparse file of 3 GB",
            [](const QString& path) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                ASSERT_EQ(file.write("4242\ntarnwick\nops-a\n"), 20);
                ASSERT_TRUE(file.resize(3LL << 30));
                ASSERT_TRUE(file.setFileTime(
                    QDateTime(QDate(2013, 1, 15), QTime(9, 30, 0)), QFileDevice::FileModificationTime));
            },
            {}, false, true, "it is longer than a lock file is"},
        {"a named pipe beside a lock file of this machine whose program ended",
            [&](const QString& path) {
                LeaveBytes(path, endedLock);
                fifo(path + ".rmlock");
            },
            "a named pipe (FIFO)", true},
    };
    LeaveBytes(aside.filePath("elsewhere.lock"), endedLock);
    for (const Case& c : cases) {
        Fresh(kind);
        clock.advanceSecs(1);
        prompter.said.clear();
        prompter.yesNoAnswers.clear();
        const QString lock = LockFile();
        c.leave(lock);
        const QString at = QDir::toNativeSeparators(c.beside ? lock + ".rmlock" : lock);
        const QString question = !c.what.isEmpty()
            ? "FIRE batch B1 is held by what stands at the path of its lock file " + at + ": " + c.what
                + ", no lock file. No program makes one there as its lock, and no file of the batch can be written "
                  "until it is removed. Remove it and go on?"
            : "FIRE batch B1 is held by its lock file " + at
                + ", made 60 minutes ago, at 2013-01-15 09:30:00, which cannot be read: " + c.unreadable
                + ". A lock file that cannot be read names no program that could still hold the batch (a program that "
                  "stopped as it made the file leaves it empty), and no file of the batch can be written until it is "
                  "removed. If no program is writing a file of this batch now, remove the lock file and go on?";
        const QString kept = !c.removable
            ? "FIRE batch B1 is held by what stands at the path of its lock file " + at + ": " + c.what
                + ", no lock file, which Tarnwick does not remove. No file of the batch can be written until it is "
                  "removed."
            : !c.what.isEmpty() ? "What stands at the path of the lock file " + at + " of FIRE batch B1, " + c.what
                + ", was kept: no file of the batch can be written until it is removed."
                                : "The lock file " + at
                + " of FIRE batch B1 was kept: no file of the batch can be written until it is removed.";

        QElapsedTimer took;
        took.start();
        EXPECT_EQ(Generate(kind), Outcome::NotWritten) << c.name;
        const QStringList said
            = c.removable ? QStringList {question, kept, kind.specFailure} : QStringList {kept, kind.specFailure};
        EXPECT_EQ(prompter.texts(), said) << c.name;
        EXPECT_LT(took.elapsed(), 2000) << c.name << ": no wait for a lock file being written";
        EXPECT_TRUE(QFileInfo(at).exists() || QFileInfo(at).isSymLink()) << c.name;
        EXPECT_EQ(Files(), QStringList()) << c.name;
        prompter.fileAnswers.clear();

        if (c.removable)
            RemovedWhenAsked(kind, at, question, c.name);
        else
            ASSERT_TRUE(QDir().rmdir(at));
        EXPECT_FALSE(QFileInfo(at).isSymLink()) << c.name;
    }
    EXPECT_TRUE(QFileInfo::exists(aside.filePath("elsewhere.lock"))) << "a link's target is never removed";

    // The control: a lock file of this machine whose program ended is taken over with no question.
    Fresh(kind);
    prompter.said.clear();
    const QString lock = LockFile();
    LeaveBytes(lock, endedLock);
    EXPECT_EQ(Generate(kind), Outcome::Written) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(prompter.yesNoDefaults, std::vector<Prompter::DefaultButton>());
    EXPECT_EQ(Files().size(), 1);
}

// Two machines of one name (a clone, or the name a system gives by default), told apart by their
// ids. A run stopped on the other one, its file in that machine's folder, is kept and named with
// that machine's id, however its file looks from here; on its own machine, its file seen gone, the
// record goes. A name alone never tells: a run whose machine id was not recorded, or judged on a
// machine whose own id is not known, is kept and named whatever its name.
TEST_P(BatchFileMachines, AStoppedRunOfAnotherMachineOfThisNameIsKeptAndNamed)
{
    const BatchKind& kind = BatchKind::Fire();
    const QString file = QDir(theirOut.path()).filePath("ops-a/IRST-B1-20130115110000.irs");
    struct Case
    {
        QString hereId; // empty: this machine's id is not known
        QVariant runId; // null: not recorded
        QString named; // how the run's machine is named; empty: the record goes
    };
    const QList<Case> cases {
        {"id-here", "id-there", "on machine ops-a (another machine of that name, machine id id-there)"},
        {"id-there", "id-there", {}},
        {"id-here", SqlStatement::null(), "on machine ops-a (a machine of that name whose id was not recorded)"},
        {{}, "id-there", "on machine ops-a (machine id id-there; this machine's id is not known)"},
        {{}, SqlStatement::null(), "on machine ops-a (a machine of that name whose id was not recorded)"},
    };
    for (const Case& c : cases) {
        const QString row = c.hereId + "/" + c.runId.toString();
        Fresh(kind);
        StoppedRun(file, "ops-a", c.runId);
        const TestMachine here("ops-a", c.hereId);
        clock.advanceSecs(1);
        prompter.said.clear();
        ASSERT_EQ(Generate(kind), Outcome::Written) << row.toStdString() << prompter.said.join('\n').toStdString();
        if (c.named.isEmpty()) {
            EXPECT_EQ(Runs(), QStringList {"run:D:ops-a"}) << row.toStdString();
            continue;
        }
        EXPECT_EQ(Runs(), (QStringList {"stopped:W:ops-a", "run:D:ops-a"})) << row.toStdString();
        EXPECT_TRUE(prompter.texts().last().endsWith("\n- begun by OPER2 at 2013-01-15 11:00:00 " + c.named + ": "
            + QDir::toNativeSeparators(file) + " (also under the name ending in \".unfinished\")"))
            << row.toStdString() << prompter.texts().last().toStdString();
    }
}

// A system without a machine id of its own, whose settings cannot be written: the program makes an
// id all the same, which its runs record and its lock files hold until it ends.
TEST(MachineIds, AnIdIsMadeWhereTheSettingsCannotKeepIt)
{
    const QTemporaryDir folder;
    QFile notAFolder(folder.filePath("settings"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    QSettings settings(folder.filePath("settings/tarnwick.ini"), QSettings::IniFormat);
    const QString made = Machine::Made(settings);
    EXPECT_NE(settings.status(), QSettings::NoError);
    EXPECT_FALSE(made.isEmpty());
}

// The schema version from which a run records its machine's id beside its name.
constexpr int kMachineIdVersion = 14;

// A database of the version before keeps its runs through the upgrade: each with its machine's name
// and no id, read as before and named with its machine's name, whose id was not recorded.
TEST_P(BatchFileMachines, RunsRecordedBeforeMachineIdsReadAsBefore)
{
    auto older = std::make_unique<TestDatabase>(GetParam(), kMachineIdVersion - 1);
    InsertRow(older->db(), "TWKBatchFiles",
        {{"RunID", "stopped"}, {"Kind", "FIRE"}, {"BatchID", "B1"}, {"Seq", 1}, {"State", "W"},
            {"Files", "/ops-a/IRST-B1-20130115110000.irs"}, {"Members", "1000"}, {"Started", "2013-01-15 11:00:00"},
            {"WhoStamp", "OPER2"}, {"Machine", "ops-a"}});
    DbError error;
    ASSERT_TRUE(DbSchema::check(older->db(), &error)) << error.text.toStdString();
    const std::optional<QList<BatchFiles::Run>> runs = BatchFiles::Runs(older->db(), BatchKind::Fire(), "B1", &error);
    ASSERT_TRUE(runs && runs->size() == 1) << error.text.toStdString();
    EXPECT_EQ(runs->at(0).machine, "ops-a");
    EXPECT_EQ(runs->at(0).machineId, "");
    // Its file gone from here or not, a machine of its name cannot tell it by the name alone.
    {
        const TestMachine here("ops-a", "id-here");
        EXPECT_TRUE(BatchFiles::UnfinishedWarning(BatchKind::Fire(), "B1", *runs)
                        .contains("- begun by OPER2 at 2013-01-15 11:00:00 on machine ops-a (a machine of that name "
                                  "whose id was not recorded): "));
    }
    const TestMachine other("ops-b", "id-b");
    EXPECT_TRUE(BatchFiles::UnfinishedWarning(BatchKind::Fire(), "B1", *runs)
                    .contains("- begun by OPER2 at 2013-01-15 11:00:00 on machine ops-a: "));
}

// A's run on ops-a holds the batch and waits at its folder dialog, its record naming no file yet;
// its lock file, in a shared folder, names ops-a. On ops-b B is told of it and answers that its
// program stopped: B's run takes the hold, but tidies only ops-b's stopped runs and leaves A's record
// alone. A's run then finds B's file written since it began, and says so: never that the batch was
// deleted and made again.
TEST_P(BatchFileMachines, ALiveRunsRecordIsNotDroppedByARunThatTookOverItsLock)
{
    if (GetParam() != DbEngine::SQLite)
        GTEST_SKIP() << "the server's lock ends with the session that took it";
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind);
    const QString lock = LockFile();
    std::optional<TestMachine> machine;
    machine.emplace("ops-a", "id-a");
    QStringList during;
    Outcome theirs = Outcome::NotWritten;
    WhileFolderOpen(kind, [&] {
        // The file A's program holds, as ops-a's program wrote it into the shared folder.
        ASSERT_TRUE(QFile::remove(lock));
        Leave(lock, "4242", "ops-a", "id-a");
        machine.reset();
        machine.emplace("ops-b", "id-b");
        prompter.yesNoAnswers = {true};
        theirs = TheyGenerate(kind);
        during = Runs();
        machine.reset();
        machine.emplace("ops-a", "id-a");
    });
    EXPECT_EQ(Generate(kind), Outcome::Stale);
    EXPECT_EQ(theirs, Outcome::Written);
    EXPECT_EQ(during, (QStringList {"run:W:ops-a", "run:D:ops-b"}));
    EXPECT_EQ(prompter.texts().last(),
        "FIRE batch B1 was changed by another user while its IRS Spec File was being written: the file was removed, so "
        "no IRS Spec File was written. What changed:\n"
            + QDir::toNativeSeparators(theirOut.filePath(TheirFiles().value(0)))
            + " was written by OPER2 at 2013-01-15 10:30:00\nThe batch is shown as it is stored now.");
    EXPECT_EQ(Files(), QStringList());
    EXPECT_EQ(Runs(), QStringList {"run:D:ops-b"});
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchFileMachines, TestEngines(), TestEngineName);
