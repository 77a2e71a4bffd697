#include "forms/FormCatalogue.h"

#include "forms/FormFieldNames.h"
#include "forms/cIRSForm.h"
#include "forms/cIRSFormOf.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// What each form is called. How many fields, amounts, import entries and XML lines it has is
// counted from the catalogue, so that a new column changes one table.
struct FormFacts
{
    const char* formId;
    const char* caption;
};

const FormFacts kFacts[] = {
    {"1042S", "1042-S"},
    {"1097BTC", "1097-BTC"},
    {"1098", "1098"},
    {"1098C", "1098-C"},
    {"1098E", "1098-E"},
    {"1098T", "1098-T"},
    {"1099A", "1099-A"},
    {"1099B", "1099-B"},
    {"1099C", "1099-C"},
    {"1099CAP", "1099-CAP"},
    {"1099DIV", "1099-DIV"},
    {"1099G", "1099-G"},
    {"1099H", "1099-H"},
    {"1099INT", "1099-INT"},
    {"1099K", "1099-K"},
    {"1099LTC", "1099-LTC"},
    {"1099MISC", "1099-MISC"},
    {"1099OID", "1099-OID"},
    {"1099PATR", "1099-PATR"},
    {"1099Q", "1099-Q"},
    {"1099R", "1099-R"},
    {"1099S", "1099-S"},
    {"1099SA", "1099-SA"},
    {"5498", "5498"},
    {"5498ESA", "5498-ESA"},
    {"5498SA", "5498-SA"},
    {"W2G", "W-2G"},
    {"3921", "3921"},
    {"3922", "3922"},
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

    // The amount routines reach the catalogue's amount set, and nothing else.
    cIRSForm record = filledRecord(*form);
    ASSERT_EQ(record.FieldKeys().size(), qsizetype(form->fields.size()));
    ASSERT_TRUE(record.ClearAmtFields());
    for (const FormField& field : form->fields)
        EXPECT_EQ(record.Field(FormCatalogue::toQString(field.key)) == u"0.00", field.amount) << field.key;

    // The import list: the labelled fields in the form's import order, each as "key|label".
    record = filledRecord(*form);
    QStringList expected;
    for (std::size_t n = 0; n < form->importCount(); ++n) {
        const FormField& field = form->fields[std::size_t(form->importIndex(n))];
        expected << FormCatalogue::toQString(field.key) + u'|' + FormCatalogue::toQString(field.importLabel);
    }
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(record.GetImportFieldNames().split(QStringLiteral("//")), expected);

    // The XML: the keys, every field not left out, the stamps; one line each.
    const std::optional<QString> xml = record.GetXML();
    ASSERT_TRUE(xml);
    EXPECT_TRUE(xml->startsWith(QStringLiteral("<CompanyID>C1</CompanyID>\r\n")));
    EXPECT_TRUE(xml->endsWith(QStringLiteral("<DateStamp>01/15/2013 09:30:00</DateStamp>\r\n")));
    const auto written = std::count_if(form->fields.begin(), form->fields.end(),
        [](const FormField& field) { return field.xml != XmlTreatment::Omitted; });
    EXPECT_EQ(xml->count(QStringLiteral("\r\n")), written + 6);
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

// FormFieldNames.h names every field of every form, under its own key, in the namespace of its form.
// The build holds each name to an existing field; this holds the file to the catalogue, naming the
// line that is missing or wrong.
TEST(FormCatalogue, TypedNamesNameEveryField)
{
    QFile file(QStringLiteral(TARNWICK_SOURCE_ROOT "/src/forms/FormFieldNames.h"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression space(
        QStringLiteral(
            R"re(namespace f(\w+) \{\s*inline constexpr std::string_view kForm = "(\w+)";(.*?)\} // namespace f\1)re"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression name(QStringLiteral(R"re(inline constexpr FieldRef (\w+)\{kForm, "(\w+)"\};)re"));
    QMap<QString, QStringList> named;
    QStringList wrong;
    for (const QRegularExpressionMatch& s : space.globalMatch(text)) {
        if (s.captured(1) != s.captured(2))
            wrong << QStringLiteral("namespace f%1 names the form %2").arg(s.captured(1), s.captured(2));
        for (const QRegularExpressionMatch& n : name.globalMatch(s.captured(3))) {
            if (n.captured(1) != n.captured(2))
                wrong << QStringLiteral("f%1::%2 names the field %3").arg(s.captured(1), n.captured(1), n.captured(2));
            named[s.captured(2)] << n.captured(2);
        }
    }
    QStringList missing;
    for (const FormEntry& form : FormCatalogue::kForms) {
        const QString id = FormCatalogue::toQString(form.formId);
        if (!named.contains(id))
            missing << QStringLiteral("namespace f%1 (with kForm \"%1\")").arg(id);
        for (const FormField& f : form.fields)
            if (named.contains(id) && !named.value(id).contains(FormCatalogue::toQString(f.key)))
                missing << QStringLiteral("inline constexpr FieldRef %2{kForm, \"%2\"}; in namespace f%1")
                               .arg(id, FormCatalogue::toQString(f.key));
    }
    EXPECT_EQ(missing.join(u'\n').toStdString(), "") << "src/forms/FormFieldNames.h lacks these lines";
    EXPECT_EQ(wrong.join(u'\n').toStdString(), "");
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
static_assert(std::string_view(FormCatalogue::unknownField(kStrayCaption).formId) == "1099MISC"
    && std::string_view(FormCatalogue::unknownField(kStrayCaption).key) == "Window");
static_assert(FormCatalogue::unknownField(kSampleCaptions).none());
constexpr BoxCaptionRow kEsaCaptions[] = {
    {"5498ESA", "CoverESAContrib", "1 Coverdell ESA contributions"},
    {"5498ESA", "RolloverContrib", "2 Rollover contributions"},
};
static_assert(NoneRefused<FormCatalogue::uncoveredField(kEsaCaptions, "5498ESA"), "every field has a caption">());
// A table that lacks a field's row names the form's first such field; a FormID of no form is named alone.
static_assert(std::string_view(FormCatalogue::uncoveredField(kSampleCaptions, "W2G").formId) == "W2G"
    && std::string_view(FormCatalogue::uncoveredField(kSampleCaptions, "W2G").key) == "GrossWinnings");
static_assert(std::string_view(FormCatalogue::uncoveredField(kEsaCaptions, "5498-ESA").formId) == "5498-ESA"
    && std::string_view(FormCatalogue::uncoveredField(kEsaCaptions, "5498-ESA").key).empty());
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
