#pragma once

#include "FireTestRow.h"
#include "app/DbConnection.h"
#include "processing/BatchFiles.h"
#include "processing/BatchKind.h"
#include "processing/BatchOutputs.h"
#include "support/TestDatabase.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

// The FIRE files of orders written as the operator writes them: the orders made the members of
// FIRE batch `batchId` (taken out of any other FIRE batch first), and the batch's Generate Spec File
// run, hold, claims, record and all, into `folder` (the folder dialog answered with it; none queued
// for an empty folder, which cancels the dialog).
struct FireBatchRun
{
    BatchOutputs::Outcome outcome = BatchOutputs::Outcome::NotWritten;
    QString original; // the originals' file the run wrote; empty when it wrote none
    QString correction; // its corrections' file
    int payees = 0; // the payee records it wrote, in both files

    bool written() const { return outcome == BatchOutputs::Outcome::Written; }
    // The file of the run's original returns, else that of its corrections.
    QString first() const { return original.isEmpty() ? correction : original; }
};

inline FireBatchRun RunFireBatch(DbConnection& db, TestPrompter& prompter, const QList<qint64>& orders,
    const QString& folder, const FireTransmitter& transmitter = testTransmitter(), const QString& batchId = "FB1")
{
    QList<BatchMember> members;
    const auto exec = [&db](const SqlStatement& st) {
        DbError error;
        EXPECT_TRUE(db.exec(st, &error)) << error.text.toStdString();
    };
    exec({R"(DELETE FROM "TWKFBOrders" WHERE "BatchID" = ?)", {batchId}});
    for (qint64 id : orders) {
        exec({R"(DELETE FROM "TWKFBOrders" WHERE "OrderID" = ?)", {id}});
        members << BatchMember {
            batchId, QString::number(members.size() + 1), QString::number(id), "OPER", "2013-01-15 10:30:00"};
        exec(
            {R"(INSERT INTO "TWKFBOrders" ("BatchID", "Seq", "OrderID", "WhoStamp", "DateStamp") VALUES (?, ?, ?, ?, ?))",
                {batchId, members.size(), id, "OPER", "2013-01-15 10:30:00"}});
    }
    if (auto q = db.select({R"(SELECT 1 FROM "TWKFBatches" WHERE "BatchID" = ?)", {batchId}}); q && !q->next()) {
        q.reset();
        InsertRow(db, "TWKFBatches", {{"BatchID", batchId}, {"BatchDescription", "Test batch"}});
    }
    if (!folder.isEmpty())
        prompter.fileAnswers.push_back(folder);
    FireBatchRun run;
    run.outcome = BatchOutputs::GenerateFireFile(db, batchId, members, transmitter, "OPER", &run.payees);
    if (!run.written())
        return run;
    DbError error;
    const std::optional<QList<BatchFiles::Run>> runs = BatchFiles::Runs(db, BatchKind::Fire(), batchId, &error);
    const std::optional<BatchFiles::Run> last = runs ? BatchFiles::LastWritten(*runs) : std::nullopt;
    EXPECT_TRUE(last.has_value()) << error.text.toStdString();
    for (const QString& file : last ? last->files : QStringList())
        (file.endsWith("-Correction.irs") ? run.correction : run.original) = file;
    return run;
}
