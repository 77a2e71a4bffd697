#include "BatchFileRunsFixture.h"

#include <QDir>

using BatchOutputs::Outcome;
using BatchStore::SaveOutcome;

namespace {

// A save as transmitted records which file went out. Its comparison of the file with the batch is
// made again inside its transaction; a first save whose file holds other records than the batch now
// asks whether that file went out, and a batch saved with its file already is saved again (its IRS
// id mended) without the comparison.
class BatchTransmittedSave : public BatchFileRuns
{
protected:
    void SetUp() override
    {
        BatchFileRuns::SetUp();
        Fresh(BatchKind::Fire(), {"1000"});
        // The customer's clock runs ahead: the payer's stamp is later than any change made here.
        ASSERT_TRUE(db().exec({R"(UPDATE "Company" SET "DateStamp" = '2099-01-01 00:00:00' WHERE "CompanyID" = 'P1000')", {}}));
        ASSERT_EQ(Generate(BatchKind::Fire(), {"1000"}), Outcome::Written) << prompter.said.join('\n').toStdString();
        f1 = QDir::toNativeSeparators(out.filePath(Files().value(0)));
        prompter.said.clear();
    }
    bool CorrectPayer(DbConnection& on)
    {
        return on.exec({R"(UPDATE "Company" SET "Name1" = 'Payer Corrected', "DateStamp" = '2013-01-15 11:00:00'
            WHERE "CompanyID" = 'P1000')", {}});
    }
    QStringList Marks() { return Column(R"(SELECT COALESCE("Transmitted", '-') FROM "TWKBatchFiles")"); }
    QStringList Order1000(const QString& column)
    {
        return Column(QStringLiteral("SELECT COALESCE(\"%1\", '') FROM \"TWKOrders\" WHERE \"OrderID\" = 1000").arg(column));
    }

    QString f1;
};

} // namespace

// B's save as transmitted has compared the file with the batch when A's payer correction commits,
// before B's transaction begins: B's save is refused, nothing marked. The next save asks (default
// No) whether the file went out as it is; Yes records the save with that file, the only one written.
TEST_P(BatchTransmittedSave, ACorrectionCommittedAsTheSaveBeginsRefusesIt)
{
    WhileSaving([&] { ASSERT_TRUE(CorrectPayer(db())); });
    EXPECT_EQ(TheySaveTransmitted(BatchKind::Fire()), SaveOutcome::Refused);
    EXPECT_EQ(prompter.texts(),
        QStringList {"The payees or payers of FIRE batch B1 were changed by another user while it was being saved; "
                     "nothing was saved. Save again."});
    EXPECT_EQ(Order1000("IRSTransState"), QStringList {"P"});
    EXPECT_EQ(Marks(), QStringList {"-"});

    const QString question = "The last file of FIRE batch B1, " + f1 + " (written by OPER at 2013-01-15 10:30:00), "
        "does not hold what the batch holds now: order 1000 was changed after the file was written (its payees or its "
        "payer).\nIf that file is the one uploaded, its returns are filed as it holds them: save the batch as "
        "transmitted with it, and what differs is filed as corrections, not in a new file of originals. If it was not "
        "uploaded, answer No, write the batch's file again, upload only the new one and then save the batch as "
        "transmitted.\nSave FIRE batch B1 as transmitted with " + f1 + "?";
    prompter.said.clear();
    EXPECT_EQ(TheySaveTransmitted(BatchKind::Fire()), SaveOutcome::Refused);
    EXPECT_EQ(prompter.texts(), QStringList {question});
    EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No});
    EXPECT_EQ(Marks(), QStringList {"-"});

    prompter.said.clear();
    prompter.yesNoAnswers = {true};
    EXPECT_EQ(TheySaveTransmitted(BatchKind::Fire()), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(Marks(), QStringList {"ID-77\n01/15/2013"});
    EXPECT_EQ(Order1000("IRSTransState"), QStringList {"T"});
    EXPECT_EQ(Files().size(), 1);
}

// Saved as transmitted with its file, the batch's returns went out as that file holds them: a payer
// corrected since does not stop its IRS id being mended. The orders are marked again with the new
// id, and the file is recorded as the one that went out under it.
TEST_P(BatchTransmittedSave, ASavedBatchIsSavedAgainWithoutComparingItsOrders)
{
    ASSERT_EQ(TheySaveTransmitted(BatchKind::Fire(), "ID-77"), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
    ASSERT_TRUE(CorrectPayer(db()));
    prompter.said.clear();
    prompter.yesNoDefaults.clear();
    EXPECT_EQ(TheySaveTransmitted(BatchKind::Fire(), "ID-78"), SaveOutcome::Saved)
        << prompter.said.join('\n').toStdString();
    EXPECT_EQ(prompter.said, QStringList());
    EXPECT_EQ(Marks(), QStringList {"ID-78\n01/15/2013"});
    EXPECT_EQ(Order1000("IRSTransID"), QStringList {"ID-78"});
    EXPECT_EQ(Column(R"(SELECT COUNT(*) FROM "TWKOrderNotes" WHERE "OrderID" = 1000)"), QStringList {"2"});
}

// An order of a batch saved as transmitted went out with the batch's file: its cancel on Manage
// Orders says so, and advises corrections or the customer, never a new upload.
TEST_P(BatchTransmittedSave, CancellingAnOrderThatWentOutAdvisesNoNewUpload)
{
    ASSERT_EQ(TheySaveTransmitted(BatchKind::Fire(), "ID-77"), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
    prompter.said.clear();
    BatchFiles::WarnOfWrittenFiles(db(), "1000", "was cancelled");
    EXPECT_EQ(prompter.texts(),
        QStringList {"Order 1000 was cancelled, but it went out already:\nFIRE batch B1 was saved as transmitted with its "
                     "file " + f1 + " (written by OPER at 2013-01-15 10:30:00; IRS ID: ID-77, Trans Date 01/15/2013)\nIts "
                     "returns are filed as that file holds them: what is to change of them is filed as corrections, or "
                     "taken up with the customer. No new file is to be uploaded for it."});
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchTransmittedSave, TestEngines(), TestEngineName);
