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

// Two filed originals at one Seq: ACME's recipient 7 of the base batch (Alder, rents 1500) and
// Kestrel, Seq 7 of a batch a program document brought (rents 1175). Each correction reaches its
// own original and its own copies only.
class SeqClash : public Corrections
{
protected:
    static inline const QString kExtra = QStringLiteral("1099MISC_Extra");

    void SetUp() override
    {
        Corrections::SetUp();
        cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 7);
        b.BatchID = b.Recipient->BatchID = kExtra;
        b.Recipient->KeyParts();
        b.Recipient->TaxID = QStringLiteral("400000011");
        b.Recipient->Name1 = QStringLiteral("Kestrel Supply");
        b.Recipient->IRSForm->SetField(u"Rents", QStringLiteral("1175.00"));
        b.Recipient->EFileStatus = QStringLiteral("S");
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false)) << prompter_.said.join('\n').toStdString();
    }

    cBatch LoadAt(const QString& batchID, int seq)
    {
        std::optional<cBatch> b
            = twk().GetRecipientItem(QStringLiteral("ACME"), QStringLiteral("1099MISC"), batchID, seq);
        EXPECT_TRUE(b);
        return b ? std::move(*b) : cBatch();
    }

    bool Correct(const QString& batchID, CorrectionSteps steps, const char* rents)
    {
        cBatch cur = LoadAt(batchID, 7);
        cBatch nw = Corrected(cur, QLatin1String(rents), QStringLiteral("2013-02-01 09:00:00"));
        return twk().CreateCorrection(steps, cur, nw, false);
    }

    // "batch/Seq name mark rents original" of every row, in batch and Seq order.
    QStringList Rows()
    {
        QStringList out;
        auto q
            = db().select({QStringLiteral("SELECT R.\"BatchID\", R.\"Seq\", R.\"Name1\", R.\"CorrectedReturn\", "
                                          "D.\"Rents\", R.\"OriginalBatchID\", R.\"OriginalSeq\" FROM \"Recipient\" R "
                                          "JOIN \"1099MISCDetail\" D ON D.\"CompanyID\" = R.\"CompanyID\" AND "
                                          "D.\"FormID\" = R.\"FormID\" AND D.\"BatchID\" = R.\"BatchID\" AND "
                                          "D.\"Seq\" = R.\"Seq\" ORDER BY R.\"BatchID\", R.\"Seq\""),
                {}});
        EXPECT_TRUE(q);
        while (q && q->next()) {
            QString row = q->value(0).toString().mid(9) + u'/' + q->value(1).toString() + u' '
                + q->value(2).toString().section(u' ', 0, 0) + u' ' + q->value(3).toString() + u' '
                + q->value(4).toString();
            if (!q->value(5).isNull())
                row += u' ' + q->value(5).toString().mid(9) + u'/' + q->value(6).toString();
            out << row.simplified();
        }
        return out;
    }
};

TEST_P(SeqClash, EachCorrectionReachesItsOwnOriginalAndCopiesOnly)
{
    // Alder, then Kestrel: Alder's copy stays at Seq 7, Kestrel's takes the next Seq.
    ASSERT_TRUE(Correct(kBase, CorrectionSteps::One, "1600.00")) << prompter_.said.join('\n').toStdString();
    ASSERT_TRUE(Correct(kExtra, CorrectionSteps::One, "1200.00")) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Rows(),
        QStringList({"Base/7 O'Brien B-G 1600.00", "CorrectionG/7 O'Brien G 1600.00 Base/7",
            "CorrectionG/8 Kestrel G 1200.00 Extra/7", "Extra/7 Kestrel B-G 1200.00"}));

    // Kestrel again in two steps: its own G copy is replaced, Alder's stays.
    ASSERT_TRUE(Correct(kExtra, CorrectionSteps::Two, "1250.00")) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Rows(),
        QStringList({"Base/7 O'Brien B-G 1600.00", "CorrectionC/7 Kestrel C 1250.00 Extra/7",
            "CorrectionG/7 O'Brien G 1600.00 Base/7", "CorrectionG/8 Kestrel G 0.00 Extra/7",
            "Extra/7 Kestrel B-GC 1250.00"}));

    // An edit of Kestrel's C copy is carried back to Kestrel, not to Alder at the copy's Seq.
    cBatch copy = Corrected(LoadAt(kC, 7), QStringLiteral("1275.00"), QStringLiteral("2013-02-03 09:00:00"));
    ASSERT_TRUE(twk().UpdateOriginalFromCorrection(copy)) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Rows().at(0), "Base/7 O'Brien B-G 1600.00");
    EXPECT_EQ(Rows().at(4), "Extra/7 Kestrel B-GC 1275.00");
    EXPECT_EQ(LoadAt(kExtra, 7).Recipient->Name1, QStringLiteral("Kestrel Supply"));

    // Deleting Kestrel takes its copies only.
    ASSERT_TRUE(twk().DeleteCorrection(LoadAt(kExtra, 7)));
    EXPECT_EQ(Rows(), QStringList({"Base/7 O'Brien B-G 1600.00", "CorrectionG/7 O'Brien G 1600.00 Base/7"}));
    for (const char* table : {"1099MISCDetail", "RecipientBarcode", "MiscInfo"})
        EXPECT_EQ(Count(QString::fromLatin1(table)), 2) << table;
}

TEST_P(SeqClash, ACopyWithoutItsOriginalsKeyBelongsToTheBaseBatchsRow)
{
    // A copy as stored before copies recorded their originals, at Alder's Seq.
    ASSERT_TRUE(Correct(kBase, CorrectionSteps::One, "1600.00"));
    ASSERT_TRUE(
        db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"OriginalBatchID\" = NULL, \"OriginalSeq\" = NULL"), {}}));

    // Kestrel's correction leaves it alone; an edit of it reaches Alder.
    ASSERT_TRUE(Correct(kExtra, CorrectionSteps::One, "1200.00"));
    cBatch copy = Corrected(LoadAt(kG, 7), QStringLiteral("1650.00"), QStringLiteral("2013-02-03 09:00:00"));
    ASSERT_TRUE(twk().UpdateOriginalFromCorrection(copy)) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Rows(),
        QStringList({"Base/7 O'Brien B-G 1650.00", "CorrectionG/7 O'Brien G 1600.00",
            "CorrectionG/8 Kestrel G 1200.00 Extra/7", "Extra/7 Kestrel B-G 1200.00"}));

    // Alder corrected again: its old copy goes, the new one takes the free Seq 7.
    ASSERT_TRUE(Correct(kBase, CorrectionSteps::One, "1700.00"));
    EXPECT_EQ(Rows(),
        QStringList({"Base/7 O'Brien B-G 1700.00", "CorrectionG/7 O'Brien G 1700.00 Base/7",
            "CorrectionG/8 Kestrel G 1200.00 Extra/7", "Extra/7 Kestrel B-G 1200.00"}));
}

// A row a document put in a correction batch without a copy's mark cannot carry a correction of
// its own: Mark Corrected is refused by name, and nothing is written. Nor is it taken for a copy:
// Alder's correction leaves it where it stands, at Alder's Seq, and puts Alder's copy after it.
TEST_P(SeqClash, ARecipientOfACorrectionBatchIsNotCorrectedNorTakenForACopy)
{
    cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 7);
    b.BatchID = b.Recipient->BatchID = kG;
    b.Recipient->KeyParts();
    b.Recipient->Name1 = QStringLiteral("Heron Marine");
    b.Recipient->EFileStatus = QStringLiteral("S");
    ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    const QStringList before = Rows();
    cBatch cur = LoadAt(kG, 7);
    cBatch nw = Corrected(cur, QStringLiteral("10.00"), QStringLiteral("2013-02-01 09:00:00"));
    EXPECT_FALSE(twk().CreateCorrection(CorrectionSteps::One, cur, nw, false));
    EXPECT_EQ(prompter_.texts(), QStringList({cTWK::CorrectionRefusal(*cur.Recipient)}));
    EXPECT_TRUE(prompter_.texts().first().contains("Seq 7 stands in the batch 1099MISC_CorrectionG"));
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(cTWK::CorrectionRefusal(*LoadAt(kExtra, 7).Recipient), QString());

    ASSERT_TRUE(Correct(kBase, CorrectionSteps::One, "1600.00")) << prompter_.said.join('\n').toStdString();
    ASSERT_TRUE(Correct(kBase, CorrectionSteps::One, "1700.00")) << prompter_.said.join('\n').toStdString();
    const QStringList rows = Rows();
    EXPECT_EQ(rows.filter(QStringLiteral("CorrectionG/")),
        before.filter(QStringLiteral("CorrectionG/7")) + QStringList({"CorrectionG/8 O'Brien G 1700.00 Base/7"}));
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
INSTANTIATE_TEST_SUITE_P(Engines, SeqClash, TestEngines(), TestEngineName);

} // namespace
