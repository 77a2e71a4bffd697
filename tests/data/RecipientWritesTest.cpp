/*
 * Drives the inserts, edits, deletes and loads of a recipient through twk() on each engine of
 * TestEngines(), then counts the rows left in the database instead of trusting the returned flag
 * alone. A recipient's data is spread over Recipient, 1099MISCDetail, RecipientBarcode and
 * MiscInfo, under a Batch row shared with the batch's other recipients, so the recurring question
 * is whether these rows come and go together. Insert's last argument is false where the call
 * stands alone and true where the test has already opened a TransactionScope around it. What a
 * write would tell the user collects in prompter_.said, which also explains a failed assertion.
 */
#include "DataFixture.h"
#include "app/TransactionScope.h"

#include <QImage>

namespace {

class RecipientWrites : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        cCompany acme = Company(QStringLiteral("ACME"));
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // without the company its recipients are filed under.
        ASSERT_TRUE(twk().Insert(acme, RecordKind::Company, false)) << prompter_.said.join('\n').toStdString();
    }
};

TEST_P(RecipientWrites, NewMiscRecipientWritesOneRowInEachTable)
{
    cBatch first = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
    first.Recipient->IRSForm->SetField(u"Rents", QStringLiteral("1500"));
    ASSERT_TRUE(twk().Insert(first, RecordKind::Recipient, false)) << prompter_.said.join('\n').toStdString();

    for (const char* table : {"Batch", "Recipient", "1099MISCDetail", "RecipientBarcode", "MiscInfo"})
        EXPECT_EQ(Count(QString::fromLatin1(table)), 1) << table;

    // The barcode is a PNG of the bars of the ZIP and the delivery point.
    const QByteArray png = Value(QStringLiteral("SELECT \"Image\" FROM \"RecipientBarcode\"")).toByteArray();
    // The hex escape ends at the P, which is no hex digit, so this compares the four bytes 0x89,
    // P, N, G. The decoding below shows that an image follows them.
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    QImage bars;
    ASSERT_TRUE(bars.loadFromData(png, "PNG"));
    EXPECT_GT(bars.width(), 100);

    // The second recipient of the batch gets the next number and writes no second Batch row.
    cBatch second = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 0);
    // Sequence 1 is stored, so the next free number is 2. The 0 given to Recipient() above only
    // holds the place until the number is put into the record before the insert.
    const std::optional<int> next = twk().GetNextSeq(QStringLiteral("Recipient"), second);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, 2);
    second.Recipient->Seq = *next;
    ASSERT_TRUE(twk().Insert(second, RecordKind::Recipient, false));
    EXPECT_EQ(Count(QStringLiteral("Batch")), 1);
    EXPECT_EQ(Count(QStringLiteral("Recipient")), 2);
    // Filtering on the number shows that the dependent row was filed under the second recipient; a
    // plain count would not tell whose row it is.
    EXPECT_EQ(Count(QStringLiteral("MiscInfo"), QStringLiteral("\"Seq\" = 2")), 1);
}

TEST_P(RecipientWrites, FailureInTheLastStatementLeavesNothing)
{
    // The last statement of a recipient insert is its MiscInfo row: take its table away.
    ASSERT_TRUE(db().exec({QStringLiteral("DROP TABLE \"MiscInfo\""), {}}));
    cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
    EXPECT_FALSE(twk().Insert(b, RecordKind::Recipient, false));
    // MiscInfo is left out because its table is gone. The other four statements come before the
    // failing one, so a zero here means their rows were written and taken back.
    for (const char* table : {"Batch", "Recipient", "1099MISCDetail", "RecipientBarcode"})
        EXPECT_EQ(Count(QString::fromLatin1(table)), 0) << table;
    // One failed write gives one message, however many statements it had. The check has to be
    // fatal, since the next line reads the first entry.
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_TRUE(prompter_.said[0].startsWith(QStringLiteral("error|Insert()|Database Error: ")));
}

TEST_P(RecipientWrites, FailureInsideTheCallersTransactionUndoesOnlyTheWrite)
{
    cBatch good = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
    // Same batch and same sequence number as the recipient above, so the second insert collides
    // with the first.
    cBatch duplicate = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
    TransactionScope tx(db());
    ASSERT_TRUE(twk().Insert(good, RecordKind::Recipient, true));
    EXPECT_FALSE(twk().Insert(duplicate, RecordKind::Recipient, true));
    // After a failed statement PostgreSQL refuses further work in a transaction until it is rolled
    // back, at least to a savepoint. A commit that succeeds and keeps the first recipient shows
    // that the failed insert cleaned up after itself.
    ASSERT_TRUE(tx.commit());
    EXPECT_EQ(Count(QStringLiteral("Recipient")), 1);
    EXPECT_EQ(Count(QStringLiteral("MiscInfo")), 1);
}

TEST_P(RecipientWrites, BatchRowIsWrittenAgainAfterTheWorkThatWroteItIsUndone)
{
    // An import writes a batch's recipients in one transaction and may undo part of it: the Batch
    // row that part wrote goes with it, and the batch's next recipient must write it again. The
    // part is undone to its savepoint, or whole when it runs without savepoints of its own.
    const QString acme = QStringLiteral("ACME");
    const QString misc = QStringLiteral("1099MISC");
    // The first pass has no failing statement: the inner scope simply ends without a commit. The
    // second pass makes an insert fail inside a scope set to undo itself whole.
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "undone whole" : "undone to its savepoint");
        {
            TransactionScope tx(db());
            {
                TransactionScope part(db());
                if (whole)
                    part.undoWholeOnFailure();
                cBatch first = Recipient(acme, misc, 1);
                ASSERT_TRUE(twk().Insert(first, RecordKind::Recipient, true));
                if (whole) {
                    // Repeats sequence 1 to force a failure. After it the inner scope must refuse
                    // to commit, or the caller would take the lost rows for saved ones.
                    cBatch again = Recipient(acme, misc, 1);
                    EXPECT_FALSE(twk().Insert(again, RecordKind::Recipient, true));
                    EXPECT_FALSE(part.commit());
                }
            }
            // Either way the inner scope has taken the Batch row with it, while the outer
            // transaction is still open for more recipients.
            EXPECT_EQ(Count(QStringLiteral("Batch")), 0);
            // Recipient 2 has to bring the Batch row back and recipient 3 has to find it there,
            // hence one batch and two recipients. An insert that relied on having written the row
            // earlier would go wrong at recipient 2.
            cBatch second = Recipient(acme, misc, 2);
            ASSERT_TRUE(twk().Insert(second, RecordKind::Recipient, true)) << prompter_.said.join('\n').toStdString();
            cBatch third = Recipient(acme, misc, 3);
            ASSERT_TRUE(twk().Insert(third, RecordKind::Recipient, true));
            EXPECT_EQ(Count(QStringLiteral("Batch")), 1);
            EXPECT_EQ(Count(QStringLiteral("Recipient")), 2);
        } // the whole transaction is undone
        // The outer scope ended without a commit, so recipients 2 and 3 and their batch are gone
        // too. The fourth stands alone and must write the Batch row once more, which leaves one
        // row in each table.
        cBatch fourth = Recipient(acme, misc, 4);
        ASSERT_TRUE(twk().Insert(fourth, RecordKind::Recipient, false)) << prompter_.said.join('\n').toStdString();
        EXPECT_EQ(Count(QStringLiteral("Batch")), 1);
        EXPECT_EQ(Count(QStringLiteral("Recipient")), 1);
        // The next pass counts from zero again, so this one clears its rows, the recipients before
        // the batch they belong to.
        ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Recipient\""), {}}));
        ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Batch\""), {}}));
    }
}

TEST_P(RecipientWrites, AnotherUserCannotRemoveTheBatchRecipientsAreBeingWrittenInto)
{
    // The batch exists before the import: its row must stay while the import's recipients go in.
    cBatch first = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
    // Written on its own, so the batch is already committed when the transaction below begins.
    ASSERT_TRUE(twk().Insert(first, RecordKind::Recipient, false));
    TransactionScope tx(db());
    for (int seq : {2, 3}) {
        cBatch next = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), seq);
        ASSERT_TRUE(twk().Insert(next, RecordKind::Recipient, true));
    }
    auto other = database().openAnother();
    // The limit on the wait is essential: the transaction that blocks the other connection is
    // committed further down by this same thread, so an unlimited wait would never end.
    ASSERT_TRUE(other && other->setLockWait(200));
    EXPECT_FALSE(other->exec({QStringLiteral("DELETE FROM \"Batch\""), {}}));
    ASSERT_TRUE(tx.commit());
    EXPECT_EQ(Count(QStringLiteral("Batch")), 1);
    EXPECT_EQ(Count(QStringLiteral("Recipient")), 3);
}

TEST_P(RecipientWrites, ManyRecipientsLeaveStatisticsOnTheServer)
{
    // The operator's FIRE file reads an import's rows moments after they were written: without
    // statistics for them the server plans that read as if the tables were empty.
    if (GetParam() != DbEngine::PostgreSQL)
        GTEST_SKIP() << "SQLite plans these statements well without statistics";
    TransactionScope tx(db());
    // Runs up to and including kStatisticsAfterRows, so the transaction reaches that number of
    // recipients exactly and does not pass it.
    for (int seq = 1; seq <= DbConnection::kStatisticsAfterRows; ++seq) {
        cBatch r = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), seq);
        ASSERT_TRUE(twk().Insert(r, RecordKind::Recipient, true));
    }
    ASSERT_TRUE(tx.commit());
    // reltuples is the planner's own estimate of a table's rows. Inserting does not change it,
    // gathering statistics does, so finding the exact number here shows that they were gathered
    // with all the new rows in view.
    auto q = db().select({QStringLiteral("SELECT reltuples FROM pg_class WHERE relname = ?"), {"Recipient"}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toDouble(), double(DbConnection::kStatisticsAfterRows));
}

TEST_P(RecipientWrites, UnknownKeyOrWrongRecordIsAFailure)
{
    cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
    EXPECT_FALSE(twk().Delete(b, RecordKind::Default, false)); // an operation the kind does not take
    // Here the operation exists but the record is a batch and not a company. Each of the three
    // calls must fail with a message of its own and without touching the tables.
    EXPECT_FALSE(twk().Insert(b, RecordKind::Company, false));
    EXPECT_FALSE(twk().Delete(b, RecordKind::Receipt, false));
    EXPECT_EQ(prompter_.said.size(), 3);
    EXPECT_EQ(Count(QStringLiteral("Recipient")), 0);
}

TEST_P(RecipientWrites, TextRoundTripsUnchanged)
{
    cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
    // Holds what would be altered or would end the statement if the text were pasted into SQL:
    // wildcards, double quotes, a semicolon and a comment mark.
    b.Recipient->Name2 = QStringLiteral("100% _sure_ \"quoted\"; DROP TABLE x; --");
    ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    const std::optional<cBatch> loaded = twk().GetRecipientItem(
        QStringLiteral("ACME"), QStringLiteral("1099MISC"), QStringLiteral("1099MISC_Base"), 1);
    ASSERT_TRUE(loaded);
    // Name1 and the first MiscInfo pair are not set in this test: they come from the fixture's
    // Recipient(), with an apostrophe, an ampersand and wildcards of their own.
    EXPECT_EQ(loaded->Recipient->Name1, QStringLiteral("O'Brien & Sons"));
    EXPECT_EQ(loaded->Recipient->Name2, b.Recipient->Name2);
    EXPECT_EQ(loaded->Recipient->MiscInfo.Data[0], QStringLiteral("50% off_all"));
    EXPECT_EQ(loaded->Recipient->MiscInfo.Amt[0], QStringLiteral("12.50"));
    EXPECT_EQ(loaded->Recipient->BarCode.Image, b.Recipient->BarCode.Image);
}

TEST_P(RecipientWrites, EditOfARecipientWithoutDependentRowsRecreatesThem)
{
    cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
    ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    // Leaves the Recipient row without its three dependents, so an edit that only updated existing
    // rows would find nothing to change in them.
    for (const char* table : {"1099MISCDetail", "RecipientBarcode", "MiscInfo"})
        ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)), {}}));

    std::optional<cBatch> cur = twk().GetRecipientItem(
        QStringLiteral("ACME"), QStringLiteral("1099MISC"), QStringLiteral("1099MISC_Base"), 1);
    ASSERT_TRUE(cur);
    // The edit goes into a copy because CompareAndUpdate needs both states: the recipient as it
    // was read and as it should become.
    cBatch edited = cur->Clone();
    edited.Recipient->IRSForm->SetField(u"Royalties", QStringLiteral("77.00"));
    edited.Recipient->MiscInfo.Data[2] = QStringLiteral("note");
    // The barcode's row was deleted before the load, so the picture has to come from the recipient
    // first inserted.
    edited.Recipient->BarCode.Image = b.Recipient->BarCode.Image;
    edited.Recipient->DateStamp = QStringLiteral("2013-01-16 09:00:00");
    ASSERT_TRUE(twk().CompareAndUpdate(*cur, edited, RecordKind::Recipient, false))
        << prompter_.said.join('\n').toStdString();

    const std::optional<cBatch> after = twk().GetRecipientItem(
        QStringLiteral("ACME"), QStringLiteral("1099MISC"), QStringLiteral("1099MISC_Base"), 1);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Recipient->IRSForm->Field(u"Royalties"), QStringLiteral("77.00"));
    EXPECT_EQ(after->Recipient->MiscInfo.Data[2], QStringLiteral("note"));
    EXPECT_EQ(after->Recipient->BarCode.Image, b.Recipient->BarCode.Image);
    EXPECT_EQ(after->Recipient->DateStamp, QStringLiteral("2013-01-16 09:00:00"));
}

TEST_P(RecipientWrites, DeleteTakesTheRecipientWithItsPartsAndKeepsTheBatch)
{
    cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 1);
    ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    ASSERT_TRUE(twk().Delete(b, RecordKind::Recipient, false));
    for (const char* table : {"Recipient", "1099MISCDetail", "RecipientBarcode", "MiscInfo"})
        EXPECT_EQ(Count(QString::fromLatin1(table)), 0) << table;
    // The batch outlives its last recipient: deleting a recipient removes its own rows only.
    EXPECT_EQ(Count(QStringLiteral("Batch")), 1);
}

TEST_P(RecipientWrites, UnknownFormIdFailsTheLoad)
{
    // Each differs from the valid 1099MISC in one respect: letter case, a leading blank, a hyphen.
    // Form IDs are matched exactly, and a miss gives no value at all.
    for (const QString& form : {QStringLiteral("1099misc"), QStringLiteral(" 1099MISC"), QStringLiteral("1099-MISC")})
        EXPECT_FALSE(twk().GetRecipientItem(QStringLiteral("ACME"), form, QStringLiteral("x"), 1))
            << form.toStdString();
    // A known form with a sequence number that is not stored is no failure: the result has a
    // value, but its record is empty. Callers must check for both outcomes.
    const std::optional<cBatch> none = twk().GetRecipientItem(
        QStringLiteral("ACME"), QStringLiteral("1099MISC"), QStringLiteral("1099MISC_Base"), 9);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->CompanyID.isEmpty());
    EXPECT_TRUE(none->Recipient->TaxID.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, RecipientWrites, TestEngines(), TestEngineName);

} // namespace
