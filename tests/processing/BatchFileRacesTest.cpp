#include "BatchFileRunsFixture.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/DbSchema.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <algorithm>
#include <barrier>
#include <functional>
#include <thread>
#include <vector>

namespace {

const QStringList kAllOrders {"1000", "1001", "1002", "1003", "1004"};

// Two operators' runs of one batch at once: file runs that another operator's save, delete,
// rename or run crosses.
class BatchFileRaces : public BatchFileRuns
{
protected:
    // The file runs recorded as written, each with who wrote it and its files.
    QStringList WrittenRuns()
    {
        return Column(
            R"(SELECT "BatchID" || ' by ' || "WhoStamp" || ': ' || "Files" FROM "TWKBatchFiles" WHERE "State" = 'D' ORDER BY "Seq")");
    }
    // A change to make while A's run of the kind is under way, at a moment when A holds nothing
    // in the database: the FIRE writer's closing warning (the batch holds a 1042-S recipient, which
    // the file leaves out), the print-and-mail writer's last status text.
    void WhileWritten(const BatchKind& kind, std::function<void()> theirs)
    {
        auto once = std::make_shared<std::function<void()>>(std::move(theirs));
        if (kind.fire) {
            prompter.onSaid = [once](const QString& line) {
                if (!line.startsWith("warning|FIRE File|The FIRE file was written."))
                    return false;
                (*once)();
                return true;
            };
            return;
        }
        status.onText = [once](const QString& text) {
            if (!*once || !text.startsWith("Encrypting generated transmittal file"))
                return;
            const std::function<void()> now = std::exchange(*once, nullptr);
            now();
        };
    }
};

// Messages that hand the operator a database's or a file system's own words.
const QRegularExpression kRawError("Error\\d*:|duplicate key|UNIQUE constraint|_pkey|could not be given its name");

// A prompter and a status bar two runs on two threads can share: every folder asked for is the
// one given, questions are answered No, and what is said is kept.
class SharedSeams final : public Prompter, public StatusReporter
{
public:
    explicit SharedSeams(QString folder)
        : folder_(std::move(folder))
    {
        Prompter::install(this);
        StatusReporter::install(this);
    }
    ~SharedSeams() override
    {
        Prompter::install(nullptr);
        StatusReporter::install(nullptr);
    }
    void info(const QString&, const QString& text) override { note(text); }
    void warning(const QString&, const QString& text) override { note(text); }
    void error(const QString&, const QString& text) override { note(text); }
    bool yesNo(const QString&, const QString& text, DefaultButton) override
    {
        note(text);
        return false;
    }
    std::optional<bool> yesNoCancel(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return folder_; }
    void SetStatusText(const QString&) override { }
    void EnableMainForm(bool) override { }

    QStringList said()
    {
        QMutexLocker lock(&mutex_);
        return said_;
    }

private:
    void note(const QString& text)
    {
        QMutexLocker lock(&mutex_);
        said_ << text;
    }
    QString folder_;
    QMutex mutex_;
    QStringList said_;
};

} // namespace

// B wrote the batch's file and uploaded it. A presses Generate, and while A's folder dialog is
// open B saves the batch as transmitted, or changes the IRS id of a batch marked transmitted: A's
// file would file the batch's returns a second time, so it is removed and nothing of A's run is
// recorded. A run of a transmitted batch asked for and crossed by nobody is written as before.
TEST_P(BatchFileRaces, ASaveAsTransmittedDuringARunRemovesItsFile)
{
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        Fresh(*kind);
        ASSERT_EQ(TheyGenerate(*kind), Outcome::Written) << prompter.said.join('\n').toStdString();
        const QStringList theirs = TheirFiles();
        const QStringList recorded = WrittenRuns();
        ASSERT_EQ(recorded.size(), 1);
        const QString folder
            = QStringLiteral("folder|Select %1 Output Directory|").arg(kind->fire ? "SpecFile" : "PM XML");
        const auto whileFolderOpen = [&](const QString& fileId) {
            prompter.onSaid = [&, fileId](const QString& line) {
                if (line != folder)
                    return false;
                EXPECT_EQ(TheySaveTransmitted(*kind, fileId), SaveOutcome::Saved)
                    << prompter.said.join('\n').toStdString();
                return true;
            };
        };

        prompter.said.clear();
        whileFolderOpen("ID-77");
        clock.advanceSecs(1);
        EXPECT_EQ(Generate(*kind), Outcome::Stale);
        EXPECT_EQ(prompter.texts().last(),
            QString("%1 B1 was changed by another user while its %2 was being written: the file was removed, so no %2 "
                    "was written. What changed:\nTransState: \"\" is now \"T\"\nTransDate: \"\" is now \"01/15/2013\"\n"
                    "%3: \"\" is now \"ID-77\"\nThe batch is shown as it is stored now.")
                .arg(kind->batchName, FileWord(*kind), kind->fileIdColumn));
        EXPECT_EQ(Files(), QStringList());
        EXPECT_EQ(TheirFiles(), theirs);
        EXPECT_EQ(WrittenRuns(), recorded);

        // Marked transmitted, the batch is written again only on purpose; B correcting its IRS id
        // meanwhile stops that run the same way.
        prompter.said.clear();
        prompter.yesNoAnswers = {true};
        whileFolderOpen("ID-78");
        clock.advanceSecs(1);
        EXPECT_EQ(Generate(*kind), Outcome::Stale);
        EXPECT_TRUE(prompter.texts().last().contains(
            "What changed:\n" + kind->fileIdColumn + ": \"ID-77\" is now \"ID-78\"\nThe batch is shown"))
            << prompter.texts().last().toStdString();
        EXPECT_EQ(Files(), QStringList());
        EXPECT_EQ(WrittenRuns(), recorded);

        prompter.said.clear();
        prompter.yesNoAnswers = {true};
        clock.advanceSecs(1);
        EXPECT_EQ(Generate(*kind), Outcome::Written) << prompter.said.join('\n').toStdString();
        EXPECT_EQ(Files().size(), 1);
        EXPECT_EQ(WrittenRuns().size(), 2);
        ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P', "PrintMailState" = 'P')", {}}));
    }
}

// While A's file is written B deletes the batch and makes one of the same id again (with the same
// orders or others), or B renames the batch. A's run keeps nothing: its file is removed, and no
// record of it stays (under either id); B's file of the batch made again is B's.
TEST_P(BatchFileRaces, ABatchDeletedOrRenamedDuringARunKeepsNothingOfIt)
{
    struct Case
    {
        const char* name;
        QStringList theirOrders; // of the batch B makes again
        QString rename;
        QString says; // %1 the kind's name, %2 the file's name
    };
    const QString remade = "%1 B1 was deleted by another user and made again while its %2 was being written: the file "
                           "was removed, so no %2 was written. The list is shown again.";
    const QList<Case> cases {
        {"made again with the same orders", kAllOrders, {}, remade},
        {"made again with other orders", {"1000", "1001"}, {}, remade},
        {"renamed", {}, "B9",
            "%1 B1 was renamed to B9 by another user while its %2 was being written: the file was removed, so no %2 "
            "was written. The list is shown again."},
    };
    Recipient1042S(1004, 1);
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        for (const Case& c : cases) {
            Fresh(*kind);
            WhileWritten(*kind, [&] {
                if (!c.rename.isEmpty()) {
                    TheyKeep(*kind, kAllOrders, c.rename);
                    return;
                }
                TheyDelete(*kind);
                auto again = Header(*kind, "B1");
                ASSERT_TRUE(Saved(*kind, *again, Members("B1", c.theirOrders), nullptr, second.get(), "OPER2"));
            });
            EXPECT_EQ(Generate(*kind), Outcome::Stale) << c.name;
            EXPECT_EQ(prompter.texts().last(), QString(c.says).arg(kind->batchName, FileWord(*kind))) << c.name;
            EXPECT_EQ(Files(), QStringList()) << c.name;
            if (c.rename.isEmpty()) {
                ASSERT_EQ(TheyGenerate(*kind, c.theirOrders), Outcome::Written)
                    << prompter.said.join('\n').toStdString();
                ASSERT_EQ(TheirFiles().size(), 1) << c.name;
                EXPECT_EQ(WrittenRuns(), QStringList {"B1 by OPER2: " + theirOut.filePath(TheirFiles()[0])}) << c.name;
                EXPECT_EQ(RunRows(), QStringList {(kind->fire ? "FIRE:B1:D:" : "PM:B1:D:") + c.theirOrders.join(',')})
                    << c.name;
            } else {
                EXPECT_EQ(RunRows(), QStringList()) << c.name;
            }
            prompter.onSaid = nullptr;
            status.onText = nullptr;
        }
    }
}

// Two runs of one batch into one folder in the same second, twelve times over, on two connections:
// a run that finds the other holding the batch is refused as such, and no run replaces or removes
// another's file; every file recorded as written is there, no run is left unfinished, and nobody
// is shown a database's or a file system's own error.
TEST_P(BatchFileRaces, TwoRunsOfOneBatchIntoOneFolderKeepEachOthersFiles)
{
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind);
    constexpr int kRounds = 12;
    std::vector<Outcome> outcomes[2];
    {
        SharedSeams seams(out.path());
        std::barrier together(2);
        const auto runs = [&](int who) {
            std::shared_ptr<DbConnection> c = tdb->openAnother();
            for (int round = 0; round < kRounds; ++round) {
                together.arrive_and_wait();
                outcomes[who].push_back(BatchOutputs::GenerateFireFile(
                    *c, "B1", Members("B1", kAllOrders), testTransmitter(), who == 0 ? "OPA" : "OPB"));
            }
        };
        std::thread theirs(runs, 1);
        runs(0);
        theirs.join();
        int refused = 0;
        for (const QString& text : seams.said()) {
            EXPECT_FALSE(text.contains(kRawError)) << text.toStdString();
            refused += text.startsWith("Another file run of FIRE batch B1 is under way") ? 1 : 0;
        }
        int written = 0;
        for (int round = 0; round < kRounds; ++round) {
            const int here = (outcomes[0][round] == Outcome::Written) + (outcomes[1][round] == Outcome::Written);
            EXPECT_GE(here, 1) << round;
            written += here;
        }
        EXPECT_EQ(written + refused, 2 * kRounds);
        EXPECT_EQ(Column(R"(SELECT COUNT(*) FROM "TWKBatchFiles" WHERE "State" = 'D')"),
            QStringList {QString::number(written)});
    }
    Prompter::install(&prompter);
    StatusReporter::install(&status);

    int recorded = 0;
    for (const QString& files : Column(R"(SELECT "Files" FROM "TWKBatchFiles" WHERE "State" = 'D')"))
        for (const QString& file : files.split('\n')) {
            ++recorded;
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        }
    EXPECT_EQ(Column(R"(SELECT COUNT(*) FROM "TWKBatchFiles" WHERE "State" <> 'D')"), QStringList {"0"});
    EXPECT_EQ(Files().filter(QRegularExpression("\\.irs$")).size(), recorded) << Files().join(' ').toStdString();
    EXPECT_EQ(Files().size(), recorded) << Files().join(' ').toStdString();
}

// Two operators write the files of two batches that carry one payer's payee, at the same moment, six
// times over: one file carries it as an original, and the other run, whose close finds that file
// recorded, asks (answered No) and keeps nothing.
TEST_P(BatchFileRaces, TwoBatchesOfOnePayerAtOnceFileItsPayeeOnce)
{
    const BatchKind& kind = BatchKind::Fire();
    ASSERT_TRUE(db().exec({R"(UPDATE "Company" SET "TaxID" = '123451000' WHERE "CompanyID" = 'P1001')", {}}));
    for (int round = 0; round < 6; ++round) {
        Fresh(kind, {"1000"});
        auto b2 = Header(kind, "B2");
        ASSERT_TRUE(Saved(kind, *b2, Members("B2", {"1001"})));
        Outcome outcomes[2] {Outcome::NotWritten, Outcome::NotWritten};
        QStringList said;
        {
            SharedSeams seams(out.path());
            std::barrier together(2);
            const auto runs = [&](int who) {
                std::shared_ptr<DbConnection> c = tdb->openAnother();
                const QString batch = who == 0 ? "B1" : "B2";
                together.arrive_and_wait();
                outcomes[who] = BatchOutputs::GenerateFireFile(*c, batch, Members(batch, {who == 0 ? "1000" : "1001"}),
                    testTransmitter(), who == 0 ? "OPA" : "OPB");
            };
            std::thread theirs(runs, 1);
            runs(0);
            theirs.join();
            said = seams.said();
        }
        Prompter::install(&prompter);
        StatusReporter::install(&status);
        EXPECT_EQ((outcomes[0] == Outcome::Written) + (outcomes[1] == Outcome::Written), 1)
            << round << said.join('\n').toStdString();
        EXPECT_EQ(said.filter("would file payees as originals that an earlier file filed").size(), 1)
            << round << said.join('\n').toStdString();
        for (const QString& text : said)
            EXPECT_FALSE(text.contains(kRawError)) << text.toStdString();
        EXPECT_EQ(Column(R"(SELECT COUNT(*) FROM "TWKBatchFilePayees")"), QStringList {"1"}) << round;
        EXPECT_EQ(Files().size(), 1) << round << Files().join(' ').toStdString();
    }
}

// A file records what it filed of each order (its payees and their last change, the filing year):
// a save as transmitted after a payee's TIN changed, a payee was added or the order's year
// changed asks whether the file went out as it is (default No), naming the order, until the file
// is written again.
TEST_P(BatchFileRaces, ASaveAsTransmittedAfterTheOrdersChangedIsRefused)
{
    struct Case
    {
        const char* name;
        std::function<void()> theirs;
        const char* why;
    };
    const QList<Case> cases {
        // Within the second the file was written, and without a new stamp: the row's change counter tells.
        {"TIN changed",
            [this] {
                ASSERT_TRUE(
                    second->exec({R"(UPDATE "Recipient" SET "TaxID" = '500009999' WHERE "CompanyID" = 'P1000')", {}}));
            },
            "order 1000 was changed after the file was written"},
        {"payee added", [this] { Recipient(1000, 2); }, "order 1000 has 2 payees now and 1 in the file"},
        {"year changed",
            [this] {
                ASSERT_TRUE(
                    second->exec({R"(UPDATE "Company" SET "FormYear" = '2011' WHERE "CompanyID" = 'P1000')", {}}));
            },
            "order 1000 files for 2011 now and for 2012 in the file"},
    };
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        for (const Case& c : cases) {
            Fresh(*kind, {"1000"});
            ASSERT_EQ(Generate(*kind, {"1000"}), Outcome::Written) << prompter.said.join('\n').toStdString();
            c.theirs();
            prompter.said.clear();
            EXPECT_EQ(TheySaveTransmitted(*kind), SaveOutcome::Refused) << c.name;
            ASSERT_EQ(prompter.texts().size(), 1) << c.name << prompter.said.join('\n').toStdString();
            EXPECT_TRUE(prompter.texts()[0].startsWith("The last file of " + kind->batchName + " B1, "))
                << prompter.texts()[0].toStdString();
            EXPECT_EQ(prompter.yesNoDefaults.back(), Prompter::DefaultButton::No) << c.name;
            EXPECT_TRUE(prompter.texts()[0].contains(c.why)) << c.name << prompter.texts()[0].toStdString();
            EXPECT_EQ(Column(R"(SELECT "IRSTransState" || "PrintMailState" FROM "TWKOrders" WHERE "OrderID" = 1000)"),
                QStringList {"PP"});

            // Written again, the file holds what is stored, and the batch is saved as transmitted.
            clock.advanceSecs(1);
            ASSERT_EQ(Generate(*kind, {"1000"}), Outcome::Written) << prompter.said.join('\n').toStdString();
            EXPECT_EQ(TheySaveTransmitted(*kind), SaveOutcome::Saved)
                << c.name << prompter.said.join('\n').toStdString();
            ASSERT_TRUE(db().exec({R"(DELETE FROM "Recipient" WHERE "CompanyID" = 'P1000' AND "Seq" = 2)", {}}));
            ASSERT_TRUE(db().exec({R"(UPDATE "Company" SET "FormYear" = '2012')", {}}));
            ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P', "PrintMailState" = 'P')", {}}));
        }
    }
}

// An order's earlier file in another batch is named when a run is about to write it: F1 of B1
// held orders 1000 and 1001; 1001 was cancelled, B1 written again without it and saved as
// transmitted; 1001, pending again, goes into B2, whose file names F1 and B1's state. An order
// moved out of a batch reopened after it was saved as transmitted with the order in its file was
// filed with that file: it is written again only when the operator says so (default No).
TEST_P(BatchFileRaces, AnOrdersEarlierFileInAnotherBatchIsNamed)
{
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        const QString name = kind->fire ? "IRST-B1-%1.irs" : "TWK-PM-XML-B1-%1.xml";
        const QString f1 = QDir::toNativeSeparators(out.filePath(QString(name).arg("20130115103000")));
        const auto b2Written = [&](const QStringList& orders) {
            if (BatchStore::LoadHeader(db(), *kind, "B2")->BatchID.isEmpty()) {
                auto b2 = Header(*kind, "B2");
                EXPECT_TRUE(Saved(*kind, *b2, Members("B2", orders))) << prompter.said.join('\n').toStdString();
            }
            prompter.said.clear();
            prompter.yesNoDefaults.clear();
            clock.advanceSecs(1);
            return GenerateAs(db(), "OPER", out.path(), *kind, orders, "B2");
        };

        // Cancelled, taken out, pending again.
        clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
        Fresh(*kind, {"1000", "1001"});
        ASSERT_EQ(Generate(*kind, {"1000", "1001"}), Outcome::Written);
        ASSERT_TRUE(second->exec({R"(UPDATE "TWKOrders" SET "OrderStatus" = 'X' WHERE "OrderID" = 1001)", {}}));
        TheyKeep(*kind, {"1000"});
        clock.advanceSecs(1);
        ASSERT_EQ(Generate(*kind, {"1000"}), Outcome::Written);
        ASSERT_EQ(TheySaveTransmitted(*kind), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
        ASSERT_TRUE(second->exec({R"(UPDATE "TWKOrders" SET "OrderStatus" = 'P' WHERE "OrderID" = 1001)", {}}));
        ASSERT_EQ(b2Written({"1001"}), Outcome::Written) << prompter.said.join('\n').toStdString();
        EXPECT_TRUE(prompter.yesNoDefaults.empty());
        EXPECT_TRUE(prompter.texts().last().contains("\n- order 1001: " + f1 + " of " + kind->batchName
            + " B1, written by OPER at 2013-01-15 10:30:00; " + kind->batchName + " B1 is marked transmitted ("
            + kind->fileIdLabel + " ID-77, Trans Date 01/15/2013) with a later file"))
            << prompter.texts().last().toStdString();

        // Saved as transmitted with the order in its file, reopened, the order moved out.
        clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
        Fresh(*kind, {"1000", "1001"});
        ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P', "PrintMailState" = 'P')", {}}));
        ASSERT_EQ(Generate(*kind, {"1000", "1001"}), Outcome::Written);
        ASSERT_EQ(TheySaveTransmitted(*kind), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
        ASSERT_EQ(TheySaveTransmitted(*kind, {}, {}), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
        TheyKeep(*kind, {"1000"});
        ASSERT_TRUE(second->exec(
            {R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P', "PrintMailState" = 'P' WHERE "OrderID" = 1001)", {}}));
        const QStringList before = Files();
        ASSERT_EQ(b2Written({"1001"}), Outcome::NotWritten);
        EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No});
        ASSERT_FALSE(prompter.texts().isEmpty());
        EXPECT_TRUE(prompter.texts()[0].contains("- order 1001: " + f1 + " of " + kind->batchName + " B1"))
            << prompter.texts()[0].toStdString();
        EXPECT_EQ(Files(), before);
        prompter.yesNoAnswers = {true};
        EXPECT_EQ(b2Written({"1001"}), Outcome::Written) << prompter.said.join('\n').toStdString();
        ASSERT_TRUE(db().exec(
            {R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P', "PrintMailState" = 'P', "OrderStatus" = 'P')", {}}));
        ASSERT_TRUE(db().exec({R"(DELETE FROM "TWKOrderNotes")", {}}));
    }
}

// A database of version 5 keeps its runs through the upgrade, each under a key of its own: the
// batch's last file is still the one its save as transmitted compares with (what that file filed of
// each order was not recorded then, so only its orders are compared), and a new file names it as
// the one the batch was saved as transmitted with.
TEST_P(BatchFileRaces, RunsOfAnOlderDatabaseKeepTheirPlace)
{
    auto older = std::make_unique<TestDatabase>(GetParam(), 5);
    cTWK::Instance().SetConnection(older->connection());
    second = older->openAnother();
    tdb = std::move(older);
    for (qint64 id = 1000; id <= 1001; ++id) {
        Order(id);
        Recipient(id, 1);
    }
    const QString f1 = out.filePath("IRST-B1-20130114090000.irs");
    Insert("TWKFBatches", {{"BatchID", "B1"}, {"BatchDescription", "January"}, {"BatchYear", "2012"}});
    Insert("TWKFBOrders", {{"BatchID", "B1"}, {"Seq", 1}, {"OrderID", 1000}});
    Insert("TWKFBatches", {{"BatchID", "B2"}, {"BatchDescription", "January"}, {"BatchYear", "2012"}});
    Insert("TWKFBOrders", {{"BatchID", "B2"}, {"Seq", 1}, {"OrderID", 1001}});
    for (const auto& [batch, members] :
        {std::pair {QString("B1"), QString("1000")}, std::pair {QString("B2"), QString("1001")}})
        Insert("TWKBatchFiles",
            {{"Kind", "FIRE"}, {"BatchID", batch}, {"Seq", 1}, {"State", "D"}, {"Files", f1}, {"Payees", 1},
                {"Members", members}, {"Started", "2013-01-14 09:00:00"}, {"Finished", "2013-01-14 09:00:00"},
                {"WhoStamp", "OPER0"}});
    DbError error;
    ASSERT_TRUE(DbSchema::check(*second, &error)) << error.text.toStdString();
    EXPECT_EQ(Column(R"(SELECT "RunID" FROM "TWKBatchFiles" ORDER BY "BatchID")"),
        (QStringList {"v5:FIRE:1:B1", "v5:FIRE:1:B2"}));

    ASSERT_TRUE(db().exec({R"(UPDATE "Recipient" SET "TaxID" = '500009999' WHERE "CompanyID" = 'P1000')", {}}));
    ASSERT_EQ(TheySaveTransmitted(BatchKind::Fire()), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
    prompter.yesNoAnswers = {true};
    ASSERT_EQ(Generate(BatchKind::Fire(), {"1000"}), Outcome::Written) << prompter.said.join('\n').toStdString();
    EXPECT_TRUE(prompter.texts().last().contains("FIRE batch B1 was saved as transmitted with its file "
        + QDir::toNativeSeparators(f1) + " (written by OPER0 at "))
        << prompter.texts().last().toStdString();
    EXPECT_EQ(
        Column(
            R"(SELECT "BatchID" || ':' || CAST("Seq" AS TEXT) || ':' || "WhoStamp" FROM "TWKBatchFiles" ORDER BY "BatchID", "Seq")"),
        (QStringList {"B1:1:OPER0", "B1:2:OPER", "B2:1:OPER0"}));
}

// A database of version 14 kept each run's member orders in its Members list only: the upgrade gives
// every run a row for each of them, so that the written runs holding an order are found by it.
TEST_P(BatchFileRaces, TheUpgradeFindsTheRunsThatHoldAnOrder)
{
    auto older = std::make_unique<TestDatabase>(GetParam(), 14);
    cTWK::Instance().SetConnection(older->connection());
    second = older->openAnother();
    tdb = std::move(older);
    const QList<QStringList> runs {
        {"r1", "B1", "D", "1000,1001"}, {"r2", "B2", "D", "1002"}, {"r3", "B3", "W", "1001"}, {"r4", "B4", "D", ""}};
    for (const QStringList& r : runs)
        Insert("TWKBatchFiles",
            {{"RunID", r[0]}, {"Kind", "FIRE"}, {"BatchID", r[1]}, {"Seq", 1}, {"State", r[2]},
                {"Files", "/fire/" + r[0] + ".irs"}, {"Payees", 1}, {"Members", r[3]},
                {"Started", "2013-01-14 09:00:00"}, {"Finished", "2013-01-14 09:00:00"}, {"WhoStamp", "OPER0"}});
    DbError error;
    ASSERT_TRUE(DbSchema::check(db(), &error)) << error.text.toStdString();
    EXPECT_EQ(Column(R"(SELECT "RunID" || ':' || "OrderID" FROM "TWKBatchFileMembers" ORDER BY "RunID", "OrderID")"),
        (QStringList {"r1:1000", "r1:1001", "r2:1002", "r3:1001"}));
    const std::optional<QList<BatchFiles::EarlierFile>> earlier
        = BatchFiles::EarlierFiles(db(), BatchKind::Fire(), "B9", {"1001", "1002", "1003"}, &error);
    ASSERT_TRUE(earlier) << error.text.toStdString();
    QStringList found;
    for (const BatchFiles::EarlierFile& e : *earlier)
        found << e.orderId + ':' + e.run.id;
    EXPECT_EQ(found, (QStringList {"1001:r1", "1002:r2"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchFileRaces, TestEngines(), TestEngineName);
