/*
 * Writes one fully filled recipient through cTWK, reads it back and compares the two, once for
 * each pairing of a test engine with a catalogued form. The cases come from the engine list and
 * the form catalogue, so a form added to the catalogue is tested with no change here. Whole
 * records are compared as XML first, then field by field, which names the key that differs and
 * covers what the XML leaves out.
 */
#include "DataFixture.h"
#include "forms/FormCatalogue.h"

namespace {

struct FormCase
{
    DbEngine engine;
    QString formID;
};

// googletest finds this overload by argument-dependent lookup and names the form in its messages
// instead of dumping the struct's bytes.
void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.formID.toStdString();
}

class FormRoundTrip : public ::testing::TestWithParam<FormCase>
{
};

std::vector<FormCase> AllCases()
{
    std::vector<FormCase> cases;
    for (DbEngine engine : TestEngineList())
        for (const FormEntry& form : FormCatalogue::kForms)
            cases.push_back({engine, FormCatalogue::toQString(form.formId)});
    return cases;
}

// Every field of a recipient of each form, with a value of its own, comes back from the database
// as it was written.
TEST_P(FormRoundTrip, EveryFieldComesBackEqual)
{
    const FormCase& c = GetParam();
    TestPrompter prompter;
    TestDatabase tdb(c.engine);
    cTWK& twk = cTWK::Instance();
    twk.SetConnection(tdb.connection());

    cCompany acme;
    acme.CompanyID = QStringLiteral("ACME");
    ASSERT_TRUE(twk.Insert(acme, RecordKind::Company, false));

    cBatch b;
    b.CompanyID = QStringLiteral("ACME");
    b.FormID = c.formID;
    b.BatchID = c.formID + QStringLiteral("_Base");
    b.BatchName = QStringLiteral("batch name");
    b.Description = QStringLiteral("batch description");
    b.WhoStamp = QStringLiteral("W1");
    b.DateStamp = QStringLiteral("2013-01-01 01:01:01");
    cRecipient& r = b.StartRecipient(5);
    // The counter gives each column a different value, from r1 in TaxID to r18 in SysValidated, so
    // two columns swapped on the way in or out show up as a difference.
    int n = 0;
    for (QString* f : {&r.TaxID, &r.TINType, &r.AccountNum, &r.OfficeCode, &r.ForeignCountry, &r.Name1, &r.Name2,
             &r.Address1, &r.City, &r.State, &r.ZipCode, &r.CorrectedReturn, &r.BTINStatus, &r.BTINResult,
             &r.MailingStatus, &r.PrintingStatus, &r.EFileStatus, &r.SysValidated})
        *f = QStringLiteral("r%1").arg(++n);
    r.WhoStamp = QStringLiteral("W2");
    r.DateStamp = QStringLiteral("2013-01-02 02:02:02");

    r.IRSForm = cIRSForm::Create(QStringView(c.formID));
    ASSERT_TRUE(r.IRSForm);
    const FormEntry& entry = r.IRSForm->Form();
    for (std::size_t i = 0; i < entry.fields.size(); ++i) {
        // Amount fields get a number and the rest get text: at index 3 that is 103.25, or for form
        // 1099MISC the text f3 & '1099MISC'. The ampersand and quotes would expose missing
        // escaping in XML or SQL.
        const QString value = entry.fields[i].amount ? QStringLiteral("%1.25").arg(100 + i)
                                                     : QStringLiteral("f%1 & '%2'").arg(i).arg(c.formID);
        ASSERT_TRUE(r.IRSForm->SetField(QStringView(FormCatalogue::toQString(entry.fields[i].key)), value));
    }
    r.IRSForm->WhoStamp = QStringLiteral("W3");
    r.IRSForm->DateStamp = QStringLiteral("2013-01-03 03:03:03");
    for (int i = 0; i < cMiscInfo::kLines; ++i) {
        // Starting at day 10 keeps the day at two digits.
        r.MiscInfo.Date[i] = QStringLiteral("01/%1/2012").arg(i + 10);
        r.MiscInfo.Data[i] = QStringLiteral("misc %1").arg(i);
        r.MiscInfo.Amt[i] = QStringLiteral("%1.50").arg(i);
    }
    r.BarCode.Image = QByteArray("bars") + c.formID.toLatin1();
    ASSERT_TRUE(twk.Insert(b, RecordKind::Recipient, false)) << prompter.said.join('\n').toStdString();

    const std::optional<cBatch> loaded = twk.GetRecipientItem(b.CompanyID, b.FormID, b.BatchID, 5);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetXML(), b.GetXML());
    const cRecipient& l = *loaded->Recipient;
    ASSERT_TRUE(l.IRSForm);
    // Every recipient column (XML writes them all but Encrypted), the form and the parts.
    EXPECT_EQ(l.GetXML(true), r.GetXML(true));
    for (const QString& key : r.IRSForm->FieldKeys())
        EXPECT_EQ(l.IRSForm->Field(QStringView(key)), r.IRSForm->Field(QStringView(key))) << key.toStdString();
    for (const QString& key : {QStringLiteral("CompanyID"), QStringLiteral("FormID"), QStringLiteral("BatchID"),
             QStringLiteral("Seq"), QStringLiteral("WhoStamp"), QStringLiteral("DateStamp")})
        EXPECT_EQ(l.IRSForm->Field(QStringView(key)), r.IRSForm->Field(QStringView(key))) << key.toStdString();
    EXPECT_EQ(l.MiscInfo.GetXML(), r.MiscInfo.GetXML());
    EXPECT_EQ(l.BarCode.Image, r.BarCode.Image);
    // Never set by this test, and absent from the XML compared above, so it needs its own check.
    EXPECT_EQ(l.Encrypted, QStringLiteral("N"));
    // Comes before tdb, a local of this test, is destroyed, because the shared cTWK was given its
    // connection.
    cTWK::Release();
}

INSTANTIATE_TEST_SUITE_P(
    AllForms, FormRoundTrip, ::testing::ValuesIn(AllCases()), [](const ::testing::TestParamInfo<FormCase>& info) {
        // Test names must be unique within a suite; the form ID tells apart the cases that share
        // an engine.
        return TestEngineName({info.param.engine, info.index}) + "_" + info.param.formID.toStdString();
    });

} // namespace
