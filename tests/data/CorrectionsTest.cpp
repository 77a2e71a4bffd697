#include "FiledRecipientFixture.h"

namespace {

class Corrections : public FiledRecipientTest
{
protected:
    // CorrectedReturn|PrintingStatus|SysValidated|EFileStatus|Rents of the row, or "" when missing.
    QString Row(const QString& batchID)
    {
        const cBatch b = Load(batchID);
        if (b.Recipient->CompanyID.isEmpty())
            return {};
        const cRecipient& r = *b.Recipient;
        return QStringList {r.CorrectedReturn, r.PrintingStatus, r.SysValidated, r.EFileStatus,
            r.IRSForm->Field(u"Rents").value_or(QStringLiteral("?"))}
            .join(u'|');
    }
};

TEST_P(Corrections, OneStepThenTwoStepGiveTheRowsOfTheTable)
{
    cBatch cur = Load(kBase);
    cBatch nw = Corrected(cur, QStringLiteral("1600.00"), QStringLiteral("2013-02-01 09:00:00"));
    ASSERT_TRUE(twk().CreateCorrection(CorrectionSteps::One, cur, nw, false))
        << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Row(kBase), QStringLiteral("B-G|I|Y|P|1600.00"));
    EXPECT_EQ(Row(kG), QStringLiteral("G|P|N|P|1600.00"));
    EXPECT_EQ(Row(kC), QString());
    EXPECT_EQ(Load(kG).BatchName, QStringLiteral("1099MISC Correction G Batch"));
    EXPECT_EQ(Load(kG).Recipient->BarCode.Image, cur.Recipient->BarCode.Image);

    cur = Load(kBase);
    nw = Corrected(cur, QStringLiteral("1700.00"), QStringLiteral("2013-02-02 09:00:00"));
    ASSERT_TRUE(twk().CreateCorrection(CorrectionSteps::Two, cur, nw, false))
        << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Row(kBase), QStringLiteral("B-GC|I|Y|P|1700.00"));
    EXPECT_EQ(Row(kG), QStringLiteral("G|I|Y|P|0.00")); // the data as stored before, amounts cleared
    EXPECT_EQ(Row(kC), QStringLiteral("C|P|N|P|1700.00"));
    EXPECT_EQ(Count(QStringLiteral("Recipient")), 3);
    EXPECT_EQ(Count(QStringLiteral("1099MISCDetail")), 3);
    EXPECT_EQ(Count(QStringLiteral("RecipientBarcode")), 3);
    EXPECT_EQ(Count(QStringLiteral("MiscInfo")), 3);

    ASSERT_TRUE(twk().DeleteCorrection(Load(kBase)));
    for (const char* table : {"Recipient", "1099MISCDetail", "RecipientBarcode", "MiscInfo"})
        EXPECT_EQ(Count(QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(Count(QStringLiteral("Batch")), 3);
}

TEST_P(Corrections, FailedCorrectionLeavesNothingBehind)
{
    cBatch cur = Load(kBase);
    cBatch nw = Corrected(cur, QStringLiteral("1600.00"), QStringLiteral("2013-02-01 09:00:00"));
    ASSERT_TRUE(db().exec({QStringLiteral("DROP TABLE \"MiscInfo\""), {}}));
    EXPECT_FALSE(twk().CreateCorrection(CorrectionSteps::Two, cur, nw, false));
    EXPECT_EQ(Count(QStringLiteral("Recipient")), 1);
    EXPECT_EQ(Count(QStringLiteral("Batch")), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT \"CorrectedReturn\" FROM \"Recipient\"")).toString(), QString());
}

TEST_P(Corrections, EditOfACopyIsCarriedBackToTheRecipient)
{
    cBatch cur = Load(kBase);
    cBatch nw = Corrected(cur, QStringLiteral("1600.00"), QStringLiteral("2013-02-01 09:00:00"));
    ASSERT_TRUE(twk().CreateCorrection(CorrectionSteps::One, cur, nw, false));
    cBatch copy = Corrected(Load(kG), QStringLiteral("1650.00"), QStringLiteral("2013-02-03 09:00:00"));
    copy.Recipient->City = QStringLiteral("Shelbyville");
    ASSERT_TRUE(twk().UpdateOriginalFromCorrection(copy)) << prompter_.said.join('\n').toStdString();
    const cBatch base = Load(kBase);
    EXPECT_EQ(Row(kBase), QStringLiteral("B-G|I|Y|P|1650.00"));
    EXPECT_EQ(base.Recipient->City, QStringLiteral("Shelbyville"));
    EXPECT_EQ(base.BatchID, kBase);
}

TEST_P(Corrections, AnotherUsersAmountEditIsReportedAndNotOverwritten)
{
    const cBatch mine = Load(kBase);

    // A second user on another connection changes only an amount.
    auto ownConnection = database().connection();
    twk().SetConnection(database().openAnother());
    cBatch theirs = Load(kBase);
    cBatch theirEdit = Corrected(theirs, QStringLiteral("999.00"), QStringLiteral("2013-02-11 10:15:00"));
    theirEdit.Recipient->WhoStamp = QStringLiteral("OPERATOR2");
    ASSERT_TRUE(twk().CompareAndUpdate(theirs, theirEdit, RecordKind::Recipient, false));
    twk().SetConnection(ownConnection);

    EXPECT_EQ(twk().CheckSimChange(*mine.Recipient),
        cTWK::LastWrite({QStringLiteral("OPERATOR2"), QStringLiteral("2013-02-11 10:15:00")}));
    EXPECT_TRUE(twk().FormExists(*mine.Recipient));

    cBatch myEdit = Corrected(mine, QStringLiteral("123.00"), QStringLiteral("2013-02-11 10:20:00"));
    cBatch stale = mine.Clone();
    EXPECT_FALSE(twk().CompareAndUpdate(stale, myEdit, RecordKind::Recipient, false));
    EXPECT_EQ(prompter_.texts().last(),
        cTWK::ChangedByOtherMessage(QStringLiteral("OPERATOR2"), QStringLiteral("2013-02-11 10:15:00")));
    EXPECT_EQ(Row(kBase), QStringLiteral("|P|N|S|999.00"));

    // Removed meanwhile: the removal message.
    ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Recipient\""), {}}));
    EXPECT_FALSE(twk().FormExists(*mine.Recipient));
    EXPECT_FALSE(twk().CompareAndUpdate(stale, myEdit, RecordKind::Recipient, false));
    EXPECT_EQ(prompter_.texts().last(), cTWK::RemovedByOtherMessage());
}

TEST(RecipVar, BatchIdsNamesAndDescriptions)
{
    EXPECT_EQ(cTWK::GetRecipVar(QStringLiteral("1099B"), QStringLiteral("BatchID")), QStringLiteral("1099B_Base"));
    EXPECT_EQ(cTWK::GetRecipVar(QStringLiteral("1099B"), QStringLiteral("batchid")), QString());
    EXPECT_EQ(cTWK::GetRecipVar(QStringLiteral("1099MISC"), QStringLiteral("BatchDescription")),
        QStringLiteral("1099MISC, batch for containing payees."));
    EXPECT_EQ(cTWK::GetRecipVar(QStringLiteral("W2G"), QStringLiteral("BatchNameCorrC")),
        QStringLiteral("W2G Correction C Batch"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Corrections, TestEngines(), TestEngineName);

} // namespace
