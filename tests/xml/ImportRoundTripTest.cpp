#include "DocumentFixture.h"
#include "app/TransactionScope.h"
#include "forms/FormCatalogue.h"
#include "xml/cImportXML.h"
#include "xml/mXMlGen.h"

#include <QSqlField>
#include <QSqlRecord>

namespace {

// The form fields the importer stores as row stamps; every other date travels as written.
bool StoredAsStamp(std::string_view key)
{
    for (std::string_view k : {"DateCanceled", "DateGrantOption", "DateOptionExercised", "DateOptGrantToTrans",
             "DateOptionExByTrans", "DateLegalTitleTransByTrans"})
        if (k == key)
            return true;
    return false;
}

// Every body field of the form given a value in the form it is stored in, except the fields that
// never travel in a document.
void FillForm(cIRSForm& form, const FormEntry& entry)
{
    for (const FormField& f : entry.fields) {
        QString value;
        if (f.xml == XmlTreatment::Omitted)
            continue;
        if (f.amount || f.xml == XmlTreatment::Amount || f.xml == XmlTreatment::IraGrossDistribution)
            value = QStringLiteral("12.34");
        else if (f.xml == XmlTreatment::Date)
            value = StoredAsStamp(f.key) ? QStringLiteral("2012-01-15 00:00:00") : QStringLiteral("01/15/2012");
        else
            value = QStringLiteral("X");
        form.SetField(QStringView(FormCatalogue::toQString(f.key)), value);
    }
}

class ImportRoundTrip : public DocumentTest
{
protected:
    // The rows of a company in a table, one text per row ("key: column=value ..."), without the
    // columns named in skip, in key order.
    static QStringList Rows(DbConnection& db, const QString& table, const QString& companyID, const QStringList& skip)
    {
        QStringList out;
        auto q = db.select({QStringLiteral("SELECT * FROM \"%1\" WHERE \"CompanyID\" = ?").arg(table), {companyID}});
        EXPECT_TRUE(q) << table.toStdString();
        if (!q)
            return out;
        while (q->next()) {
            const QSqlRecord r = q->record();
            QString row = r.value("FormID").toString() + u'|' + r.value("BatchID").toString() + u'|'
                + r.value("Seq").toString() + u':';
            for (int i = 0; i < r.count(); ++i) {
                if (skip.contains(r.fieldName(i)))
                    continue;
                const QVariant v = r.value(i);
                row += u' ' + r.fieldName(i) + u'='
                    + (v.isNull()                                 ? QStringLiteral("<null>")
                            : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                  : v.toString());
            }
            out << row;
        }
        out.sort();
        return out;
    }
};

TEST_P(ImportRoundTrip, OrderDocumentImportsIntoAnEmptyDatabaseFieldByField)
{
    const QString payer = QStringLiteral("PAYER1");
    AddCompany(Company(payer));
    for (const FormEntry& entry : FormCatalogue::kForms)
        AddRecipient(payer, FormCatalogue::toQString(entry.formId), 1, [&](cBatch& b) {
            b.Recipient->SysValidated = QStringLiteral("Y");
            FillForm(*b.Recipient->IRSForm, entry);
        });
    // A one-step correction; its copy is validated, so both travel.
    std::optional<cBatch> cur = twk().GetRecipientItem(payer, "1099MISC", "1099MISC_Base", 1);
    ASSERT_TRUE(cur);
    cBatch corrected = cur->Clone();
    corrected.Recipient->IRSForm->SetField(u"Rents", QStringLiteral("99.00"));
    corrected.Recipient->BarCode.Image = cur->Recipient->BarCode.Image;
    corrected.Recipient->DateStamp = QStringLiteral("2013-02-01 09:00:00");
    ASSERT_TRUE(twk().CreateCorrection(CorrectionSteps::One, *cur, corrected, false))
        << prompter_.said.join('\n').toStdString();
    ASSERT_TRUE(db().exec({R"(UPDATE "Recipient" SET "SysValidated" = 'Y' WHERE "CorrectedReturn" = 'G')", {}}));

    TransmittalFile file;
    ASSERT_TRUE(GenerateTransmittalFile(payer, 0, 0, false, file)) << prompter_.said.join('\n').toStdString();
    ASSERT_EQ(file.RecipientCount, 30);

    // The processing side: an empty database, the order imported inside its own transaction.
    TestDatabase processing(GetParam());
    cImportXML importer(&processing.db());
    importer.ImportSource = QStringLiteral("WEB");
    importer.TWKOrderID = QStringLiteral("4711");
    importer.IgnoreTrans = true;
    TransactionScope order(processing.db());
    ASSERT_TRUE(importer.ImportXMLDocByFile(sXMLTransFolder + file.FileName)) << importer.LastError.toStdString();
    ASSERT_TRUE(order.commit());
    EXPECT_EQ(importer.LastImportCount, file.RecipientCount);
    const QString ordered = QStringLiteral("ORDERP4711-PAYER1");

    EXPECT_EQ(Rows(processing.db(), "Company", ordered, {"CompanyID", "RecordType", "TWKOrderID"}),
        Rows(db(), "Company", payer, {"CompanyID", "RecordType", "TWKOrderID"}));
    auto marked = processing.db().select({R"(SELECT "RecordType", "TWKOrderID" FROM "Company")", {}});
    ASSERT_TRUE(marked && marked->next());
    EXPECT_EQ(marked->value(0).toString(), "ORDERP");
    EXPECT_EQ(marked->value(1).toString(), "4711");
    QStringList tables = {"Batch", "Recipient", "MiscInfo"};
    for (const FormEntry& entry : FormCatalogue::kForms)
        tables << FormCatalogue::toQString(entry.detailTable);
    for (const QString& table : tables) {
        // The change counter counts the writes of one database; it does not travel.
        const QStringList imported = Rows(processing.db(), table, ordered, {"CompanyID", "ChangeCount"});
        EXPECT_FALSE(imported.isEmpty()) << table.toStdString();
        EXPECT_EQ(imported, Rows(db(), table, payer, {"CompanyID", "ChangeCount"})) << table.toStdString();
    }
    // The filled values did travel: the corrected amount, a stamp-stored date and a text field.
    const QStringList misc = Rows(processing.db(), "1099MISCDetail", ordered, {});
    EXPECT_TRUE(misc.filter("1099MISC_Base|1:").join("").contains(" Rents=99.00 ")) << misc.join('\n').toStdString();
    EXPECT_TRUE(
        Rows(processing.db(), "3921Detail", ordered, {}).join("").contains(" DateGrantOption=2012-01-15 00:00:00 "));
    EXPECT_TRUE(Rows(processing.db(), "1099BDetail", ordered, {}).join("").contains("=X "));
    // The barcode is drawn anew by the importer, under its own stamps.
    EXPECT_EQ(Rows(processing.db(), "RecipientBarcode", ordered, {"CompanyID", "WhoStamp", "DateStamp"}),
        Rows(db(), "RecipientBarcode", payer, {"CompanyID", "WhoStamp", "DateStamp"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportRoundTrip, TestEngines(), TestEngineName);

} // namespace
