#pragma once

#include "BatchFixture.h"
#include "fire/FireTestRow.h"
#include "processing/BatchMembers.h"
#include "processing/BatchOutputs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

// Two operators on one database, A through the program's connection and B through one of his own,
// with batch B1 of orders 1000 to 1004 saved by A and shown on A's screen.
class BatchFileRuns : public BatchTwoOperatorTest
{
protected:
    using Outcome = BatchOutputs::Outcome;
    using SaveOutcome = BatchStore::SaveOutcome;

    void SetUp() override
    {
        BatchTwoOperatorTest::SetUp();
        for (qint64 id = 1000; id <= 1004; ++id) {
            Order(id);
            Recipient(id, 1);
        }
    }
    // A new batch B1 of the kind holding the orders, and nothing else of the kind.
    void Fresh(const BatchKind& kind, const QStringList& orders = {"1000", "1001", "1002", "1003", "1004"})
    {
        for (const QString& table : {kind.headerTable, kind.memberTable})
            ASSERT_TRUE(db().exec({"DELETE FROM " + SqlDialect::quote(table), {}}));
        ASSERT_TRUE(db().exec({R"(DELETE FROM "TWKBatchFiles")", {}}));
        for (const QString& f : Files())
            QFile::remove(out.filePath(f));
        for (const QString& f : TheirFiles())
            QFile::remove(theirOut.filePath(f));
        auto b1 = Header(kind, "B1");
        ASSERT_TRUE(Saved(kind, *b1, Members("B1", orders)));
        prompter.said.clear();
        prompter.yesNoDefaults.clear();
    }
    // B edits batch B1 as stored now and saves it with these orders (under `rename` if given).
    void TheyKeep(const BatchKind& kind, const QStringList& orders, const QString& rename = {})
    {
        const AsRead read = ReadNow(*second, kind, "B1");
        const BatchStore::StoredBatch atEdit = read.shown();
        auto edit = BatchStore::LoadHeader(*second, kind, "B1");
        if (!rename.isEmpty())
            edit->BatchID = rename;
        ASSERT_EQ(BatchStore::Save(*second, kind, &atEdit, *edit, Members(edit->BatchID, orders), "OPER2"),
            SaveOutcome::Saved);
    }
    Outcome Generate(const BatchKind& kind, const QStringList& shown = {"1000", "1001", "1002", "1003", "1004"})
    {
        return GenerateAs(db(), "OPER", out.path(), kind, shown);
    }
    // B's Generate of the batch shown on his screen, into his own folder.
    Outcome TheyGenerate(const BatchKind& kind, const QStringList& shown = {"1000", "1001", "1002", "1003", "1004"},
        const QString& batchId = "B1")
    {
        return GenerateAs(*second, "OPER2", theirOut.path(), kind, shown, batchId);
    }
    Outcome GenerateAs(DbConnection& c, const QString& user, const QString& folder, const BatchKind& kind,
        const QStringList& shown, const QString& batchId = "B1")
    {
        prompter.fileAnswers.push_back(folder);
        return kind.fire ? BatchOutputs::GenerateFireFile(c, batchId, Members(batchId, shown), testTransmitter(), user)
                         : BatchOutputs::GeneratePMFile(c, batchId, Members(batchId, shown), user);
    }
    // B edits batch B1 as stored now and saves it as transmitted with the file id given (or,
    // with an empty state, open again).
    SaveOutcome TheySaveTransmitted(const BatchKind& kind, const QString& fileId = "ID-77", const QString& state = "T")
    {
        return TheySaveTransmittedAsRead(ReadNow(*second, kind, "B1"), kind, fileId, state);
    }
    // The same from the batch as B's screen read it, at Edit.
    SaveOutcome TheySaveTransmittedAsRead(
        const AsRead& read, const BatchKind& kind, const QString& fileId = "ID-77", const QString& state = "T")
    {
        // The boxes hold the batch as read.
        auto edit = kind.newHeader();
        edit->BatchID = read.header->BatchID;
        edit->BatchDescription = read.header->BatchDescription;
        edit->BatchYear = read.header->BatchYear;
        edit->OrderQty = read.header->OrderQty;
        edit->Comment = read.header->Comment;
        edit->TransState = state;
        edit->TransDate = state.isEmpty() ? QString() : QStringLiteral("01/15/2013");
        edit->FileID() = fileId;
        const BatchStore::StoredBatch atEdit = read.shown();
        return BatchStore::Save(*second, kind, &atEdit, *edit, read.members, "OPER2");
    }
    // B deletes batch B1 as stored now.
    void TheyDelete(const BatchKind& kind, const QString& batchId = "B1")
    {
        const AsRead read = ReadNow(*second, kind, batchId);
        ASSERT_EQ(BatchStore::Delete(*second, kind, read.shown(), "OPER2"), BatchStore::DeleteOutcome::Deleted);
    }
    // `theirs` runs while A's folder dialog of the kind is open, A's run recorded and holding the batch.
    void WhileFolderOpen(const BatchKind& kind, std::function<void()> theirs)
    {
        const QString folder
            = QStringLiteral("folder|Select %1 Output Directory|").arg(kind.fire ? "SpecFile" : "PM XML");
        prompter.onSaid = [folder, theirs = std::move(theirs)](const QString& line) {
            if (line != folder)
                return false;
            theirs();
            return true;
        };
    }
    // `theirs` runs once when a save as transmitted has checked the batch's file and is about to
    // begin its transaction.
    void WhileSaving(std::function<void()> theirs)
    {
        status.onText = [this, theirs = std::move(theirs)](const QString& text) {
            if (!text.startsWith("Saving "))
                return;
            const std::function<void()> now = theirs;
            status.onText = nullptr;
            now();
        };
    }
    // What the batch's screen says of its files, read on `on` (A's connection unless given).
    QString SummaryNow(const BatchKind& kind, const QString& batchId = "B1", DbConnection* on = nullptr)
    {
        const AsRead read = ReadNow(on ? *on : db(), kind, batchId);
        DbError error;
        const std::optional<QString> summary = BatchFiles::Summary(
            on ? *on : db(), kind, *read.header, BatchFiles::OrderIds(read.members), read.runs, &error);
        EXPECT_TRUE(summary) << error.text.toStdString();
        return summary.value_or(QString());
    }
    QStringList Files() const { return QDir(out.path()).entryList(QDir::Files); }
    QStringList TheirFiles() const { return QDir(theirOut.path()).entryList(QDir::Files); }
    QStringList RunRows(DbConnection* on = nullptr)
    {
        QStringList rows;
        auto q
            = (on ? *on : db())
                  .select(
                      {R"(SELECT "Kind" || ':' || "BatchID" || ':' || "State" || ':' || "Members" FROM "TWKBatchFiles" ORDER BY "Seq")",
                          {}});
        while (q && q->next())
            rows << q->value(0).toString();
        return rows;
    }
    static QString FileWord(const BatchKind& kind) { return kind.fire ? "IRS Spec File" : "PM XML File"; }

    QTemporaryDir out;
    QTemporaryDir theirOut;
};
