#include "forms/FormCatalogue.h"

#include "forms/FormFieldNames.h"
#include "forms/cIRSForm.h"
#include "forms/cIRSFormOf.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// What each form gives, written out independently of the catalogue tables.
struct FormFacts
{
    const char* formId;
    const char* caption;
    int bodyFields;
    int amountFields;
    int importEntries;
    const char* firstImportEntry;
    const char* lastImportEntry;
    int xmlLines;
};

const FormFacts kFacts[] = {
    {"1042S", "1042-S", 35, 8, 35, "ProRataBasis|ProRataBasis", "//PayersStateCode|Box 25", 41},
    {"1097BTC", "1097-BTC", 18, 13, 18, "IssuerIsInd|IssuerIsInd", "//Comments|Box 6", 24},
    {"1098", "1098", 4, 3, 4, "MortRecvFromPB|Box 1", "//Box4Info|Box 4", 10},
    {"1098C", "1098-C", 16, 2, 16, "DateOfContribution|Box 1", "//Deduct500orLessInd|Box 7", 22},
    {"1098E", "1098-E", 2, 1, 2, "StudentLoanIRBL|Box 1", "//OrigFeesCapIntInd|Box 2", 8},
    {"1098T", "1098-T", 10, 6, 10, "PayRecQTRE|Box 1", "//RemRefQTREIC|Box 10", 16},
    {"1099A", "1099-A", 5, 2, 5, "DateOfLAcqOrKnowAbnd|Box 1", "//DescriptionOfProperty|Box 6", 11},
    {"1099B", "1099-B", 29, 11, 23, "DateOfSaleOrExchange|Box 1a", "//CUSIPNum|Box General", 31},
    {"1099C", "1099-C", 7, 3, 7, "DateCanceled|Box 1", "//FairMarketValue|Box 7", 13},
    {"1099CAP", "1099-CAP", 5, 1, 5, "DateOfSaleOrExch|Box 1", "//ShareholderInd|Box 6", 11},
    {"1099DIV", "1099-DIV", 21, 16, 19, "TotalOrdDiv|Box 1", "//SecondTINNot|Second TIN Notice", 27},
    {"1099G", "1099-G", 14, 9, 12, "UnempComp|Box 1", "//StateIncTaxWith|Box 11", 20},
    {"1099H", "1099-H", 14, 13, 14, "GrossAmtHIAP|Box 1", "//AmtAdvPayDec|Box 14", 20},
    {"1099INT", "1099-INT", 17, 10, 15, "SpecialDataEnt|Optional Payer's RTN", "//SecondTINNot|Second TIN Notice", 23},
    {"1099K", "1099-K", 18, 13, 18, "TypeOfFilerInd|TypeOfFilerInd", "//DecAmt|Box 5l", 24},
    {"1099LTC", "1099-LTC", 14, 4, 12, "GrossLongTCarBen|Box 1", "//DateCertified|Date certified", 20},
    {"1099MISC", "1099-MISC", 22, 17, 18, "Rents|Box 1", "//SecondTINNot|Second TIN Notice", 28},
    {"1099OID", "1099-OID", 13, 8, 11, "OriginalIssueDiscCur|Box 1", "//SecondTINNot|Second TIN Notice", 19},
    {"1099PATR", "1099-PATR", 14, 12, 11, "PatronageDiv|Box 1", "//SecondTINNot|Second TIN Notice", 20},
    {"1099Q", "1099-Q", 6, 3, 6, "GrossDistribution|Box 1", "//DesigBenefic|Box 6", 12},
    {"1099R", "1099-R", 24, 14, 22, "GrossDistribution|Box 1", "//LocalDistrib|Box 17", 30},
    {"1099S", "1099-S", 7, 4, 5, "DateOfClosing|Box 1", "//BuyerPartRelTaxes|Box 5", 13},
    {"1099SA", "1099-SA", 9, 5, 7, "GrossDistribution|Box 1", "//MediAdvMSAInd|Box 5c", 15},
    {"5498", "5498", 24, 13, 21, "IRAContrib|Box 1", "//RepayCode|Box 14b", 28},
    {"5498ESA", "5498-ESA", 2, 2, 2, "CoverESAContrib|Box 1", "//RolloverContrib|Box 2", 8},
    {"5498SA", "5498-SA", 8, 5, 8, "EmpSelfMSACCurFuCur|Box 1", "//MedicAdvMSAInd|Box 6c", 14},
    {"W2G", "W-2G", 14, 5, 13, "GrossWinnings|Box 1", "//StateIncTaxWith|Box 14", 20},
    {"3921", "3921", 6, 2, 6, "DateGrantOption|Box 1", "//IfOtherThanTransInfo|Box 6", 12},
    {"3922", "3922", 8, 4, 8, "DateOptGrantToTrans|Box 1", "//ExPricePerShareDet|Box 8", 14},
};

void PrintTo(const FormFacts& facts, std::ostream* os)
{
    *os << facts.formId;
}

class FormFactsTest : public ::testing::TestWithParam<FormFacts>
{
};

QString fillValue(const FormField& field, int n)
{
    switch (field.xml) {
    case XmlTreatment::Date:
        return QStringLiteral("1/%1/2012").arg(n % 28 + 1);
    case XmlTreatment::Text:
    case XmlTreatment::Omitted:
        return field.amount ? QStringLiteral("%1.00").arg(n) : QStringLiteral("v%1").arg(n);
    default:
        return QStringLiteral("%1.00").arg(n);
    }
}

// Every field filled with its own value, the key and the stamps set.
cIRSForm filledRecord(const FormEntry& form)
{
    cIRSForm record(form);
    record.CompanyID = QStringLiteral("C1");
    record.FormID = FormCatalogue::toQString(form.formId);
    record.BatchID = record.FormID + QStringLiteral("_Base");
    record.Seq = 7;
    record.WhoStamp = QStringLiteral("DefaultUser");
    record.DateStamp = QStringLiteral("2013-01-15 09:30:00");
    int n = 1;
    for (const FormField& field : form.fields)
        EXPECT_TRUE(record.SetField(FormCatalogue::toQString(field.key), fillValue(field, n++)));
    return record;
}

TEST_P(FormFactsTest, CatalogueAndRecordAgreeWithTheForm)
{
    const FormFacts& facts = GetParam();
    const auto tab = std::find_if(std::begin(kFacts), std::end(kFacts), [&](const FormFacts& f) {
        return std::string_view(f.formId) == facts.formId;
    }) - std::begin(kFacts);
    const FormEntry* form = FormCatalogue::find(QString::fromLatin1(facts.formId));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form, &FormCatalogue::kForms[std::size_t(tab)]) << "tab order";
    EXPECT_EQ(form->caption, facts.caption);
    EXPECT_EQ(form->detailTable, std::string(facts.formId) + "Detail");
    EXPECT_EQ(int(form->fields.size()), facts.bodyFields);
    int amounts = 0;
    for (const FormField& field : form->fields)
        amounts += field.amount ? 1 : 0;
    EXPECT_EQ(amounts, facts.amountFields);

    cIRSForm record = filledRecord(*form);
    const QStringList entries = record.GetImportFieldNames().split(QStringLiteral("//"));
    ASSERT_EQ(entries.size(), facts.importEntries);
    EXPECT_EQ(entries.first(), QString::fromLatin1(facts.firstImportEntry));
    EXPECT_EQ(QStringLiteral("//") + entries.last(), QString::fromLatin1(facts.lastImportEntry));
    for (const QString& entry : entries) {
        ASSERT_EQ(entry.count(u'|'), 1) << entry.toStdString();
        EXPECT_TRUE(record.HasField(entry.section(u'|', 0, 0))) << entry.toStdString();
    }

    const std::optional<QString> xml = record.GetXML();
    ASSERT_TRUE(xml);
    EXPECT_TRUE(xml->startsWith(QStringLiteral("<CompanyID>C1</CompanyID>\r\n")));
    EXPECT_TRUE(xml->endsWith(QStringLiteral("<DateStamp>01/15/2013 09:30:00</DateStamp>\r\n")));
    EXPECT_EQ(xml->count(QStringLiteral("\r\n")), facts.xmlLines);
}

// Distinct values in every field: Insert binds them all in declared order, Clone and get by key
// return them, and Update against a changed clone names exactly the changed columns.
TEST_P(FormFactsTest, EveryFieldTravelsThroughInsertCloneAndUpdate)
{
    const FormEntry& form = *FormCatalogue::find(QString::fromLatin1(GetParam().formId));
    const cIRSForm record = filledRecord(form);
    const QStringList keys = record.FieldKeys();

    const SqlStatement insert = record.Insert();
    ASSERT_EQ(insert.binds.size(), keys.size() + 6);
    EXPECT_EQ(insert.binds.first().toString(), u"C1");
    EXPECT_EQ(insert.binds.at(3).toInt(), 7);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(insert.sql.contains(u'"' + keys.at(i) + u'"'));
        EXPECT_EQ(insert.binds.at(4 + i).toString(), record.Field(keys.at(i)));
    }
    EXPECT_EQ(insert.sql.count(u'?'), insert.binds.size());

    cIRSForm edited = record.Clone();
    for (const QString& key : keys)
        EXPECT_EQ(edited.Field(key), record.Field(key));
    QStringList changed;
    for (qsizetype i = 0; i < keys.size(); i += 2) {
        edited.SetField(keys.at(i), QStringLiteral("new%1").arg(i));
        changed << keys.at(i);
    }
    edited.WhoStamp = QStringLiteral("Editor");
    EXPECT_NE(edited.Field(keys.first()), record.Field(keys.first())) << "the clone shares nothing";

    const SqlStatement update = record.Update(edited);
    QStringList expected;
    for (const QString& key : changed)
        expected << u'"' + key + QStringLiteral("\" = ?");
    expected << QStringLiteral("\"WhoStamp\" = ?") << QStringLiteral("\"DateStamp\" = ?");
    EXPECT_EQ(update.sql,
        QStringLiteral("UPDATE \"%1Detail\" SET ").arg(GetParam().formId) + expected.join(u", ")
            + QStringLiteral(" WHERE \"CompanyID\" = ? AND \"FormID\" = ? AND \"BatchID\" = ? AND \"Seq\" = ?"));
    ASSERT_EQ(update.binds.size(), changed.size() + 6);
    EXPECT_EQ(update.binds.at(changed.size()).toString(), u"Editor");
}

INSTANTIATE_TEST_SUITE_P(AllForms, FormFactsTest, ::testing::ValuesIn(kFacts),
    [](const ::testing::TestParamInfo<FormFacts>& info) { return std::string("F") + info.param.formId; });

TEST(FormCatalogue, FindsOnlyExactFormIds)
{
    EXPECT_EQ(FormCatalogue::kForms.size(), std::size(kFacts));
    EXPECT_NE(FormCatalogue::find(QStringLiteral("1099MISC")), nullptr);
    for (const char* other : {"1099misc", "1099-MISC", " 1099MISC", "1099MISC ", "", "1099"})
        EXPECT_EQ(FormCatalogue::find(QString::fromLatin1(other)), nullptr) << other;
    EXPECT_FALSE(cIRSForm::Create(u"W-2G"));
    ASSERT_TRUE(cIRSForm::Create(u"W2G"));
    EXPECT_EQ(cIRSForm::Create(u"W2G")->Form().caption, "W-2G");
}

TEST(FormCatalogue, TypedNamesReachTheirFields)
{
    static_assert(FormCatalogue::hasField("W2G", "Window"));
    static_assert(!FormCatalogue::hasField("W2G", "Rents"));
    static_assert(f1099MISC::Rents.key == "Rents" && f1099MISC::Rents.formId == "1099MISC");

    cIRSF1099MISC misc;
    misc.SetField(f1099MISC::Rents, QStringLiteral("1200.00"));
    EXPECT_EQ(misc.Field(u"Rents"), QStringLiteral("1200.00"));
    EXPECT_EQ(f1099MISC::Rents.keyText(), u"Rents");

    cIRSFW2G w2g;
    EXPECT_EQ(w2g.Form().formId, "W2G");
    EXPECT_TRUE(w2g.SetField(fW2G::Window.keyText(), QStringLiteral("12")));
    EXPECT_EQ(w2g.Field(fW2G::Window), u"12");
}

// A table another part keeps beside the catalogue is checked against it at compile time.
struct BoxCaptionRow
{
    std::string_view formId;
    std::string_view key;
    std::string_view caption;
};
constexpr BoxCaptionRow kSampleCaptions[] = {{"1099MISC", "Rents", "1 Rents"}, {"W2G", "Window", "10 Window"}};
constexpr BoxCaptionRow kStrayCaption[] = {{"1099MISC", "Window", "10 Window"}};
static_assert(FormCatalogue::allFieldsKnown(kSampleCaptions));
static_assert(!FormCatalogue::allFieldsKnown(kStrayCaption));
constexpr BoxCaptionRow kEsaCaptions[] = {
    {"5498ESA", "CoverESAContrib", "1 Coverdell ESA contributions"},
    {"5498ESA", "RolloverContrib", "2 Rollover contributions"},
};
static_assert(FormCatalogue::coversForm(kEsaCaptions, "5498ESA"));
static_assert(!FormCatalogue::coversForm(kSampleCaptions, "W2G"));
static_assert(FormCatalogue::findRow(kEsaCaptions, "5498ESA", "RolloverContrib") == &kEsaCaptions[1]);
static_assert(!FormCatalogue::findRow(kEsaCaptions, "5498", "RolloverContrib"));

TEST(FormRecord, ReachesKeysStampsAndFieldsByKeyAndRefusesOthers)
{
    cIRSF1098E record;
    EXPECT_EQ(record.Seq, 0);
    EXPECT_EQ(record.Field(u"StudentLoanIRBL"), QString());
    EXPECT_TRUE(record.SetField(u"CompanyID", QStringLiteral("C1")));
    EXPECT_TRUE(record.SetField(u"Seq", QStringLiteral("12")));
    EXPECT_TRUE(record.SetField(u"DateStamp", QStringLiteral("2013-01-15 09:30:00")));
    EXPECT_EQ(record.CompanyID, u"C1");
    EXPECT_EQ(record.Seq, 12);
    EXPECT_EQ(record.Field(u"Seq"), u"12");
    EXPECT_TRUE(record.SetField(u"Seq", QString()));
    EXPECT_EQ(record.Seq, 0);

    const cIRSForm before = record.Clone();
    EXPECT_FALSE(record.SetField(u"Seq", QStringLiteral("seven")));
    EXPECT_FALSE(record.SetField(u"Rents", QStringLiteral("1.00")));
    EXPECT_FALSE(record.SetField(u"studentloanirbl", QStringLiteral("1.00")));
    EXPECT_FALSE(record.Field(u"Rents"));
    EXPECT_FALSE(record.HasField(u"Rents"));
    EXPECT_EQ(record.Insert().binds, before.Insert().binds) << "a refused write changes nothing";
}

} // namespace
