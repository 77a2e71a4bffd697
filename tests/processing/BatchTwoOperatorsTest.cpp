#include "BatchFixture.h"
#include "data/DbSchema.h"
#include "fire/FireTestRow.h"
#include "processing/BatchEMails.h"
#include "processing/BatchMembers.h"
#include "processing/BatchOutputs.h"
#include "support/CommitWhenWaitedOn.h"
#include "support/FakeProcessingService.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>

using BatchStore::SaveOutcome;

namespace {

class BatchTwoOperators : public BatchTwoOperatorTest
{
protected:
    static QStringList Orders(const std::optional<QList<BatchMember>>& rows)
    {
        QStringList out;
        for (const BatchMember& m : rows.value_or(QList<BatchMember>()))
            out << m.OrderID;
        return out;
    }
    QStringList MemberRows(const BatchKind& kind)
    {
        return Column(QStringLiteral(
            "SELECT \"BatchID\" || ':' || CAST(\"OrderID\" AS TEXT) FROM %1 ORDER BY \"BatchID\", \"OrderID\"")
                          .arg(SqlDialect::quote(kind.memberTable)));
    }
};

QString HeldMessage(const QString& order, const QString& batchKind, const QString& batch, const QString& by)
{
    return QStringLiteral(
        "Order %1 is in %2 %3 already (put there by %4 at 2013-01-15 10:30:00), so this batch was not "
        "saved. An order can be in one %2 only: remove it from this batch's Order List and save again.")
        .arg(order, batchKind, batch, by);
}

} // namespace

// Both operators press New and Fill before either saves: both lists take the same orders. The
// first save keeps them; the second is refused by name, and nothing of it is stored.
TEST_P(BatchTwoOperators, TwoFillsTakeTheSameOrdersAndTheFirstSaveKeepsThem)
{
    Order(101);
    Order(102);
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        const auto mine = BatchMembers::Fill(db(), *kind, "B1", "10", "2012", {}, "OPER1");
        const auto theirs = BatchMembers::Fill(*second, *kind, "B2", "10", "2012", {}, "OPER2");
        ASSERT_EQ(Orders(mine), (QStringList {"101", "102"}));
        ASSERT_EQ(Orders(theirs), (QStringList {"101", "102"}));

        auto b1 = Header(*kind, "B1");
        ASSERT_TRUE(Saved(*kind, *b1, *mine, nullptr, nullptr, "OPER1")) << prompter.said.join('\n').toStdString();
        prompter.said.clear();
        auto b2 = Header(*kind, "B2");
        EXPECT_EQ(BatchStore::Save(*second, *kind, nullptr, *b2, *theirs, "OPER2"), SaveOutcome::Refused);
        // Every order the other batch holds is named, not only the first.
        EXPECT_EQ(prompter.texts(),
            QStringList {"These orders are in another " + kind->batchName
                + " already, so this batch was not saved:\n"
                  "order 101 in "
                + kind->batchName
                + " B1 (put there by OPER1 at 2013-01-15 10:30:00)\n"
                  "order 102 in "
                + kind->batchName
                + " B1 (put there by OPER1 at 2013-01-15 10:30:00)\n"
                  "An order can be in one "
                + kind->batchName
                + " only: remove them from this batch's Order List and "
                  "save again."});
        EXPECT_EQ(Column(QStringLiteral("SELECT \"BatchID\" FROM %1").arg(SqlDialect::quote(kind->headerTable))),
            QStringList {"B1"});
        EXPECT_EQ(MemberRows(*kind), (QStringList {"B1:101", "B1:102"}));

        // Filled again, the second list finds nothing left to take.
        prompter.said.clear();
        EXPECT_EQ(Orders(BatchMembers::Fill(*second, *kind, "B2", "10", "2012", {}, "OPER2")), QStringList());
        EXPECT_EQ(prompter.texts(), QStringList {"No pending orders to process!"});
    }
}

// On the server the check and the insert are two statements: a batch the other operator commits
// between them is stopped by the member table's unique key, and the refusal reads as the check's.
TEST_P(BatchTwoOperators, TheUniqueKeyStopsASaveThatPassedTheCheckWithTheSameMessage)
{
    if (GetParam() != DbEngine::PostgreSQL)
        GTEST_SKIP() << "only the server lets a second writer in between the check and the insert";
    Order(101);
    const auto mine = BatchMembers::Fill(db(), BatchKind::Fire(), "B1", "10", "2012", {}, "OPER1");
    ASSERT_EQ(Orders(mine), QStringList {"101"});

    // The other operator's save is under way: its member row is written, not yet committed. It
    // commits once this operator's insert waits for it.
    CommitWhenWaitedOn other(*tdb,
        {{R"(INSERT INTO "TWKFBatches" ("BatchID", "BatchDescription") VALUES ('B2', 'theirs'))", {}},
            {R"(INSERT INTO "TWKFBOrders" ("BatchID", "Seq", "OrderID", "WhoStamp", "DateStamp") VALUES (?, ?, ?, ?, ?))",
                {"B2", 0, 101, "OPER2", "2013-01-15 10:30:00"}}});
    auto b1 = Header(BatchKind::Fire(), "B1");
    const SaveOutcome outcome = BatchStore::Save(db(), BatchKind::Fire(), nullptr, *b1, *mine, "OPER1");
    ASSERT_EQ(other.join(), QString());
    EXPECT_EQ(outcome, SaveOutcome::Refused);
    EXPECT_EQ(prompter.texts(), QStringList {HeldMessage("101", "FIRE batch", "B2", "OPER2")});
    EXPECT_EQ(Column(R"(SELECT "BatchID" FROM "TWKFBatches")"), QStringList {"B2"});
    EXPECT_EQ(MemberRows(BatchKind::Fire()), QStringList {"B2:101"});
}

// Both operators press New and type the same BatchID, each finding it free. The batch committed
// first keeps it; the other save is told whose batch has the id, and writes nothing. On SQLite the
// second writer waits for the first and its check then finds the id taken; on the server the
// header's key stops it.
TEST_P(BatchTwoOperators, TheSameNewBatchIdSavedByTwoIsRefusedByName)
{
    Order(101);
    Order(102);
    const auto mine = BatchMembers::Fill(db(), BatchKind::Fire(), "B1", "10", "2012", {}, "OPER1");
    ASSERT_EQ(Orders(mine), (QStringList {"101", "102"}));
    {
        // The other operator's batch B1 with order 102, saved while this one was being made.
        const QList<SqlStatement> theirs {
            {R"(INSERT INTO "TWKFBatches" ("BatchID", "BatchDescription", "WhoStamp", "DateStamp") VALUES ('B1', 'theirs', 'OPER2', '2013-01-15 10:30:00'))",
                {}},
            {R"(INSERT INTO "TWKFBOrders" ("BatchID", "Seq", "OrderID", "WhoStamp", "DateStamp") VALUES ('B1', 0, 102, 'OPER2', '2013-01-15 10:30:00'))",
                {}}};
        std::unique_ptr<CommitWhenWaitedOn> other;
        if (GetParam() == DbEngine::PostgreSQL)
            other = std::make_unique<CommitWhenWaitedOn>(*tdb, theirs);
        else
            for (const SqlStatement& st : theirs)
                ASSERT_TRUE(second->exec(st));
        auto b1 = Header(BatchKind::Fire(), "B1");
        EXPECT_EQ(BatchStore::Save(db(), BatchKind::Fire(), nullptr, *b1, *mine, "OPER1"), SaveOutcome::Refused);
        if (other) {
            ASSERT_EQ(other->join(), QString());
        }
    }
    const QString taken
        = QStringLiteral("The following errors were encountered while saving your data:\r\n"
                         "-A batch with this ID already exists. Please choose another ID and try again.\r\n");
    ASSERT_EQ(prompter.said.size(), 1) << prompter.said.join('\n').toStdString();
    if (GetParam() == DbEngine::PostgreSQL)
        EXPECT_EQ(prompter.texts().value(0),
            taken + "-FIRE batch B1 was saved by OPER2 at 2013-01-15 10:30:00 while this one was being made.\r\n");
    else
        EXPECT_EQ(prompter.texts().value(0), taken);
    EXPECT_EQ(Column(R"(SELECT "BatchDescription" FROM "TWKFBatches")"), QStringList {"theirs"});
    EXPECT_EQ(MemberRows(BatchKind::Fire()), QStringList {"B1:102"});
}

// The rule is the schema's too: a member row of an order another batch of the kind holds is
// refused whoever writes it.
TEST_P(BatchTwoOperators, TheSchemaHoldsAnOrderToOneBatchOfEachKind)
{
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        Insert(kind->memberTable, {{"BatchID", "B1"}, {"Seq", 1}, {"OrderID", 101}});
        DbError e;
        EXPECT_FALSE(
            second->exec({QStringLiteral("INSERT INTO %1 (\"BatchID\", \"Seq\", \"OrderID\") VALUES ('B2', 1, 101)")
                                 .arg(SqlDialect::quote(kind->memberTable)),
                             {}},
                &e));
    }
    // One order may be in a FIRE batch and a print-and-mail batch at once.
    EXPECT_EQ(MemberRows(BatchKind::Fire()), QStringList {"B1:101"});
    EXPECT_EQ(MemberRows(BatchKind::PrintMail()), QStringList {"B1:101"});
}

// A database of an older version that already holds an order in two batches of a kind is not
// upgraded: the refusal lists every such member, and nothing is deleted or changed.
TEST_P(BatchTwoOperators, TheUpgradeRefusesOrdersAlreadyInTwoBatches)
{
    auto older = std::make_unique<TestDatabase>(GetParam(), 3);
    cTWK::Instance().SetConnection(older->connection());
    second = older->openAnother();
    tdb = std::move(older);
    Insert("TWKFBOrders", {{"BatchID", "FB1"}, {"Seq", 1}, {"OrderID", 1054}});
    Insert("TWKFBOrders", {{"BatchID", "FB2"}, {"Seq", 1}, {"OrderID", 1054}});
    Insert("TWKFBOrders", {{"BatchID", "FB2"}, {"Seq", 2}, {"OrderID", 1055}});
    Insert("TWKPMBOrders", {{"BatchID", "PM1"}, {"Seq", 1}, {"OrderID", 1054}});
    Insert("TWKPMBOrders", {{"BatchID", "PM1"}, {"Seq", 2}, {"OrderID", 1056}});
    Insert("TWKPMBOrders", {{"BatchID", "PM7"}, {"Seq", 1}, {"OrderID", 1056}});

    DbError error;
    EXPECT_FALSE(DbSchema::check(*second, &error));
    EXPECT_EQ(error.text.toStdString(),
        "The database was not upgraded to schema version 4 and is unchanged. An order can be in one FIRE batch and one "
        "print-and-mail batch only, and these orders are in more than one batch of a kind. Take each order out of all "
        "but one of its batches (on the FIRE Files or PM Files screen of the program version that made this "
        "database), then open the database again:\n"
        "order 1054 in FIRE batch FB1\norder 1054 in FIRE batch FB2\n"
        "order 1056 in print-and-mail batch PM1\norder 1056 in print-and-mail batch PM7");
    EXPECT_EQ(Column(R"(SELECT "Version" FROM "SchemaVersion")"), QStringList {"3"});
    EXPECT_EQ(MemberRows(BatchKind::Fire()), (QStringList {"FB1:1054", "FB2:1054", "FB2:1055"}));
    EXPECT_EQ(MemberRows(BatchKind::PrintMail()), (QStringList {"PM1:1054", "PM1:1056", "PM7:1056"}));

    // Once each is in one batch of a kind, the upgrade goes through and the key holds.
    ASSERT_TRUE(db().exec({R"(DELETE FROM "TWKFBOrders" WHERE "BatchID" = 'FB2' AND "OrderID" = 1054)", {}}));
    ASSERT_TRUE(db().exec({R"(DELETE FROM "TWKPMBOrders" WHERE "BatchID" = 'PM7')", {}}));
    ASSERT_TRUE(DbSchema::check(*second, &error)) << error.text.toStdString();
    EXPECT_EQ(
        Column(R"(SELECT "Version" FROM "SchemaVersion")"), QStringList {QString::number(DbSchema::CurrentVersion)});
    EXPECT_FALSE(db().exec({R"(INSERT INTO "TWKFBOrders" ("BatchID", "Seq", "OrderID") VALUES ('FB9', 1, 1055))", {}}));
    EXPECT_FALSE(
        db().exec({R"(INSERT INTO "TWKPMBOrders" ("BatchID", "Seq", "OrderID") VALUES ('PM9', 1, 1056))", {}}));
}

// An edit is saved only over the batch as it was read when the edit began; another operator's
// change since then, a quantity a batch file recorded included, refuses it with what changed.
TEST_P(BatchTwoOperators, AnEditDoesNotOverwriteAnotherOperatorsChange)
{
    Order(101);
    Order(102);
    struct Case
    {
        const char* name;
        std::function<void(DbConnection&, cTWKBatchHeader&, const QList<BatchMember>&)> theirs;
        QString changed;
    };
    const QList<Case> cases {
        {"comment",
            [this](DbConnection& c, cTWKBatchHeader& read, const QList<BatchMember>& members) {
                const BatchStore::StoredBatch atEdit {read, members};
                auto edit = BatchStore::LoadHeader(c, BatchKind::Fire(), "FB1");
                edit->Comment = "call Ann first";
                ASSERT_TRUE(Saved(BatchKind::Fire(), *edit, members, &atEdit, &c, "OPER2"));
            },
            "Comment: \"\" is now \"call Ann first\"\nWhoStamp: \"OPER1\" is now \"OPER2\""},
        {"quantity of a batch file",
            [](DbConnection& c, cTWKBatchHeader&, const QList<BatchMember>&) {
                ASSERT_TRUE(BatchStore::UpdateQtyProc(c, BatchKind::Fire(), "FB1", 4));
            },
            "OrderQty: \"\" is now \"4\""},
        {"members",
            [this](DbConnection& c, cTWKBatchHeader& read, const QList<BatchMember>& members) {
                const BatchStore::StoredBatch atEdit {read, members};
                auto edit = BatchStore::LoadHeader(c, BatchKind::Fire(), "FB1");
                ASSERT_TRUE(Saved(BatchKind::Fire(), *edit, Members("FB1", {"101", "102"}), &atEdit, &c, "OPER1"));
            },
            "member orders: \"101\" is now \"101, 102\""},
    };
    for (const Case& c : cases) {
        TestDatabase fresh(GetParam());
        std::shared_ptr<DbConnection> other = fresh.openAnother();
        DbConnection& mine = fresh.db();
        for (qint64 id : {101, 102})
            ASSERT_TRUE(mine.exec({R"(INSERT INTO "TWKOrders" ("OrderID", "OrderStatus") VALUES (?, 'P'))", {id}}));
        auto created = Header(BatchKind::Fire(), "FB1");
        ASSERT_TRUE(BatchStore::Save(mine, BatchKind::Fire(), nullptr, *created, Members("FB1", {"101"}), "OPER1")
            == SaveOutcome::Saved);

        // The first operator presses Edit; the second changes the batch; the first saves.
        auto read = BatchStore::LoadHeader(mine, BatchKind::Fire(), "FB1");
        const QList<BatchMember> readMembers = *BatchMembers::Load(mine, BatchKind::Fire(), "FB1");
        auto theirRead = BatchStore::LoadHeader(*other, BatchKind::Fire(), "FB1");
        c.theirs(*other, *theirRead, readMembers);
        const BatchStore::StoredBatch atEdit {*read, readMembers};
        auto edit = BatchStore::LoadHeader(mine, BatchKind::Fire(), "FB1");
        edit->BatchDescription = "mine";
        prompter.said.clear();
        EXPECT_EQ(BatchStore::Save(mine, BatchKind::Fire(), &atEdit, *edit, readMembers, "OPER1"),
            SaveOutcome::ChangedByOther)
            << c.name;
        EXPECT_EQ(prompter.texts(),
            QStringList {
                "FIRE batch FB1 was changed by another user since you began editing it; nothing was saved. What "
                "changed:\n"
                + c.changed + "\nThe batch is shown as it is stored now: Edit it again to make your changes."})
            << c.name;
        auto q = mine.select({R"(SELECT "BatchDescription" FROM "TWKFBatches")", {}});
        ASSERT_TRUE(q && q->next());
        EXPECT_EQ(q->value(0).toString(), "January") << c.name;
    }

    // A batch deleted meanwhile is not made again by the save.
    auto created = Header(BatchKind::Fire(), "FB1");
    ASSERT_TRUE(Saved(BatchKind::Fire(), *created, Members("FB1", {"101"})));
    auto read = BatchStore::LoadHeader(db(), BatchKind::Fire(), "FB1");
    const QList<BatchMember> readMembers = Members("FB1", {"101"});
    ASSERT_EQ(BatchStore::Delete(*second, BatchKind::Fire(), {*read, readMembers}, "OPER2"),
        BatchStore::DeleteOutcome::Deleted);
    const BatchStore::StoredBatch atEdit {*read, readMembers};
    auto edit = BatchStore::LoadHeader(db(), BatchKind::Fire(), "FB1");
    *edit = *read;
    edit->Comment = "mine";
    prompter.said.clear();
    EXPECT_EQ(
        BatchStore::Save(db(), BatchKind::Fire(), &atEdit, *edit, readMembers, "OPER1"), SaveOutcome::ChangedByOther);
    EXPECT_EQ(prompter.texts(),
        QStringList {"FIRE batch FB1 was deleted by another user since you began editing it; nothing was saved."});
    EXPECT_EQ(Column(R"(SELECT COUNT(*) FROM "TWKFBatches")"), QStringList {"0"});
    EXPECT_EQ(MemberRows(BatchKind::Fire()), QStringList());
}

// An order cancelled (Order State X) after it was put in a batch is not filed, printed or
// confirmed: the batch's files, its save as transmitted and its e-mails refuse and name it. Taken
// out of the batch, it is free for a later one once pending again.
TEST_P(BatchTwoOperators, ACancelledOrderInABatchIsNotFiledPrintedOrConfirmed)
{
    FakeProcessingService service;
    service.use();
    QTemporaryDir out;
    Order(101);
    Order(102);
    Recipient(101, 1);
    Recipient(102, 1);
    const QString cancelled = "Order 102 was cancelled (Order State X) after it was put in this batch, so %1. Remove "
                              "it from the batch (Edit, select it in the Order List, Remove, Save) and try again; it "
                              "stays free for a later batch if it is made pending again.";
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        const qsizetype sent = service.emails().size();
        const QList<BatchMember> both = Members("B1", {"101", "102"});
        auto saved = Header(*kind, "B1");
        ASSERT_TRUE(Saved(*kind, *saved, both, nullptr, nullptr, "OPER1"));
        // The second operator cancels the order on Manage Orders.
        ASSERT_TRUE(second->exec({R"(UPDATE "TWKOrders" SET "OrderStatus" = 'X' WHERE "OrderID" = 102)", {}}));

        prompter.said.clear();
        prompter.fileAnswers = {out.path()};
        const BatchOutputs::Outcome generated = kind->fire
            ? BatchOutputs::GenerateFireFile(db(), "B1", both, testTransmitter(), "OPER1")
            : BatchOutputs::GeneratePMFile(db(), "B1", both, "OPER1");
        EXPECT_EQ(generated, BatchOutputs::Outcome::NotWritten);
        EXPECT_EQ(prompter.texts(),
            (QStringList {cancelled.arg(kind->fire ? "no IRS Spec File was written" : "no PM XML File was written"),
                kind->specFailure}));
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());

        prompter.said.clear();
        const BatchStore::StoredBatch atEdit {*saved, both};
        auto transmitted = Header(*kind, "B1", "T");
        prompter.yesNoAnswers = {true}; // no file is recorded: saved as transmitted all the same
        EXPECT_EQ(BatchStore::Save(db(), *kind, &atEdit, *transmitted, both, "OPER1"), SaveOutcome::Refused);
        EXPECT_EQ(prompter.texts().mid(1), QStringList {cancelled.arg("the batch cannot be saved as transmitted")});
        EXPECT_EQ(Column(R"(SELECT "IRSTransState" || "PrintMailState" FROM "TWKOrders" ORDER BY "OrderID")"),
            (QStringList {"PP", "PP"}));
        EXPECT_EQ(Column(R"(SELECT COUNT(*) FROM "TWKOrderNotes")"), QStringList {"0"});

        prompter.said.clear();
        EXPECT_FALSE(BatchEMails::Dispatch(db(), *kind, *transmitted, both, "OPER1"));
        EXPECT_EQ(prompter.texts(),
            (QStringList {cancelled.arg("no confirmation e-mails were sent"), "Failed to Dispatch E-Mails"}));
        EXPECT_EQ(service.emails().size(), sent);

        // Removed from the batch, the rest is transmitted and confirmed; the order, made pending
        // again, fills a later batch.
        const QList<BatchMember> rest = Members("B1", {"101"});
        prompter.yesNoAnswers = {true};
        ASSERT_TRUE(Saved(*kind, *transmitted, rest, &atEdit, nullptr, "OPER1"))
            << prompter.said.join('\n').toStdString();
        ASSERT_TRUE(BatchEMails::Dispatch(db(), *kind, *transmitted, rest, "OPER1"));
        EXPECT_EQ(service.emails().size(), sent + 1);
        ASSERT_TRUE(second->exec({R"(UPDATE "TWKOrders" SET "OrderStatus" = 'P' WHERE "OrderID" = 102)", {}}));
        EXPECT_EQ(Orders(BatchMembers::Fill(db(), *kind, "B2", "10", "2012", {}, "OPER1")), QStringList {"102"});

        // The next kind starts from pending orders again.
        ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P', "PrintMailState" = 'P')", {}}));
        ASSERT_TRUE(db().exec({R"(DELETE FROM "TWKOrderNotes")", {}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchTwoOperators, TestEngines(), TestEngineName);
