#include "reports/FormQuery.h"

#include "PrintFixture.h"
#include "reports/PrintableForms.h"

#include <QSqlRecord>

namespace {

using FormRows = PrintTest;
using T = FormQuery::RecipientType;
using C = FormQuery::RecipientCriteria;

// ACME's 1099-MISC recipients, one for each status a selection tells apart:
//  1 not validated, never printed      2 validated, not printed      3 validated, printed
//  4 never to be printed ("I")         5 foreign, validated          6 one-stage correction "G"
//  7 two-stage corrected row "C"       8 "G" of a two-stage correction (never printed)
// with the base rows the corrections left behind in the batch "1099MISC_Old", which the copies
// record as their originals.
class FormSelection : public FormRows
{
protected:
    void SetUp() override
    {
        FormRows::SetUp();
        for (int seq = 1; seq <= 8; ++seq)
            Store(QStringLiteral("ACME"), QStringLiteral("1099MISC"), seq);
        for (int seq : {2, 3, 5, 6, 7, 8})
            Set(seq, QStringLiteral("SysValidated"), QStringLiteral("Y"));
        Set(3, QStringLiteral("PrintingStatus"), QStringLiteral("Y"));
        Set(4, QStringLiteral("PrintingStatus"), QStringLiteral("I"));
        Set(5, QStringLiteral("ForeignCountry"), QStringLiteral("Y"));
        Set(6, QStringLiteral("CorrectedReturn"), QStringLiteral("G"));
        Set(7, QStringLiteral("CorrectedReturn"), QStringLiteral("C"));
        Set(8, QStringLiteral("CorrectedReturn"), QStringLiteral("G"));
        const std::pair<int, const char*> bases[] = {{6, "B-G"}, {7, "B-GC"}, {8, "B-GC"}};
        for (const auto& [seq, base] : bases) {
            Store(QStringLiteral("ACME"), QStringLiteral("1099MISC"), seq, [&](cBatch& b) {
                b.BatchID = b.Recipient->BatchID = QStringLiteral("1099MISC_Old");
                b.Recipient->CorrectedReturn = QLatin1String(base);
            });
            Set(seq, QStringLiteral("OriginalBatchID"), QStringLiteral("1099MISC_Old"));
            Set(seq, QStringLiteral("OriginalSeq"), seq);
        }
        // Another company's recipient and another form never show.
        cCompany other = Company(QStringLiteral("O'Hare"));
        ASSERT_TRUE(twk().Insert(other, RecordKind::Company, false));
        Store(QStringLiteral("O'Hare"), QStringLiteral("1099MISC"), 1);
        Store(QStringLiteral("ACME"), QStringLiteral("1099INT"), 1);
    }

    QList<int> Selected(T type, std::optional<C> criteria, int limit = 0)
    {
        const auto st
            = FormQuery::Rows(db(), {QStringLiteral("ACME"), QStringLiteral("1099MISC"), type, criteria}, limit);
        return st ? Seqs(*st) : QList<int> {-2};
    }
};

TEST_P(FormSelection, OptionsSelectTheirRecipientsInSeqOrder)
{
    struct Case
    {
        T type;
        std::optional<C> criteria;
        QList<int> seqs;
    } cases[] = {
        {T::Uncorrected, C::All, {1, 2, 3, 5}},
        {T::Uncorrected, C::Pending, {2, 5}},
        {T::Uncorrected, C::Printed, {3}},
        {T::Uncorrected, C::Foreign, {5}},
        {T::Uncorrected, std::nullopt, {1, 2, 3, 4, 5}},
        {T::Corrected, C::All, {6, 7}},
        {T::MultiStageCorrected, C::Pending, {6, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Selected(c.type, c.criteria), c.seqs) << int(c.type) << " " << (c.criteria ? int(*c.criteria) : -1);
    EXPECT_EQ(Selected(T::Uncorrected, C::All, 2), QList<int>({1, 2})) << "a preview takes the first rows";
}

TEST_P(FormSelection, RowCarriesEveryTableSharedNamesQualified)
{
    ASSERT_TRUE(
        db().exec({QStringLiteral("UPDATE \"1099MISCDetail\" SET \"Rents\" = '1,250.00' WHERE \"Seq\" = 2"), {}}));
    const auto st
        = FormQuery::Rows(db(), {QStringLiteral("ACME"), QStringLiteral("1099MISC"), T::Uncorrected, C::Pending}, 0);
    ASSERT_TRUE(st);
    auto q = db().select(*st);
    ASSERT_TRUE(q && q->next());
    const QSqlRecord r = q->record();
    auto text = [&](const char* name) {
        EXPECT_GE(r.indexOf(QLatin1String(name)), 0) << name;
        return q->value(QLatin1String(name)).toString();
    };
    EXPECT_EQ(text("D.Name1"), "Recipient 2");
    EXPECT_EQ(text("A.Name1"), "ACME Payer");
    EXPECT_EQ(text("D.CompanyID"), "ACME");
    EXPECT_EQ(text("D.BatchID"), "1099MISC_Base");
    EXPECT_EQ(text("D.Seq"), "2");
    EXPECT_EQ(text("F.Seq"), "2");
    EXPECT_EQ(text("Rents"), "1,250.00");
    EXPECT_EQ(text("SysValidated"), "Y");
    EXPECT_EQ(text("G.WhoStamp"), "TESTER");
    EXPECT_GE(r.indexOf(QStringLiteral("LogoImage")), 0);
    EXPECT_GE(r.indexOf(QStringLiteral("Image")), 0);
    EXPECT_FALSE(q->value(QStringLiteral("Image")).toByteArray().isEmpty()) << "the postal barcode picture";
    EXPECT_LT(r.indexOf(QStringLiteral("Name1")), 0) << "a shared name never comes bare";
    for (int i = 0; i < r.count(); ++i)
        EXPECT_EQ(r.indexOf(r.fieldName(i)), i) << "one column per name: " << r.fieldName(i).toStdString();
}

TEST_P(FormSelection, ValuesAreBoundAndAFormOutsideTheCatalogueIsRefused)
{
    const auto quoted
        = FormQuery::Rows(db(), {QStringLiteral("O'Hare"), QStringLiteral("1099MISC"), T::Uncorrected, C::All}, 0);
    ASSERT_TRUE(quoted);
    EXPECT_EQ(Seqs(*quoted), QList<int>({1}));
    DbError error;
    EXPECT_FALSE(FormQuery::Rows(
        db(), {QStringLiteral("ACME"), QStringLiteral("1099MISC\" x"), T::Uncorrected, C::All}, 0, &error));
    EXPECT_FALSE(error.text.isEmpty());
    // The recipients screen's one row, by its whole key.
    const auto one = FormQuery::Recipient(
        db(), {QStringLiteral("ACME"), QStringLiteral("1099MISC"), QStringLiteral("1099MISC_Old"), 7});
    ASSERT_TRUE(one);
    auto q = db().select(*one);
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(QStringLiteral("CorrectedReturn")).toString(), "B-GC");
    EXPECT_FALSE(q->next());
}

TEST_P(FormSelection, PendingCountsPerForm)
{
    const auto forms = PrintableForm::List(db(), QStringLiteral("ACME"));
    ASSERT_TRUE(forms);
    ASSERT_EQ(forms->size(), 2);
    EXPECT_EQ(forms->at(0).FormID, "1099INT");
    EXPECT_EQ(forms->at(0).Summary(),
        "Pending: 1 Recipients - 0 corrections(0 single stage, 0 multi stage), 1 are not corrections.");
    // 1, 2 and 5 pending uncorrected (3 printed, 4 never); 6 single stage; 7 multi stage; the
    // base rows and the "G" of a two-stage correction count nowhere.
    EXPECT_EQ(forms->at(1).FormID, "1099MISC");
    EXPECT_EQ(forms->at(1).Summary(),
        "Pending: 5 Recipients - 2 corrections(1 single stage, 1 multi stage), 3 are not corrections.");
}

TEST_P(FormRows, PendingCountOfPrintedAndCorrectedRecipients)
{
    for (int seq = 1; seq <= 4; ++seq)
        Store(QStringLiteral("ACME"), QStringLiteral("1099MISC"), seq);
    Set(1, QStringLiteral("PrintingStatus"), QStringLiteral("Y"));
    Set(2, QStringLiteral("PrintingStatus"), QStringLiteral("Y"));
    Set(4, QStringLiteral("CorrectedReturn"), QStringLiteral("G"));
    Store(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 4, [](cBatch& b) {
        b.BatchID = b.Recipient->BatchID = QStringLiteral("1099MISC_Old");
        b.Recipient->CorrectedReturn = QStringLiteral("B-G");
        b.Recipient->PrintingStatus = QStringLiteral("Y");
    });
    Set(4, QStringLiteral("OriginalBatchID"), QStringLiteral("1099MISC_Old"));
    Set(4, QStringLiteral("OriginalSeq"), 4);
    const auto forms = PrintableForm::List(db(), QStringLiteral("ACME"));
    ASSERT_TRUE(forms && forms->size() == 1);
    EXPECT_EQ(forms->at(0).Summary(),
        "Pending: 2 Recipients - 1 corrections(1 single stage, 0 multi stage), 1 are not corrections.");
}

// Originals of two batches at one Seq: Alder (base batch, Seq 1) corrected, Kestrel (a batch a
// document brought, Seq 1) not. A copy is printed and counted beside its own original only: the
// one that records Kestrel is not, though Alder at its Seq is corrected; Alder's copy, at Seq 2
// of the correction batch, is. A copy that records nothing belongs to the base batch's Seq.
TEST_P(FormRows, ACopyIsPrintedBesideItsOwnOriginalOnly)
{
    const auto store
        = [this](const char* batch, int seq, const char* mark, const char* originalBatch, int originalSeq) {
              Store(QStringLiteral("ACME"), QStringLiteral("1099MISC"), seq, [&](cBatch& b) {
                  b.BatchID = b.Recipient->BatchID = QLatin1String(batch);
                  b.Recipient->CorrectedReturn = QLatin1String(mark);
                  b.Recipient->OriginalBatchID = QLatin1String(originalBatch);
                  b.Recipient->OriginalSeq = originalSeq;
              });
          };
    store("1099MISC_Base", 1, "B-G", "", 0);
    store("1099MISC_Extra", 1, "", "", 0);
    store("1099MISC_CorrectionG", 1, "G", "1099MISC_Extra", 1);
    store("1099MISC_CorrectionG", 2, "G", "1099MISC_Base", 1);
    EXPECT_EQ(
        Seqs(*FormQuery::Rows(db(), {QStringLiteral("ACME"), QStringLiteral("1099MISC"), T::Corrected, C::All}, 0)),
        QList<int>({2}));
    auto forms = PrintableForm::List(db(), QStringLiteral("ACME"));
    ASSERT_TRUE(forms && forms->size() == 1);
    EXPECT_EQ(forms->at(0).singleStage, 1);

    // Kestrel corrected, and a copy as stored before copies recorded their originals.
    Set(1, QStringLiteral("CorrectedReturn"), QStringLiteral("B-G"), QStringLiteral("1099MISC_Extra"));
    store("1099MISC_CorrectionG", 3, "G", "", 0);
    store("1099MISC_Base", 3, "B-G", "", 0);
    EXPECT_EQ(
        Seqs(*FormQuery::Rows(db(), {QStringLiteral("ACME"), QStringLiteral("1099MISC"), T::Corrected, C::All}, 0)),
        QList<int>({1, 2, 3}));
    forms = PrintableForm::List(db(), QStringLiteral("ACME"));
    ASSERT_TRUE(forms && forms->size() == 1);
    EXPECT_EQ(forms->at(0).singleStage, 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, FormSelection, TestEngines(), TestEngineName);
INSTANTIATE_TEST_SUITE_P(Engines, FormRows, TestEngines(), TestEngineName);

} // namespace
