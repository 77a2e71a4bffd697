/*
 * Runs the real start-up sequence on a temporary data folder and checks what it leaves on disk, in
 * the globals, in the prompter's log and on a window that only records its calls. A test usually
 * calls setUpOnce for a folder that has been used before, damages or changes something in it, and
 * calls start again, which stands for a new run of the program. The later tests turn to Tmp/,
 * where each run claims a folder with a lock beside it and stale leftovers must go without
 * disturbing a run that is still alive. The last ones repeat the start against a PostgreSQL server
 * and are skipped where none is configured.
 */
#include "app/AppGlobals.h"
#include "app/BasicStartupData.h"
#include "app/DataFolder.h"
#include "app/DbConnection.h"
#include "app/ProgramVersion.h"
#include "data/DBConnect.h"
#include "data/DbSchema.h"
#include "startup/StartupController.h"
#include "startup/StartupWindow.h"
#include "support/TestDatabase.h"
#include "support/TestSeams.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The closing message of a start that found no usable database; tests look for it last in the log.
const QString kCritical = QStringLiteral("Unable to connect to database. Critical Error. Shutting down system.");

// Records what start-up did to the window.
class RecordingWindow : public StartupWindow
{
public:
    // One short word per call, in order, so that a whole start can be compared with a single list,
    // including what must not happen.
    QStringList calls;
    // What the login reports back; false stands for a user who did not get in.
    bool loginAnswer = true;
    bool passwordAnswer = true;
    void Hide() override { calls << "hide"; }
    void Show() override { calls << "show"; }
    bool RunLogin() override
    {
        calls << "login";
        return loginAnswer;
    }
    bool RunEncryptPassword() override
    {
        calls << "password";
        return passwordAnswer;
    }
    void ShowRegistrationDetails() override { calls << "regdetails"; }
    void ShowDatabaseItem(DatabaseItem item) override { calls << QStringLiteral("db%1").arg(int(item)); }
    void SetConfigMark(int index, bool checked) override
    {
        // Marks being switched off are not recorded, so "mark4" in a list means that mark was
        // switched on.
        if (checked)
            calls << QStringLiteral("mark%1").arg(index);
    }
    void SetGamblingMode(int) override { calls << "w2g"; }
    void Set1098CMode(int) override { calls << "1098c"; }
    void ToggleGenUsers(bool) override { calls << "users"; }
};

// Compares files by content alone, so a changed time stamp does not count as a change.
QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Makes the folders on the way and replaces a file already there. A failed ASSERT ends only this
// helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

class Startup : public ::testing::Test
{
protected:
    // Closes the global connection while the temporary folder holding its file still exists.
    ~Startup() override { controller.ReleaseDataObjects(); }

    StartResult start()
    {
        // Lets go of what the start before opened, so that several starts in one test behave like
        // separate runs. The prompter's log is left alone: a test that wants a clean one clears it
        // itself.
        controller.ReleaseDataObjects();
        window.calls.clear();
        return controller.StartApplication();
    }
    // A data folder as an earlier start leaves it.
    void setUpOnce()
    {
        // Afterwards the database exists but is closed and no messages are pending, so what is
        // logged later comes from the step under test.
        ASSERT_EQ(start(), StartResult::Ready);
        controller.ReleaseDataObjects();
        prompter.said.clear();
    }
    QString dbFile() const { return folder.file(QStringLiteral("DBFile/TWK2012.sqlite")); }
    // The folder in Tmp/ that the latest start claimed for its working files.
    static QString runFolderName() { return QFileInfo(QDir::cleanPath(DataFolder::workFolder())).fileName(); }
    // What Tmp/ holds when only this run's claim is there: its folder and the lock beside it.
    static QStringList ownClaim() { return {runFolderName(), runFolderName() + QStringLiteral(".lock")}; }
    // The files anywhere under Tmp/ but the locks of the runs' folders.
    QStringList tmpFiles() const
    {
        QStringList out;
        const QDir tmp(folder.file(QStringLiteral("Tmp")));
        // Looks into subfolders and at hidden files, but does not follow links to folders.
        QDirIterator it(tmp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Only a lock directly in Tmp/ is passed over; a file ending in .lock deeper down
            // counts as a leftover.
            if (!(QFileInfo(path).dir() == tmp && path.endsWith(QLatin1String(".lock"))))
                out << tmp.relativeFilePath(path);
        }
        return out;
    }

    // The order of the members matters: the controller keeps to data and window, so it is built
    // after them and destroyed before them, and the folder outlives them all.
    TempDataFolder folder;
    TestPrompter prompter;
    TestDesktop desktop;
    TestStatus status;
    BasicStartupData data;
    RecordingWindow window;
    StartupController controller {data, window};
};

TEST_F(Startup, FirstStartLaysOutTheDataFolderAndSecondStartReusesIt)
{
    // The start must be able to create the data folder itself, so it may not exist yet.
    ASSERT_FALSE(QFileInfo::exists(folder.dataFolder()));
    EXPECT_EQ(start(), StartResult::Ready);
    EXPECT_TRUE(prompter.said.isEmpty()) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(sDataFolder, folder.dataFolder() + QLatin1Char('/'));
    // In Qt's permission bits the two low hex digits stand for group and others, so the mask
    // 0x0077 finds any right given to someone other than the owner.
    EXPECT_EQ(QFileInfo(folder.dataFolder()).permissions() & 0x0077, 0) << "owner only";
    for (const QString& sub : DataFolder::subfolders()) {
        EXPECT_TRUE(QFileInfo(folder.file(sub)).isDir()) << sub.toStdString();
        EXPECT_EQ(QFileInfo(folder.file(sub)).permissions() & 0x0077, 0) << sub.toStdString();
    }
    ASSERT_TRUE(adbDB1 && adbDB1->isOpen());
    EXPECT_EQ(data.connection(), adbDB1);
    EXPECT_EQ(sDBLoc, dbFile());
    auto q = adbDB1->select({QStringLiteral("SELECT \"Version\" FROM \"SchemaVersion\""), {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), DbSchema::CurrentVersion);
    // Ends the query, so that it does not hold on to the connection released below.
    q.reset();
    EXPECT_EQ(iDBType, 0);
    EXPECT_EQ(data.currentUser, QStringLiteral("DefaultUser"));
    // The details come first, then the database items. Item 0 is absent because EnableMultiUser is
    // not on.
    EXPECT_EQ(window.calls, QStringList({"regdetails", "db1", "db2", "db3"}));
    EXPECT_EQ(sXMLTransFolder, sDataFolder + QStringLiteral("XMLTrans/"));
    EXPECT_TRUE(sProcessingURL.endsWith(QStringLiteral("/index.php")));
    EXPECT_TRUE(sVersionURL.endsWith(QStringLiteral("/latest_version.txt")));

    // A mark in the file: finding the table after the second start proves that the same database
    // was opened and not a new one laid out.
    ASSERT_TRUE(adbDB1->exec({QStringLiteral("CREATE TABLE \"Kept\" (\"X\" TEXT)"), {}}));
    controller.ReleaseDataObjects();
    EXPECT_FALSE(adbDB1);
    // Taken after the release, when the file is closed and nothing more is written to it. The same
    // digest later shows that a plain start leaves the database byte for byte as it was.
    const QByteArray before = digest(dbFile());

    EXPECT_EQ(start(), StartResult::Ready);
    EXPECT_TRUE(prompter.said.isEmpty());
    EXPECT_TRUE(adbDB1->hasTable(QStringLiteral("Kept")));
    controller.ReleaseDataObjects();
    EXPECT_EQ(digest(dbFile()), before);
    EXPECT_TRUE(desktop.terminated.isEmpty());
}

// A data folder an earlier version filled: its copy of a definition is brought up to date, a
// definition changed on this computer is kept and named once.
TEST_F(Startup, DefinitionsOfAnEarlierVersionAreReplacedUnlessChangedHere)
{
    setUpOnce();
    const QString defs = folder.file(QStringLiteral("ReportDefs/"));
    const QByteArray earlier = "<Reports><!-- as an earlier version wrote it --></Reports>";
    const QByteArray changed = "<Reports><!-- changed here --></Reports>";
    const auto hash
        = [](const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); };
    writeFile(defs + "TWKReports.xml", earlier);
    writeFile(defs + "RecipientForms2012.xml", changed);
    // Each line records the hash of a definition as it was installed. TWKReports.xml still matches
    // its hash and so may be replaced; RecipientForms2012.xml does not match, which marks it as
    // changed here.
    writeFile(defs + "Installed.txt",
        "installed " + hash(earlier) + " TWKReports.xml\ninstalled " + hash(earlier) + " RecipientForms2012.xml\n");

    EXPECT_EQ(start(), StartResult::Ready);
    // The copy built into the program, which the data folder's file must now equal.
    QFile shipped(QStringLiteral(":/reports/TWKReports.xml"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(digest(defs + "TWKReports.xml"), QCryptographicHash::hash(shipped.readAll(), QCryptographicHash::Sha256));
    EXPECT_EQ(digest(defs + "RecipientForms2012.xml"), QCryptographicHash::hash(changed, QCryptographicHash::Sha256));
    // The replaced definition is not mentioned; only the kept one is worth a message.
    ASSERT_EQ(prompter.said.size(), 1) << prompter.said.join('\n').toStdString();
    EXPECT_TRUE(prompter.said.first().startsWith("info|Report Definitions|"));
    EXPECT_TRUE(prompter.said.first().contains(QDir::toNativeSeparators(defs + "RecipientForms2012.xml")));

    // The changed file is still there for this start, but it has been named already.
    controller.ReleaseDataObjects();
    prompter.said.clear();
    EXPECT_EQ(start(), StartResult::Ready);
    EXPECT_TRUE(prompter.said.isEmpty()) << "said once";
}

// Definitions that cannot be written (here a file stands where their folder belongs) are said at
// start, every start until they are, and the program starts all the same.
TEST_F(Startup, DefinitionsThatCannotBeWrittenAreSaid)
{
    setUpOnce();
    // Without a closing slash, since the path is about to name a file instead of a folder.
    const QString defs = folder.file(QStringLiteral("ReportDefs"));
    ASSERT_TRUE(QDir(defs).removeRecursively());
    writeFile(defs, "not a folder");

    // Two starts with the obstacle left in place: each gives the warning again, and each still
    // ends in Ready.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(start(), StartResult::Ready);
        ASSERT_EQ(prompter.said.size(), 1) << prompter.said.join('\n').toStdString();
        EXPECT_TRUE(prompter.said.first().startsWith(
            "warning|Report Definitions|The report definitions could not all be brought up to date:\n    The folder"))
            << prompter.said.first().toStdString();
        EXPECT_TRUE(prompter.said.first().contains(defs)) << prompter.said.first().toStdString();
        prompter.said.clear();
    }
}

TEST_F(Startup, MissingDatabaseAsksBeforeRestoring)
{
    setUpOnce();
    ASSERT_TRUE(QFile::remove(dbFile()));

    // No means no database: the run ends with exit code 1 and no file is put in the old one's
    // place.
    prompter.yesNoAnswers = {false};
    EXPECT_EQ(start(), StartResult::Ending);
    ASSERT_EQ(prompter.said.size(), 2);
    EXPECT_EQ(prompter.said[0],
        "yesno|Database not found|Tarnwick was unable to find the default installation database '" + dbFile()
            + "'.Do you want Tarnwick to attempt install a fresh copy of the database?Please be advised, this "
              "change is Permanent. If your previous database becomes available again, you will need to "
              "instruct Tarnwick to use that database instead of the default database.");
    EXPECT_EQ(prompter.said[1], "error||" + kCritical);
    EXPECT_EQ(desktop.terminated, QList<int>({1}));
    EXPECT_FALSE(QFileInfo::exists(dbFile()));

    // Yes without a template: a fresh database from the schema.
    prompter.said.clear();
    // No template exists at this point, so the new file can only come from the schema.
    prompter.yesNoAnswers = {true};
    EXPECT_EQ(start(), StartResult::Ready);
    EXPECT_TRUE(adbDB1->hasTable(QStringLiteral("SchemaVersion")));

    // Yes with a template: the template is copied.
    controller.ReleaseDataObjects();
    // The start above left the database open, so it was released first; deleting the file now
    // brings the question up again.
    ASSERT_TRUE(QFile::remove(dbFile()));
    {
        // The extra table tells a copied template from a database made fresh from the schema. The
        // inner block closes the template before the start copies it.
        ASSERT_TRUE(DbSchema::createSQLiteFile(RestoreTemplatePath()));
        auto t = DbConnection::openSQLite(RestoreTemplatePath());
        ASSERT_TRUE(t->exec({QStringLiteral("CREATE TABLE \"FromTemplate\" (\"X\" TEXT)"), {}}));
    }
    prompter.yesNoAnswers = {true};
    EXPECT_EQ(start(), StartResult::Ready);
    EXPECT_TRUE(adbDB1->hasTable(QStringLiteral("FromTemplate")));
}

TEST_F(Startup, MissingSharedDatabaseNeverReplacesTheDefaultOne)
{
    setUpOnce();
    // The stored location points into a folder that does not exist, while the default database is
    // present and intact.
    ASSERT_TRUE(StoreDBLocation(folder.file(QStringLiteral("gone/shared.sqlite"))));
    const QByteArray before = digest(dbFile());
    // Even with a Yes waiting, the start must not lay a fresh database over the default one or
    // fall back on it.
    prompter.yesNoAnswers = {true};
    EXPECT_EQ(start(), StartResult::Ending);
    EXPECT_EQ(digest(dbFile()), before);
    EXPECT_EQ(prompter.texts().last(), kCritical);

    // DBLocation naming a real file is used instead of the default one.
    const QString shared = folder.file(QStringLiteral("shared.sqlite"));
    ASSERT_TRUE(DbSchema::createSQLiteFile(shared));
    ASSERT_TRUE(StoreDBLocation(shared));
    EXPECT_EQ(start(), StartResult::Ready);
    EXPECT_EQ(sDBLoc, shared);
    // Only blanks: treated as if no location were stored, so the default database is used again.
    ASSERT_TRUE(StoreDBLocation(QStringLiteral("   ")));
    EXPECT_EQ(start(), StartResult::Ready);
    EXPECT_EQ(sDBLoc, dbFile()) << "a blank DBLocation is ignored";
}

TEST_F(Startup, UnreadableDatabaseEndsTheRunAndStaysAsItWas)
{
    setUpOnce();
    // Bytes without the SQLite header, so the file is found but cannot be read as a database.
    const QByteArray junk(8192, 'x');
    ASSERT_TRUE(QFile::remove(dbFile()));
    writeFile(dbFile(), junk);
    EXPECT_EQ(start(), StartResult::Ending);
    // The database error comes first, then the closing message; no offer to restore is made, since
    // the file is there.
    ASSERT_EQ(prompter.said.size(), 2);
    EXPECT_TRUE(prompter.said[0].startsWith(QStringLiteral("error|DBConnect()|Error")))
        << prompter.said[0].toStdString();
    EXPECT_EQ(prompter.said[1], "error||" + kCritical);
    QFile f(dbFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The content is compared in full: a file the program cannot read may still matter to its
    // owner and must not be replaced.
    EXPECT_EQ(f.readAll(), junk);
    EXPECT_FALSE(adbDB1);
}

TEST_F(Startup, ServerSelectedWithoutAddressOrDatabaseIsRefused)
{
    setUpOnce();
    // Small letters and a blank after the type still select the server. The address is given but
    // no database, and one of the two is not enough.
    writeFile(folder.file(QStringLiteral("twk.ini")), "[Database]\nType=sqlserver \nAddress=127.0.0.1\n");
    EXPECT_EQ(start(), StartResult::Ending);
    EXPECT_EQ(prompter.texts(),
        QStringList({"INI File is missing Critical Information. You must specify a Server "
                     "address and Database to attach to!",
            kCritical}));
    EXPECT_EQ(iDBType, 1);
}

// Each case sets the stored defaults and expects the exact sequence of window calls, so an extra
// call or one out of order fails as well.
TEST_F(Startup, DefaultsDecideLoginPasswordAndMenus)
{
    struct Case
    {
        QHash<QString, QString> defaults;
        StartResult result;
        QStringList calls;
    };
    // Only an exact "Y" switches something on: in the first case "y" and " Y" change nothing. The
    // window is hidden before each prompt but shown once, after the last, and a start that asks
    // for a login does not show the registration details.
    const QList<Case> cases {
        {{{"RequireAuth", "y"}, {"EncryptRecipient", " Y"}}, StartResult::Ready, {"regdetails", "db1", "db2", "db3"}},
        {{{"RequireAuth", "Y"}}, StartResult::ReadyAfterPrompt, {"hide", "login", "show", "db1", "db2", "db3"}},
        {{{"EncryptRecipient", "Y"}}, StartResult::ReadyAfterPrompt,
            {"regdetails", "hide", "password", "show", "db1", "db2", "db3", "mark4"}},
        {{{"RequireAuth", "Y"}, {"EncryptRecipient", "Y"}}, StartResult::ReadyAfterPrompt,
            {"hide", "login", "hide", "password", "show", "db1", "db2", "db3", "mark4"}},
        {{{"EnableMultiUser", "Y"}, {"AutoFill", "Y"}, {"GamblingMode", "Y"}, {"1098CMode", "Y"}, {"EditOrders", "Y"}},
            StartResult::Ready,
            {"regdetails", "db1", "db2", "db3", "db0", "mark0", "mark2", "w2g", "mark3", "1098c", "mark6", "users",
                "mark7"}},
    };
    setUpOnce();
    for (const Case& c : cases) {
        // Read by the next start; start() itself clears the calls of the case before.
        data.defaults = c.defaults;
        EXPECT_EQ(start(), c.result) << c.calls.join(' ').toStdString();
        EXPECT_EQ(window.calls, c.calls);
    }
    EXPECT_TRUE(prompter.said.isEmpty());

    data.defaults = {{"RequireAuth", "Y"}};
    // A login that fails is no error: the run ends with exit code 0, where a database that cannot
    // be used gives 1, and the connection is closed in both.
    window.loginAnswer = false;
    EXPECT_EQ(start(), StartResult::Ending);
    EXPECT_EQ(desktop.terminated, QList<int>({0}));
    EXPECT_FALSE(adbDB1);
}

TEST_F(Startup, UsersAndSwitchesThatCannotBeLoadedEndTheRun)
{
    setUpOnce();
    // The database opens, but the loading that follows it fails.
    data.setupSucceeds = false;
    // Emptied because setUpOnce's start filled it in; otherwise the old name would hide what this
    // start does.
    data.currentUser.clear();
    EXPECT_EQ(start(), StartResult::Ending);
    EXPECT_EQ(desktop.terminated, QList<int>({1}));
    EXPECT_TRUE(data.currentUser.isEmpty()) << "never the built-in user";
    EXPECT_FALSE(window.calls.contains("show"));
    EXPECT_FALSE(adbDB1);
}

TEST_F(Startup, CompactKeepsTheDataAndASafetyCopy)
{
    setUpOnce();
    ASSERT_EQ(start(), StartResult::Ready);
    ASSERT_TRUE(adbDB1->exec({QStringLiteral("CREATE TABLE \"Bulk\" (\"X\" TEXT)"), {}}));
    // 200 rows of 500 letters, of which the delete below removes those with an even rowid. That
    // leaves 100 rows and many free pages, which SQLite keeps in the file until it is compacted.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(adbDB1->exec(
            {QStringLiteral("INSERT INTO \"Bulk\" VALUES (?)"), {QString(500, QLatin1Char('a' + i % 26))}}));
    ASSERT_TRUE(adbDB1->exec({QStringLiteral("DELETE FROM \"Bulk\" WHERE rowid % 2 = 0"), {}}));
    // The size with the free pages still in it: the compacted file must be smaller, and the safety
    // copy must have exactly this size.
    const qint64 before = QFileInfo(dbFile()).size();

    EXPECT_TRUE(CompactAndRepairDB());
    EXPECT_TRUE(prompter.said.isEmpty());
    EXPECT_LT(QFileInfo(dbFile()).size(), before);
    EXPECT_EQ(QFileInfo(folder.file(QStringLiteral("DBFile/TWK2012PreCompact.sqlite"))).size(), before);
    // Compacting works on a closed file, so the global connection must be open again afterwards.
    ASSERT_TRUE(adbDB1 && adbDB1->isOpen());
    auto q = adbDB1->select({QStringLiteral("SELECT COUNT(*) FROM \"Bulk\""), {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), 100);
    // The query must be gone before the second compacting replaces the connection it runs on.
    q.reset();
    EXPECT_EQ(status.disabled, 0);

    // A compacted file left over from an earlier run: refused, the database untouched and reopened.
    writeFile(folder.file(QStringLiteral("DBFile/TWK2012Compacted.sqlite")), "left over");
    const QByteArray kept = digest(dbFile());
    EXPECT_FALSE(CompactAndRepairDB());
    EXPECT_EQ(prompter.said.size(), 1);
    EXPECT_EQ(digest(dbFile()), kept);
    EXPECT_TRUE(adbDB1 && adbDB1->isOpen());
}

// A backup killed while its clear copy of the database waits in Tmp/ to be encrypted: the next
// start-up removes the copy before anything else runs.
TEST_F(Startup, ACopyLeftByAKilledBackupIsGoneAfterTheNextStart)
{
    setUpOnce();
    const QDir tmp(folder.file(QStringLiteral("Tmp")));
    QProcess child;
    // A real second process, because killing it is the only way to cut a backup short without its
    // own tidying up.
    child.start(QStringLiteral(TARNWICK_BACKUP_CHILD),
        {folder.file(QStringLiteral("Backups/killed.enc")), QStringLiteral("Backup pass 1")});
    ASSERT_TRUE(child.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    // Looks twice in a millisecond for the first file in Tmp/, as the clear copy stands there only
    // briefly. Waiting also ends when the child does, or after eight seconds.
    while (tmpFiles().isEmpty() && child.state() == QProcess::Running && waited.elapsed() < 8000)
        QThread::usleep(500);
    child.kill();
    child.waitForFinished();
    const QStringList left = tmpFiles();
    // If nothing was left behind, the kill came at the wrong moment and the checks below would
    // prove nothing.
    ASSERT_FALSE(left.isEmpty()) << "the backup was stopped before it made its copy, or finished: exit "
                                 << child.exitCode();
    // The encrypted backup was not finished, so the clear copy was caught in between.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Backups/killed.enc"))));

    EXPECT_EQ(start(), StartResult::Ready);
    EXPECT_TRUE(tmpFiles().isEmpty()) << left.join(", ").toStdString();
    // Not only files but folders too must be gone; what remains is this run's folder and its lock.
    EXPECT_EQ(tmp.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), ownClaim());
}

// An order intake killed midway leaves its work folder with the deciphered order, and a results
// post its folder of reduced files: the next start-up empties Tmp of folders too, and removes a
// link found there without touching what it points at.
TEST_F(Startup, WorkFoldersLeftInTmpAreGoneAfterTheNextStart)
{
    setUpOnce();
    const QString tmp = folder.file(QStringLiteral("Tmp"));
    // The names follow the program's own work folders, two levels deep in the last one, so the
    // clearing has to go down into folders.
    writeFile(tmp + QStringLiteral("/Order1000-AbC123/1000Decrypted.xml"), "<TaxID>111111111</TaxID>");
    writeFile(tmp + QStringLiteral("/Order1000-AbC123/1000Received.xml"), "<TWKDoc>");
    writeFile(tmp + QStringLiteral("/BTINOUT/deep/100001152013103000.txt"), "B1|1,0");
    const QString outside = folder.file(QStringLiteral("keep.txt"));
    writeFile(outside, "kept");
    ASSERT_TRUE(QFile::link(outside, tmp + QStringLiteral("/link.txt")));
    // A clean-up that followed this link would empty the folder of the database itself.
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("DBFile")), tmp + QStringLiteral("/folderlink")));

    EXPECT_EQ(start(), StartResult::Ready);
    // The System filter lists broken links and special files as well, which would otherwise remain
    // unseen.
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), ownClaim())
        << "only this run's own folder";
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(dbFile()));
}

// Two instances on one data folder. A start clears what no running instance holds (the payload of
// an order file whose writing was cut short, beside it in XMLTrans as earlier programs wrote it or
// in the folder of a run that was killed) and leaves the working files of the other instance,
// which still runs and holds its lock, alone.
TEST_F(Startup, StartClearsStaleWorkingFilesButNotThoseOfARunningInstance)
{
    setUpOnce();
    const QString tmp = folder.file(QStringLiteral("Tmp"));
    // Files with the same kind of names lie in a live and in a dead run's folder; only the lock
    // beside each folder tells them apart.
    const QString live = tmp + QStringLiteral("/Run-live/");
    writeFile(live + QStringLiteral("TWKXML-1.xml.payload"), "sealed");
    writeFile(live + QStringLiteral("Order1000-AbC123/1000Decrypted.xml"), "<TaxID>111111111</TaxID>");
    QLockFile running(tmp + QStringLiteral("/Run-live.lock"));
    // Held by this process, which is alive, so the start has to take Run-live for a running
    // instance.
    ASSERT_TRUE(running.tryLock(0));
    // A killed run: its lock names a process that has ended.
    const QString dead = tmp + QStringLiteral("/Run-dead/");
    writeFile(dead + QStringLiteral("TWKXML-2.xml.payload"), "sealed");
    {
        // Runs a command that ends at once, to get the number of a process that no longer exists.
        QProcess ended;
        ended.start(QStringLiteral("true"), {});
        ASSERT_TRUE(ended.waitForStarted());
        const qint64 gone = ended.processId();
        ASSERT_TRUE(ended.waitForFinished());
        QFile own(tmp + QStringLiteral("/Run-live.lock"));
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        QByteArray lock = own.readAll();
        // QLockFile writes the process number on the first line. Only that line is replaced,
        // "5120" by "5133" for example, so the rest still names this computer, where the process
        // can be looked up.
        lock.replace(0, lock.indexOf('\n'), QByteArray::number(gone));
        writeFile(tmp + QStringLiteral("/Run-dead.lock"), lock);
    }
    writeFile(folder.file(QStringLiteral("XMLTrans/TWKXML-0.xml.payload")), "sealed");
    // The order file itself lies beside its payload and must survive; only the payload is a
    // working file.
    writeFile(folder.file(QStringLiteral("XMLTrans/TWKXML-0.xml")), "<TWKEnvelope>");

    EXPECT_EQ(start(), StartResult::Ready);
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("XMLTrans/TWKXML-0.xml.payload"))));
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("XMLTrans/TWKXML-0.xml")))) << "an order file stays";
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_FALSE(QFileInfo::exists(tmp + QStringLiteral("/Run-dead.lock")));
    EXPECT_TRUE(QFileInfo::exists(live + QStringLiteral("TWKXML-1.xml.payload")));
    EXPECT_TRUE(QFileInfo::exists(live + QStringLiteral("Order1000-AbC123/1000Decrypted.xml")));
    // Sorted on both sides, because this run's folder name is not known beforehand and may come
    // before or after Run-live.
    QStringList left = QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    QStringList expected = ownClaim() + QStringList {QStringLiteral("Run-live"), QStringLiteral("Run-live.lock")};
    expected.sort();
    EXPECT_EQ(left, expected);
    // This run's folder is owner-only and takes its working files.
    EXPECT_EQ(QFileInfo(DataFolder::workFolder()).permissions() & 0x0077, 0);
    EXPECT_TRUE(DataFolder::workFolder().startsWith(tmp + QStringLiteral("/Run-")));
}

// Whatever else stands at a lock file's path in Tmp/ (a named pipe, a link to a device, a file of
// gigabytes) is no run's lock: the clean-up never opens it, and it goes with its run's folder. One
// at the path QLockFile takes beside a running instance's lock leaves that lock unjudged: the
// instance's folder is kept, and the stray entry goes.
TEST_F(Startup, StartClearsWhatStandsAtALockPathWithoutOpeningIt)
{
    setUpOnce();
    const QString tmp = folder.file(QStringLiteral("Tmp"));
    // Opening a named pipe for reading waits until someone writes to it, so a clean-up that opened
    // this one would hang.
    const auto fifo = [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); };
    writeFile(tmp + QStringLiteral("/Run-pipe/TWKXML-1.xml.payload"), "sealed");
    fifo(tmp + QStringLiteral("/Run-pipe.lock"));
    writeFile(tmp + QStringLiteral("/Run-zero/TWKXML-2.xml.payload"), "sealed");
    // Reading /dev/zero never reaches an end, so a clean-up that read the lock through this link
    // would not finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), tmp + QStringLiteral("/Run-zero.lock")));
    writeFile(tmp + QStringLiteral("/Run-huge/TWKXML-3.xml.payload"), "sealed");
    writeFile(tmp + QStringLiteral("/Run-huge.lock"), "4242\n");
    // Grows the file to 3 GiB without writing the content. The LL keeps the shift from overflowing
    // an int.
    ASSERT_TRUE(QFile(tmp + QStringLiteral("/Run-huge.lock")).resize(3LL << 30));
    writeFile(tmp + QStringLiteral("/Run-live/TWKXML-4.xml.payload"), "sealed");
    QLockFile running(tmp + QStringLiteral("/Run-live.lock"));
    ASSERT_TRUE(running.tryLock(0));
    // The real lock is still held, but this pipe stands in the way of judging it; when in doubt
    // the folder is kept.
    fifo(tmp + QStringLiteral("/Run-live.lock.rmlock"));

    QElapsedTimer took;
    took.start();
    // Called directly, without a start, so that the time measured is that of the clearing alone.
    // The claim from setUpOnce is still held and is expected among the entries left.
    DataFolder::clearWorkingFiles(folder.dataFolder());
    EXPECT_LT(took.elapsed(), 5000);
    QStringList left = QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    QStringList expected = ownClaim() + QStringList {QStringLiteral("Run-live"), QStringLiteral("Run-live.lock")};
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFileInfo::exists(tmp + QStringLiteral("/Run-live/TWKXML-4.xml.payload")));
}

// Two starts at once: the second one's claim and its clearing of Tmp/ come between the first one's
// lock and its folder. Each keeps a folder of its own, and neither works in Tmp/ itself.
TEST_F(Startup, TwoClaimsAtOnceKeepAFolderEach)
{
    setUpOnce();
    // Declared outside the hook, so the second claim stays alive until the checks at the end.
    std::unique_ptr<DataFolder::RunClaim> second;
    bool secondStarted = false;
    DataFolder::RunClaim::SetClaimHook([&] {
        // The hook also fires inside the second Take. exchange returns false the first time and
        // true after that, so the nested call returns here instead of claiming again without end.
        if (std::exchange(secondStarted, true))
            return; // the second claim's own moment
        second = DataFolder::RunClaim::Take(folder.dataFolder());
        // At this moment the first claim has its lock but no folder yet; the clearing must not
        // take that lock for a leftover.
        DataFolder::clearWorkingFiles(folder.dataFolder());
    });
    QString error;
    const std::unique_ptr<DataFolder::RunClaim> first = DataFolder::RunClaim::Take(folder.dataFolder(), &error);
    // The hook refers to local variables and must not outlive them.
    DataFolder::RunClaim::SetClaimHook({});
    ASSERT_TRUE(first) << error.toStdString();
    ASSERT_TRUE(second);
    const QString tmp = folder.file(QStringLiteral("Tmp/"));
    for (const auto* claim : {first.get(), second.get()}) {
        EXPECT_TRUE(claim->folder().startsWith(tmp + QStringLiteral("Run-"))) << claim->folder().toStdString();
        EXPECT_TRUE(QFileInfo(claim->folder()).isDir()) << claim->folder().toStdString();
    }
    // Two folders that exist prove little if both claims were given the same one.
    EXPECT_NE(first->folder(), second->folder());
    // A third start leaves both alone while they live.
    writeFile(first->folder() + QStringLiteral("in-use.xml"), "<TWKDoc>");
    DataFolder::clearWorkingFiles(folder.dataFolder());
    EXPECT_TRUE(QFileInfo::exists(first->folder() + QStringLiteral("in-use.xml")));
    EXPECT_TRUE(QFileInfo(second->folder()).isDir());
}

// A start that cannot claim a working folder says so and ends: working files never go straight
// into Tmp/, where another start would remove them in use.
TEST_F(Startup, NoWorkingFolderEndsTheRun)
{
    setUpOnce();
    // The claim of setUpOnce lasts beyond ReleaseDataObjects, so it has to be given up here or the
    // start would still have a working folder.
    DataFolder::releaseRun(folder.dataFolder());
    ASSERT_TRUE(QDir(folder.file(QStringLiteral("Tmp"))).removeRecursively());
    // With a file standing where Tmp/ belongs, no folder can be made under it.
    writeFile(folder.file(QStringLiteral("Tmp")), "not a folder");
    EXPECT_EQ(start(), StartResult::Ending);
    // One message alone: the run ends here and does not go on to the database.
    ASSERT_EQ(prompter.said.size(), 1) << prompter.said.join('\n').toStdString();
    EXPECT_TRUE(prompter.said[0].startsWith("error||Tarnwick cannot make a working folder in "))
        << prompter.said[0].toStdString();
    EXPECT_TRUE(prompter.said[0].endsWith(" Shutting down system.")) << prompter.said[0].toStdString();
    // Empty rather than a path in Tmp/, so there is no shared folder to fall back on.
    EXPECT_EQ(DataFolder::workFolder(), QString());
}

TEST_F(Startup, CaptionNamesModeAndCompany)
{
    iDBType = 0;
    // The version is taken from the program's own numbers, so a new release does not break the
    // comparison.
    const QString head = QStringLiteral("Tarnwick v%1.%2 - 2012").arg(ProgramVersion::major).arg(ProgramVersion::minor);
    EXPECT_EQ(StartupController::MainCaption({}, {}, {}), head + " (SQLite Database Mode) ");
    // The company part appears only when there is a company; 18 blanks set it off from the mode.
    EXPECT_EQ(StartupController::MainCaption("ACME", "Acme Inc", ""),
        head + " (SQLite Database Mode) " + QString(18, ' ') + "Active Company: ACME | Acme Inc ");
    iDBType = 1;
    // The third argument follows a bar at the end, also without a company. Database type 1 reads
    // as PostgreSQL.
    EXPECT_EQ(StartupController::MainCaption("", "", "Two"), head + " (PostgreSQL Database Mode)  | Two ");
    // Back to SQLite, since the type is a global that later tests share.
    iDBType = 0;
}

// The server database selected by twk.ini.
class ServerStartup : public Startup
{
protected:
    // Written with Windows line ends, a type in capitals and the port joined to the address, so
    // connecting shows that the reader copes with all three.
    void writeServerIni(const PgSettings& pg, const QString& database, const QString& password)
    {
        // The last arg call fills three places in one pass, so a password that happens to contain
        // "%4" is not itself filled in.
        const QString text = QStringLiteral("[Database]\r\nType=SQLSERVER\r\nAddress=%1:%2\r\nDatabase=%3\r\n"
                                            "UserName=%4\r\nPassword=%5\r\nInstance=IGNORED\r\n")
                                 .arg(pg.host)
                                 .arg(pg.port)
                                 .arg(database, pg.user, password);
        writeFile(folder.file(QStringLiteral("twk.ini")), text.toUtf8());
    }
};

TEST_F(ServerStartup, ConnectsToTheServerNamedInTwkIni)
{
    // Empty unless a test server is configured; the test is then skipped, not failed.
    const auto pg = TestDatabase::server();
    if (!pg)
        GTEST_SKIP() << "TARNWICK_PG not set";
    // A database of its own on the server, so that the start does not touch others there.
    TestDatabase server(DbEngine::PostgreSQL);
    // The folder is first used with SQLite, then twk.ini turns it to the server.
    setUpOnce();
    writeServerIni(*pg, server.location(), pg->password);
    EXPECT_EQ(start(), StartResult::Ready);
    EXPECT_TRUE(prompter.said.isEmpty()) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(iDBType, 1);
    ASSERT_TRUE(adbDB1 && adbDB1->isOpen());
    EXPECT_EQ(adbDB1->engine(), DbEngine::PostgreSQL);
    EXPECT_EQ(window.calls, QStringList({"regdetails"})) << "no compact or backup on the server";
}

TEST_F(ServerStartup, WrongPasswordEndsTheRunWithoutShowingIt)
{
    const auto pg = TestDatabase::server();
    if (!pg)
        GTEST_SKIP() << "TARNWICK_PG not set";
    setUpOnce();
    // A text that would not turn up in a message by chance, so finding it could only mean that the
    // password was shown.
    const QString wrong = QStringLiteral("Wrong-Secret-4711");
    // Names a database that a PostgreSQL server normally has, so that the password is the only
    // thing wrong.
    writeServerIni(*pg, QStringLiteral("postgres"), wrong);
    EXPECT_EQ(start(), StartResult::Ending);
    ASSERT_FALSE(prompter.said.isEmpty());
    EXPECT_EQ(prompter.texts().last(), kCritical);
    // Searches all messages together, including the server's own error text, not just the last
    // one.
    EXPECT_FALSE(prompter.said.join('\n').contains(wrong));
    EXPECT_EQ(desktop.terminated, QList<int>({1}));
}

} // namespace
