/*
 * Tests how the recipients screen saves a filed recipient: plain inserts and updates, corrections
 * in one or two steps, and clashes with another user. A correction keeps the corrected record
 * under kBase and adds copies under kG and, for two steps, kC; the marks B-G and B-GC on the base
 * tell which copies exist. Tests load a record, derive an edited one from it, and pass both to
 * RecipientSave, which needs the loaded one to notice changes made meanwhile. Row() then sums up
 * mark, name and rents of a stored record for comparison.
 */
#include "data/RecipientSave.h"

#include "FiledRecipientFixture.h"

namespace {

// The recipients screen's saves of the filed recipient.
class RecipientSaves : public FiledRecipientTest
{
protected:
    // The stored recipient as the user changed it, saved a minute later.
    static cBatch Edited(const cBatch& stored, const QString& rents, const QString& name = {})
    {
        // The fixed later stamp sets the edit apart from the stored version; an empty name below
        // means that the name stays.
        cBatch n = Corrected(stored, rents, QStringLiteral("2013-02-01 09:01:00"));
        if (!name.isEmpty())
            n.Recipient->Name1 = name;
        return n;
    }

    // CorrectedReturn|Name1|Rents of the row, or "" when there is none.
    QString Row(const QString& batchID)
    {
        const cBatch b = Load(batchID);
        // A missing row may come back as no recipient or as one without a CompanyID, and both
        // count as absent.
        if (!b.Recipient || b.Recipient->CompanyID.isEmpty())
            return {};
        const cRecipient& r = *b.Recipient;
        // A form without a Rents value shows "?", so it cannot pass for an empty or zero amount. A
        // typical result is "B-G|O'Brien & Sons|1600.00".
        return QStringList {r.CorrectedReturn, r.Name1, r.IRSForm->Field(u"Rents").value_or(QStringLiteral("?"))}.join(
            u'|');
    }

    // Raises ChangeCount behind the back of a record already loaded, which makes that record
    // stale. The DateStamp is left alone, so the clash message still shows the original time.
    void WrittenByAnotherUser(const QString& batchID)
    {
        ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"WhoStamp\" = 'OTHER', \"ChangeCount\" = "
                                              "\"ChangeCount\" + 1 WHERE \"BatchID\" = ?"),
            {batchID}}));
    }

    QString Said() const { return prompter_.said.join(u'\n'); }

    // Initialised while the fixture is constructed, before SetUp runs, so twk() must already be
    // usable by then.
    RecipientSave save_ {twk()};
};

TEST_P(RecipientSaves, NewAndEditedRecipientsAreWrittenWithTheirParts)
{
    cBatch added = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 8);
    ASSERT_TRUE(save_.Insert(added)) << Said().toStdString();
    // One insert has to fill all four tables, with one row in each for the new Seq.
    for (const char* table : {"Recipient", "1099MISCDetail", "RecipientBarcode", "MiscInfo"})
        EXPECT_EQ(Count(QString::fromLatin1(table), QStringLiteral("\"Seq\" = 8")), 1) << table;

    cBatch stored = Load(kBase);
    ASSERT_TRUE(save_.StillAsLoaded(*stored.Recipient));
    cBatch edited = Edited(stored, QStringLiteral("1550.00"), QStringLiteral("O'Brien & Daughters"));
    ASSERT_TRUE(save_.Update(stored, edited)) << Said().toStdString();
    // Nothing stands before the first bar: a plain update sets no correction mark.
    EXPECT_EQ(Row(kBase), QStringLiteral("|O'Brien & Daughters|1550.00"));
    EXPECT_EQ(Count(QStringLiteral("Recipient")), 2);
    EXPECT_TRUE(prompter_.said.isEmpty()) << Said().toStdString();
}

TEST_P(RecipientSaves, ARecipientRemovedOrWrittenByAnotherUserIsNotSaved)
{
    cBatch stored = Load(kBase);
    WrittenByAnotherUser(kBase);
    EXPECT_FALSE(save_.StillAsLoaded(*stored.Recipient));
    EXPECT_EQ(prompter_.texts().last(),
        cTWK::ChangedByOtherMessage(QStringLiteral("OTHER"), QStringLiteral("2013-01-15 10:30:00")));

    // With the row gone the check still fails, but with the message for a removed record instead
    // of a changed one.
    ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Recipient\""), {}}));
    EXPECT_FALSE(save_.StillAsLoaded(*stored.Recipient));
    EXPECT_EQ(prompter_.texts().last(), cTWK::RemovedByOtherMessage());
}

// Which changes make a correction two steps: the TIN, a name or any part of the address.
TEST(RecipientSaveDecision, CorrectionTypeFollowsTheRecipientsIdentity)
{
    cRecipient filed;
    filed.TaxID = QStringLiteral("123456789");
    filed.Name1 = QStringLiteral("Harbor Supply");
    filed.Address1 = QStringLiteral("1 Pier Rd");
    filed.City = QStringLiteral("Salem");
    filed.State = QStringLiteral("MA");
    filed.ZipCode = QStringLiteral("01970");
    filed.AccountNum = QStringLiteral("A-1");
    // Pointers to members let one loop alter a single field at a time. A change of AccountNum or
    // ForeignCountry alone stays a one-step correction.
    const struct
    {
        QString cRecipient::*field;
        CorrectionSteps type;
    } cases[] = {{&cRecipient::TaxID, CorrectionSteps::Two}, {&cRecipient::Name1, CorrectionSteps::Two},
        {&cRecipient::Name2, CorrectionSteps::Two}, {&cRecipient::Address1, CorrectionSteps::Two},
        {&cRecipient::City, CorrectionSteps::Two}, {&cRecipient::State, CorrectionSteps::Two},
        {&cRecipient::ZipCode, CorrectionSteps::Two}, {&cRecipient::AccountNum, CorrectionSteps::One},
        {&cRecipient::ForeignCountry, CorrectionSteps::One}};
    EXPECT_EQ(RecipientSave::CorrectionType(filed, filed), CorrectionSteps::One);
    for (const auto& c : cases) {
        cRecipient edited = filed;
        // Appending works for fields left empty too, such as Name2, so each case really differs
        // from the filed record.
        edited.*c.field += QStringLiteral("X");
        EXPECT_EQ(RecipientSave::CorrectionType(filed, edited), c.type) << (edited.*c.field).toStdString();
    }
    // Only the exact marks G and C denote a copy; B-G and B-GC belong to the corrected base
    // record, and case matters.
    for (const char* mark : {"G", "C"})
        EXPECT_TRUE(RecipientSave::IsCorrectionCopy(QString::fromLatin1(mark)));
    for (const char* mark : {"", "B-G", "B-GC", "g"})
        EXPECT_FALSE(RecipientSave::IsCorrectionCopy(QString::fromLatin1(mark)));
}

TEST_P(RecipientSaves, CorrectionIsOneStepForAmountsAndTwoForANewName)
{
    cBatch stored = Load(kBase);
    cBatch edited = Edited(stored, QStringLiteral("1600.00"));
    ASSERT_TRUE(save_.Correct(stored, edited, false)) << Said().toStdString();
    // One step: the base takes the new amount and the mark B-G, the G copy reports the same
    // figures, and no C copy is made.
    EXPECT_EQ(Row(kBase), QStringLiteral("B-G|O'Brien & Sons|1600.00"));
    EXPECT_EQ(Row(kG), QStringLiteral("G|O'Brien & Sons|1600.00"));
    EXPECT_EQ(Row(kC), QString());

    // Loaded again because the first correction changed the row, so the earlier stored no longer
    // matches it.
    stored = Load(kBase);
    edited = Edited(stored, QStringLiteral("1700.00"), QStringLiteral("Sons of O'Brien"));
    ASSERT_TRUE(save_.Correct(stored, edited, false)) << Said().toStdString();
    // A new name takes two steps. The G copy, at 1600.00 a moment ago, now cancels the old payee
    // with 0.00, and the C copy reports the new name with 1700.00.
    EXPECT_EQ(Row(kBase), QStringLiteral("B-GC|Sons of O'Brien|1700.00"));
    EXPECT_EQ(Row(kG), QStringLiteral("G|O'Brien & Sons|0.00")); // the filed payee, reported as zero
    EXPECT_EQ(Row(kC), QStringLiteral("C|Sons of O'Brien|1700.00"));
}

TEST_P(RecipientSaves, ZeroAsCorrectionReportsEveryAmountAsZero)
{
    cBatch stored = Load(kBase);
    cBatch edited = Edited(stored, QStringLiteral("1600.00"));
    // The last argument asks for zero and overrides the 1600.00 entered, in the base as well as in
    // the copy.
    ASSERT_TRUE(save_.Correct(stored, edited, true)) << Said().toStdString();
    EXPECT_EQ(Row(kBase), QStringLiteral("B-G|O'Brien & Sons|0.00"));
    EXPECT_EQ(Row(kG), QStringLiteral("G|O'Brien & Sons|0.00"));
}

TEST_P(RecipientSaves, AnEditedCopyAndItsCorrectedRecordChangeTogetherOrNotAtAll)
{
    cBatch filed = Load(kBase);
    cBatch corrected = Edited(filed, QStringLiteral("1600.00"));
    ASSERT_TRUE(save_.Correct(filed, corrected, false)) << Said().toStdString();

    cBatch copy = Load(kG);
    cBatch edited = Edited(copy, QStringLiteral("1650.00"));
    // Saving the G copy carries the new amount over to the base record, whose mark stays B-G.
    ASSERT_TRUE(save_.Update(copy, edited)) << Said().toStdString();
    EXPECT_EQ(Row(kBase), QStringLiteral("B-G|O'Brien & Sons|1650.00"));
    EXPECT_EQ(Row(kG), QStringLiteral("G|O'Brien & Sons|1650.00"));

    // The corrected record is written first; the copy's own write then finds it changed meanwhile.
    copy = Load(kG);
    // Has to come after the load, so that copy holds an outdated ChangeCount.
    WrittenByAnotherUser(kG);
    edited = Edited(copy, QStringLiteral("1800.00"));
    EXPECT_FALSE(save_.Update(copy, edited));
    // The base write must be undone along with the copy's; without a common transaction this would
    // already read 1800.00.
    EXPECT_EQ(Row(kBase), QStringLiteral("B-G|O'Brien & Sons|1650.00"));
    EXPECT_EQ(Row(kG), QStringLiteral("G|O'Brien & Sons|1650.00"));
    EXPECT_TRUE(Said().contains(QStringLiteral("made changes to this recipient"))) << Said().toStdString();
}

// A server that refuses the work only when it is committed (a deferred check): the save says so
// and the stored recipient is as it was.
TEST_P(RecipientSaves, AnEditRefusedAtItsCommitIsToldAndChangesNothing)
{
    if (GetParam() != DbEngine::PostgreSQL)
        GTEST_SKIP() << "a check deferred to the commit is a server's";
    ASSERT_TRUE(db().exec({QStringLiteral("CREATE FUNCTION refuse_at_commit() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$ BEGIN RAISE EXCEPTION 'refused at commit'; END $$"),
        {}}));
    // Being initially deferred, the trigger lets the UPDATE itself succeed and raises its error at
    // COMMIT.
    ASSERT_TRUE(
        db().exec({QStringLiteral("CREATE CONSTRAINT TRIGGER refuse_at_commit AFTER UPDATE ON \"Recipient\" "
                                  "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_at_commit()"),
            {}}));
    const QString before = Row(kBase);
    cBatch stored = Load(kBase);
    cBatch edited = Edited(stored, QStringLiteral("1550.00"), QStringLiteral("Refused Name"));
    // Every statement before the commit went through, so this result is false only if the outcome
    // of the commit is checked too.
    EXPECT_FALSE(save_.Update(stored, edited));
    EXPECT_TRUE(
        Said().contains(QStringLiteral("Database Error: ")) && Said().contains(QStringLiteral("refused at commit")))
        << Said().toStdString();
    EXPECT_EQ(Row(kBase), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, RecipientSaves, TestEngines(), TestEngineName);

} // namespace
