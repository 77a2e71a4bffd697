#include "import/PriorYearSource.h"

#include "PriorYearFixture.h"
#include "service/TransferProgress.h"

namespace {

const QString kCopying = QStringLiteral("Copying the prior year's database...");
const QString kChecking = QStringLiteral("Checking the prior year's database...");

// The transfer window as the copy sees it: the states it is told, and a Cancel pressed at one.
struct RecordingProgress final : TransferProgress
{
    RecordingProgress() { TransferProgress::install(this); }
    ~RecordingProgress() override { TransferProgress::install(nullptr); }
    QStringList states;
    QString cancelAt;
    int begun = 0, ended = 0;
    void begin() override { ++begun; }
    void state(const QString& text) override
    {
        states << text;
        if (text == cancelAt)
            cancel();
    }
    void end() override { ++ended; }
};

class PriorYearSourceTest : public PriorYearTest
{
protected:
    // A prior year's database of this program with a company, its batch and count recipients;
    // then each of changes.
    void Make(const QStringList& changes, int count = 1, int schemaVersion = DbSchema::CurrentVersion)
    {
        QFile::remove(defaultSourcePath());
        PriorYearFile src(defaultSourcePath(), schemaVersion);
        src.company(QStringLiteral("A"), QStringLiteral("2011"));
        src.batch(QStringLiteral("A"), QStringLiteral("1099MISC"));
        src.exec(
            QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"Name1\") "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "SELECT 'A', '1099MISC', '1099MISC_Base', i, 'Payee ' || i FROM n"),
            {count});
        for (const QString& change : changes)
            src.exec(change);
    }
};

// The file is copied byte for byte, and only the copy's schema is read and held against what this
// program makes, at any of its versions, word for word: an index over an expression, an index
// given a WHERE clause, any object or column of anyone else's making refuses the file, and the
// copy goes. The program's own database, of this version or an older one, is copied and opened.
TEST_P(PriorYearSourceTest, SchemaIsCheckedBeforeAnythingIsCopied)
{
    struct Case
    {
        const char* name;
        QStringList changes;
        const char* refused; // empty: the file is taken
        int schemaVersion = DbSchema::CurrentVersion;
    };
    const Case cases[] = {
        {"this program's database", {}, ""},
        {"a database of schema version 1", {}, "", 1},
        {"a database of schema version 3, with that version's index", {}, "", 3},
        {"a database of schema version 1, with an index of version 3",
            {QStringLiteral("CREATE INDEX \"TWKFBOrdersOrder\" ON \"TWKFBOrders\" (\"OrderID\")")}, "", 1},
        {"an index over an expression that builds a large text",
            {QStringLiteral("CREATE INDEX \"Wide\" ON \"Recipient\" (printf('%.*c', 3000000, \"Name1\"))")},
            "the index \"Wide\""},
        {"one of the program's indexes with a WHERE clause",
            {QStringLiteral("DROP INDEX \"RecipientTaxID\""),
                QStringLiteral("CREATE INDEX \"RecipientTaxID\" ON \"Recipient\" (\"TaxID\") WHERE "
                               "length(printf('%.*c', 3000000, 'x')) > 0")},
            "the index \"RecipientTaxID\""},
        {"an index of its own over a column", {QStringLiteral("CREATE INDEX \"ByName\" ON \"Recipient\" (\"Name1\")")},
            "the index \"ByName\""},
        {"a table of its own", {QStringLiteral("CREATE TABLE \"Notes\" (\"Text\" TEXT)")}, "the table \"Notes\""},
        {"a column of its own", {QStringLiteral("ALTER TABLE \"Users\" ADD COLUMN \"Extra\" TEXT DEFAULT 'x'")},
            "the table \"Users\""},
        {"a view", {QStringLiteral("CREATE VIEW \"Everyone\" AS SELECT * FROM \"Recipient\"")},
            "the view \"Everyone\""},
        {"a trigger of the program's name with other words",
            {QStringLiteral("DROP TRIGGER \"RecipientChangeCount\""),
                QStringLiteral("CREATE TRIGGER \"RecipientChangeCount\" AFTER UPDATE ON \"Recipient\" BEGIN SELECT 1; "
                               "END")},
            "the trigger \"RecipientChangeCount\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.changes, 1, c.schemaVersion);
        RecordingProgress progress;
        PriorYearSource source;
        DbError e;
        const bool opened = source.open(defaultSourcePath(), &e);
        if (!*c.refused) {
            ASSERT_TRUE(opened) << e.text.toStdString();
            auto q = source.db().select({QStringLiteral("SELECT \"Name1\", \"ChangeCount\" FROM \"Recipient\""), {}});
            ASSERT_TRUE(q && q->next());
            EXPECT_EQ(q->value(0).toString(), QStringLiteral("Payee 1"));
            EXPECT_TRUE(progress.states.contains(kCopying));
            source.close();
        } else {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(e.text.contains(QStringLiteral("it holds %1, which this program does not make").arg(c.refused)))
                << e.text.toStdString();
            EXPECT_EQ(progress.states, (QStringList {kCopying, kChecking})) << "only the copy is checked";
            EXPECT_TRUE(source.copyPath().isEmpty());
        }
        EXPECT_EQ(progress.begun, 1);
        EXPECT_EQ(progress.ended, 1);
        EXPECT_FALSE(progress.cancellable());
        EXPECT_TRUE(tmpFiles().isEmpty());
    }
}

// The transfer window's Cancel stops the copy where it is: the open fails saying so and leaves no
// copy behind.
TEST_P(PriorYearSourceTest, CancelStopsTheCopy)
{
    Make({}, 3000);
    RecordingProgress progress;
    progress.cancelAt = kCopying;
    PriorYearSource source;
    DbError e;
    EXPECT_FALSE(source.open(defaultSourcePath(), &e));
    EXPECT_EQ(e.text, QStringLiteral("The copy of the prior year's database was cancelled."));
    EXPECT_TRUE(source.copyPath().isEmpty());
    EXPECT_TRUE(tmpFiles().isEmpty());
    EXPECT_EQ(progress.ended, 1);
    EXPECT_FALSE(progress.cancellable());
}

// The file is swapped in place for one with an index over an expression that fails whenever it is
// worked out, while the copy runs: nothing of it is worked out (the engine never opens the user's
// file), the copy is refused by its schema and goes, and nothing is written beside the file.
TEST_P(PriorYearSourceTest, AFileSwappedUnderTheCopyIsNeverEvaluated)
{
    Make({QStringLiteral("CREATE INDEX \"Wide\" ON \"Recipient\" (abs(\"Seq\"))"),
        QStringLiteral("PRAGMA writable_schema = ON"),
        QStringLiteral("UPDATE \"sqlite_master\" SET sql = replace(sql, 'abs(\"Seq\")', "
                       "'abs(\"Seq\" - 9223372036854775807 - 2)') WHERE name = 'Wide'")});
    QFile hostileFile(defaultSourcePath());
    ASSERT_TRUE(hostileFile.open(QIODevice::ReadOnly));
    const QByteArray hostile = hostileFile.readAll();
    hostileFile.close();
    Make({}, 500);
    const QDir beside = QFileInfo(defaultSourcePath()).absoluteDir();
    const QStringList before = beside.entryList(QDir::Files | QDir::Hidden);

    int chunks = 0;
    PriorYearSource::SetChunkHook([&](qint64 copied) {
        if (chunks++ == 0 && copied == 0) {
            QFile same(defaultSourcePath()); // the same file, written over
            ASSERT_TRUE(same.open(QIODevice::ReadWrite | QIODevice::Truncate));
            same.write(hostile);
        }
    });
    RecordingProgress progress;
    PriorYearSource source;
    DbError e;
    EXPECT_FALSE(source.open(defaultSourcePath(), &e));
    PriorYearSource::SetChunkHook({});
    EXPECT_GE(chunks, 1);
    EXPECT_TRUE(e.text.contains(QStringLiteral("it holds the index \"Wide\", which this program does not make")))
        << e.text.toStdString();
    EXPECT_TRUE(tmpFiles().isEmpty());
    EXPECT_EQ(beside.entryList(QDir::Files | QDir::Hidden), before);
    QFile after(defaultSourcePath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == hostile) << "the user's file is only read";
}

// A database in write-ahead mode keeps committed rows in its log until a checkpoint: the log is
// copied with the file, so those rows come along, and nothing is left beside the user's file.
TEST_P(PriorYearSourceTest, AWriteAheadLogComesAlongAndNothingIsLeftBeside)
{
    Make({});
    const QString crashed = folder_.filePath(QStringLiteral("Elsewhere/TWK2011.sqlite"));
    {
        DbError e;
        std::shared_ptr<DbConnection> src = DbConnection::openSQLite(defaultSourcePath(), &e);
        ASSERT_TRUE(src) << e.text.toStdString();
        for (const char* sql : {"PRAGMA journal_mode = WAL", "PRAGMA wal_autocheckpoint = 0",
                 "UPDATE \"Recipient\" SET \"Name1\" = 'In the log'"})
            ASSERT_TRUE(src->exec({QString::fromLatin1(sql), {}}, &e)) << e.text.toStdString();
        // The file and its log as a program that ended without a checkpoint leaves them.
        QDir().mkpath(QFileInfo(crashed).absolutePath());
        ASSERT_TRUE(QFile::copy(defaultSourcePath(), crashed));
        ASSERT_TRUE(QFile::copy(defaultSourcePath() + QStringLiteral("-wal"), crashed + QStringLiteral("-wal")));
        src->close();
    }
    const QDir beside = QFileInfo(crashed).absoluteDir();
    const QStringList before = beside.entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(before, (QStringList {QStringLiteral("TWK2011.sqlite"), QStringLiteral("TWK2011.sqlite-wal")}));

    PriorYearSource source;
    DbError e;
    ASSERT_TRUE(source.open(crashed, &e)) << e.text.toStdString();
    auto q = source.db().select({QStringLiteral("SELECT \"Name1\" FROM \"Recipient\""), {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), QStringLiteral("In the log"));
    q.reset();
    source.close();
    EXPECT_EQ(beside.entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_TRUE(tmpFiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(SQLite, PriorYearSourceTest, ::testing::Values(DbEngine::SQLite), TestEngineName);

} // namespace
