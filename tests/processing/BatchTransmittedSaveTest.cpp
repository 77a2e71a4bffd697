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
        ASSERT_TRUE(
            db().exec({R"(UPDATE "Company" SET "DateStamp" = '2099-01-01 00:00:00' WHERE "CompanyID" = 'P1000')", {}}));
        ASSERT_EQ(Generate(BatchKind::Fire(), {"1000"}), Outcome::Written) << prompter.said.join('\n').toStdString();
        f1 = QDir::toNativeSeparators(out.filePath(Files().value(0)));
        prompter.said.clear();
    }
    bool CorrectPayer(DbConnection& on)
    {
        return on.exec({R"(UPDATE "Company" SET "Name1" = 'Payer Corrected', "DateStamp" = '2013-01-15 11:00:00'
            WHERE "CompanyID" = 'P1000')",
            {}});
    }
    QStringList Marks() { return Column(R"(SELECT COALESCE("Transmitted", '-') FROM "TWKBatchFiles" ORDER BY "Seq")"); }
    QStringList Order1000(const QString& column)
    {
        return Column(
            QStringLiteral("SELECT COALESCE(\"%1\", '') FROM \"TWKOrders\" WHERE \"OrderID\" = 1000").arg(column));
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

    const QString question = "The last file of FIRE batch B1, " + f1
        + " (written by OPER at 2013-01-15 10:30:00), "
          "does not hold what the batch holds now: order 1000 was changed after the file was written (its payees or "
          "its "
          "payer).\nIf that file is the one uploaded, its returns are filed as it holds them: save the batch as "
          "transmitted with it, and what differs is filed as corrections, not in a new file of originals. If it was "
          "not "
          "uploaded, answer No, write the batch's file again, upload only the new one and then save the batch as "
          "transmitted.\nSave FIRE batch B1 as transmitted with "
        + f1 + "?";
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
    ASSERT_EQ(TheySaveTransmitted(BatchKind::Fire(), "ID-77"), SaveOutcome::Saved)
        << prompter.said.join('\n').toStdString();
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
    ASSERT_EQ(TheySaveTransmitted(BatchKind::Fire(), "ID-77"), SaveOutcome::Saved)
        << prompter.said.join('\n').toStdString();
    prompter.said.clear();
    BatchFiles::WarnOfWrittenFiles(db(), "1000", "was cancelled");
    EXPECT_EQ(prompter.texts(),
        QStringList {
            "Order 1000 was cancelled, but it went out already:\nFIRE batch B1 was saved as transmitted with its "
            "file "
            + f1
            + " (written by OPER at 2013-01-15 10:30:00; IRS ID: ID-77, Trans Date 01/15/2013)\nIts "
              "returns are filed as that file holds them: what is to change of them is filed as corrections, or "
              "taken up with the customer. No new file is to be uploaded for it."});
}

// B saved the batch as transmitted with F1 (order 1000, IRS id ID-1), opened it again and added
// order 1001; A writes it again (F2, his question answered Yes). The run says one thing: order 1000
// went out with F1 and is filed as F1 holds it, and F2 may go to the IRS only in place of a file the
// IRS did not accept, while order 1001 goes in a batch of its own; F2 gets no upload type. B's save
// as transmitted with F2 asks (default No), naming order 1000 and F1: No records nothing, Yes records
// F2 as the file that went out.
TEST_P(BatchTransmittedSave, AReopenedBatchThatGainsAnOrderIsToldAndAskedAsItsRecordSays)
{
    const BatchKind& kind = BatchKind::Fire();
    ASSERT_EQ(TheySaveTransmitted(kind, "ID-1"), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
    ASSERT_EQ(TheySaveTransmitted(kind, {}, {}), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
    TheyKeep(kind, {"1000", "1001"});
    prompter.said.clear();
    prompter.yesNoAnswers = {true};
    clock.advanceSecs(1);
    ASSERT_EQ(Generate(kind, {"1000", "1001"}), Outcome::Written) << prompter.said.join('\n').toStdString();
    const QString f2 = QDir::toNativeSeparators(out.filePath("IRST-B1-20130115103001.irs"));
    const QString wentOut = "FIRE batch B1 was saved as transmitted with its file " + f1
        + " (written by OPER at 2013-01-15 10:30:00; IRS ID: ID-1, Trans Date 01/15/2013): order 1000 went out with "
          "it, and its returns are filed as that file holds them.";
    EXPECT_EQ(prompter.texts().last(),
        "Processing of IRS Spec File Complete!\n\nThe new file: " + f2 + "\n\n" + wentOut
            + " The new file may go to the IRS only in place of a file the IRS did not accept: if the IRS accepted "
            + f1
            + ", the new file must not be uploaded, and what is to change of those returns is filed as "
              "corrections. Order 1001, which did not go out, is filed in a batch of its own.");

    const QString question = wentOut + "\nIts last file " + f2
        + " (written by OPER at 2013-01-15 10:30:01) was written since. Save FIRE batch B1 as transmitted with it only "
          "if it went to the IRS in place of a file the IRS did not accept: otherwise the returns of the orders named "
          "are filed already, and the new file must not go out.\nSave FIRE batch B1 as transmitted with "
        + f2 + "?";
    prompter.said.clear();
    prompter.yesNoDefaults.clear();
    EXPECT_EQ(TheySaveTransmitted(kind, "ID-2"), SaveOutcome::Refused);
    EXPECT_EQ(prompter.texts(), QStringList {question});
    EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No});
    EXPECT_EQ(Marks(), (QStringList {"ID-1\n01/15/2013", "-"}));
    EXPECT_EQ(
        Column(
            R"(SELECT COALESCE("IRSTransID", '') FROM "TWKOrders" WHERE "OrderID" IN (1000, 1001) ORDER BY "OrderID")"),
        (QStringList {"ID-1", ""}));

    prompter.said.clear();
    prompter.yesNoAnswers = {true};
    EXPECT_EQ(TheySaveTransmitted(kind, "ID-2"), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(prompter.texts(), QStringList {question});
    EXPECT_EQ(Marks(), (QStringList {"ID-1\n01/15/2013", "ID-2\n01/15/2013"}));
}

// Saved as transmitted with F1 (orders 1000 and 1001), the batch's orders went out as F1 holds them.
// A save as transmitted after an order was taken out, or another put in, is refused, and its advice
// says what the record says: F1 went out, what is to change of its returns is filed as corrections,
// an order it does not hold goes in a batch of its own; never "write the batch's file again".
TEST_P(BatchTransmittedSave, TheAdviceOfARefusalIsWhatTheRecordSaysWentOut)
{
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind, {"1000", "1001"});
    ASSERT_EQ(Generate(kind, {"1000", "1001"}), Outcome::Written) << prompter.said.join('\n').toStdString();
    const QString file = QDir::toNativeSeparators(out.filePath(Files().value(0)));
    ASSERT_EQ(TheySaveTransmitted(kind, "ID-1"), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
    struct Case
    {
        QStringList orders;
        QString differs;
    };
    const QList<Case> cases {
        {{"1000"}, "order 1001 in it is no longer in the batch"},
        {{"1000", "1001", "1002"}, "order 1002 of the batch is not in it"},
    };
    for (const Case& c : cases) {
        // B edits the batch as stored (still marked transmitted) and saves it with these orders.
        const AsRead read = ReadNow(*second, kind, "B1");
        const BatchStore::StoredBatch atEdit = read.shown();
        auto edit = BatchStore::LoadHeader(*second, kind, "B1");
        prompter.said.clear();
        EXPECT_EQ(
            BatchStore::Save(*second, kind, &atEdit, *edit, Members("B1", c.orders), "OPER2"), SaveOutcome::Refused)
            << c.differs.toStdString();
        EXPECT_EQ(prompter.texts(),
            QStringList {"FIRE batch B1 was not saved as transmitted: its last file " + file
                + " (written by OPER at 2013-01-15 10:30:00) does not hold what the batch holds: " + c.differs
                + ".\nFIRE batch B1 was saved as transmitted with its file " + file
                + " (written by OPER at 2013-01-15 10:30:00; IRS ID: ID-1, Trans Date 01/15/2013): orders 1000, 1001 "
                  "went out with it, and their returns are filed as that file holds them. What is to change of them is "
                  "filed as corrections or taken up with the customer, and an order that file does not hold is filed "
                  "in a batch of its own: no new file of the batch is to be uploaded."});
        EXPECT_EQ(Column(R"(SELECT "OrderID" FROM "TWKFBOrders" ORDER BY "OrderID")"), (QStringList {"1000", "1001"}));
    }
}

// The marking does not depend on the sequence: a file that holds exactly the batch's orders is the
// batch's file in any sequence (an order taken out and added back comes last in the list).
TEST_P(BatchTransmittedSave, AFileOfTheBatchsOrdersInAnotherSequenceIsSavedWith)
{
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind, {"1000", "1001"});
    ASSERT_EQ(Generate(kind, {"1000", "1001"}), Outcome::Written) << prompter.said.join('\n').toStdString();
    TheyKeep(kind, {"1001", "1000"});
    prompter.said.clear();
    EXPECT_EQ(TheySaveTransmitted(kind, "ID-1"), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(prompter.said, QStringList());
    EXPECT_EQ(Marks(), QStringList {"ID-1\n01/15/2013"});
    EXPECT_EQ(
        Column(R"(SELECT "IRSTransState" FROM "TWKOrders" WHERE "OrderID" IN (1000, 1001))"), (QStringList {"T", "T"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchTransmittedSave, TestEngines(), TestEngineName);
