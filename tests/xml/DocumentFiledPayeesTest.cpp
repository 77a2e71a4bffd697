// The originals a document brings as filed enter the payer's ledger of filed payees, as a send
// would have put them there: deleting their company afterwards does not free their payees for a
// second original, neither after the filer's own document nor after a whole-database export read
// into a new database. The processing side's orders are taken as they come.
#include "DocumentFixture.h"
#include "TestDocument.h"
#include "support/ReversingCipher.h"
#include "validation/RecipientValidation.h"
#include "validation/SendPayeeCheck.h"
#include "xml/cImportXML.h"
#include "xml/mXMlGen.h"

namespace {

const QString kForm = QStringLiteral("1099MISC");
const QString kBase = QStringLiteral("1099MISC_Base");

class DocumentFiledPayees : public DocumentTest
{
protected:
    void TearDown() override
    {
        twk().SetFieldCipher(nullptr);
        twk().SetConnection(database().connection());
        DocumentTest::TearDown();
    }

    // A company of the payer 123456789 (written with a dash) for the filing year 2012.
    void AddPayerCompany(const QString& id)
    {
        cCompany c = Company(id);
        c.TaxID = QStringLiteral("12-3456789");
        c.FormYear = QStringLiteral("2012");
        AddCompany(c);
    }

    // ORDERS holds Kestrel (TIN written 400000011), pending and validated, ready to be sent.
    void AddKestrel(const QString& company, int seq)
    {
        AddRecipient(company, kForm, seq, [](cBatch& b) {
            b.Recipient->TaxID = QStringLiteral("400000011");
            b.Recipient->Name1 = QStringLiteral("Kestrel");
            b.Recipient->EFileStatus = QStringLiteral("P");
            b.Recipient->SysValidated = QStringLiteral("Y");
        });
    }

    // "Seq name -> filed as" of what a send of the company's Seq 0 would file again.
    QStringList Refiled(DbConnection& db, const QString& company, const FieldCipher* cipher)
    {
        DbError error;
        const auto refiled = SendPayeeCheck::FiledAlready(db, cipher, company, {{company, kForm, kBase, 0}}, &error);
        EXPECT_TRUE(refiled) << error.text.toStdString();
        QStringList out;
        for (const SendPayeeCheck::Refiled& r : refiled.value_or(QList<SendPayeeCheck::Refiled>()))
            out << QStringLiteral("%1 %2 -> ").arg(r.Seq).arg(r.Name1)
                    + FiledRecipients::FiledAs(r.FiledSeq, r.FiledCompanyID, r.FiledOrderID, r.FiledGone, r.CompanyID);
        return out;
    }

    // What the ledger holds: "company/seq/payer/year/account/order".
    QStringList Ledger(DbConnection& db)
    {
        QStringList out;
        auto q = db.select({QStringLiteral("SELECT \"CompanyID\", \"Seq\", \"PayerTIN\", \"PayYear\", \"Account\", "
                                           "\"OrderID\" FROM \"FiledPayees\" ORDER BY \"CompanyID\", \"Seq\""),
            {}});
        while (q && q->next())
            out << QStringLiteral("%1/%2/%3/%4/%5/%6")
                       .arg(q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
                           q->value(3).toString(), q->value(4).toString(),
                           q->value(5).isNull() ? QStringLiteral("-") : q->value(5).toString());
        return out;
    }
};

// The filer's document: a company of the payer with Kestrel transmitted (his TIN written with a
// dash), Gull pending and a correction copy. Only Kestrel enters the ledger; once that company is
// deleted, another company of the payer cannot send him again, nor does his twin pass validation.
TEST_P(DocumentFiledPayees, TransmittedRowsOfADocumentStayFiledWhenTheirCompanyIsDeleted)
{
    const ReversingCipher cipher;
    for (const bool enciphered : {false, true}) {
        SCOPED_TRACE(enciphered ? "enciphered" : "clear");
        for (const char* sql : {"DELETE FROM \"FiledPayees\"", "DELETE FROM \"Recipient\"", "DELETE FROM \"Company\""})
            ASSERT_TRUE(db().exec({QString::fromLatin1(sql), {}}));
        twk().SetFieldCipher(enciphered ? &cipher : nullptr);
        TestDocument doc;
        doc.companyID = QStringLiteral("DOCCO");
        doc.companyFields = {{"TaxID", "12-3456789"}, {"FormYear", "2012"}};
        TestDocument::Batch base;
        base.recipients = {{1,
                               {{"TaxID", "40-0000011"}, {"Name1", "Kestrel"}, {"EFileStatus", "S"},
                                   {"SysValidated", "Y"}, {"AccountNum", "H-1"}},
                               {}, {}, true},
            {2, {{"TaxID", "500000022"}, {"Name1", "Gull"}, {"EFileStatus", "P"}}, {}, {}, true}};
        TestDocument::Batch copies;
        copies.batchID = QStringLiteral("1099MISC_CorrectionG");
        copies.recipients
            = {{3, {{"TaxID", "600000033"}, {"CorrectedReturn", "G"}, {"EFileStatus", "S"}}, {}, {}, true}};
        doc.batches = {base, copies};
        ASSERT_TRUE(doc.save(sDataFolder + "doc.xml"));
        cImportXML importer;
        ASSERT_TRUE(importer.ImportXMLDocByFile(sDataFolder + "doc.xml")) << importer.LastError.toStdString();
        EXPECT_EQ(Ledger(db()), QStringList {"DOCCO/1/123456789/2012/H-1/-"});

        cCompany docco = *twk().GetCompany(QStringLiteral("DOCCO"));
        ASSERT_TRUE(twk().Delete(docco, RecordKind::Company, false));
        AddPayerCompany(QStringLiteral("OTHER"));
        AddKestrel(QStringLiteral("OTHER"), 0);
        EXPECT_EQ(Refiled(db(), QStringLiteral("OTHER"), enciphered ? &cipher : nullptr),
            QStringList {"0 Kestrel -> as Seq 1 of company DOCCO, deleted since"});

        ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"SysValidated\" = 'N'"), {}}));
        twk().CurrentCompany = *twk().GetCompany(QStringLiteral("OTHER"));
        QStringList findings;
        RecipientValidation::Listener listener {{}, [&](const ValidationFinding& f) { findings << f.Problem; }, {}};
        ASSERT_EQ(RecipientValidation(twk()).ValidateRecipients(listener), RecipientValidation::Outcome::Done);
        EXPECT_EQ(findings.filter(QStringLiteral("Duplicate of the payee filed as Seq 1 of company DOCCO")).size(), 1)
            << findings.join('\n').toStdString();
    }
}

// The whole database written to a document and read into a new one: what was filed stays filed
// there (the new database knows no order of it), also once its company is gone.
TEST_P(DocumentFiledPayees, AWholeDatabaseExportReadIntoANewDatabaseKeepsWhatWasFiled)
{
    AddPayerCompany(QStringLiteral("FILER"));
    AddKestrel(QStringLiteral("FILER"), 0);
    ASSERT_TRUE(MarkRecipientsTransmitted(QStringLiteral("FILER"), 0, {{"FILER", kForm, kBase, 0}}, "1001"))
        << prompter_.said.join('\n').toStdString();
    ASSERT_TRUE(ExportDatabaseXML(false)) << prompter_.said.join('\n').toStdString();
    ASSERT_EQ(TransFiles().size(), 1);

    TestDatabase fresh(GetParam());
    twk().SetConnection(fresh.connection());
    cImportXML importer(&fresh.db());
    ASSERT_TRUE(importer.ImportXMLDocByFile(sXMLTransFolder + TransFiles().first()))
        << importer.LastError.toStdString();
    EXPECT_EQ(Ledger(fresh.db()), QStringList {"FILER/0/123456789/2012//-"});
    cCompany filer = *twk().GetCompany(QStringLiteral("FILER"));
    ASSERT_TRUE(twk().Delete(filer, RecordKind::Company, false));
    AddPayerCompany(QStringLiteral("AGAIN"));
    AddKestrel(QStringLiteral("AGAIN"), 0);
    EXPECT_EQ(Refiled(fresh.db(), QStringLiteral("AGAIN"), nullptr),
        QStringList {"0 Kestrel -> as Seq 0 of company FILER, deleted since"});
}

// An order the processing side takes in is the customer's, not a record of what this database
// filed: its rows enter no ledger.
TEST_P(DocumentFiledPayees, AnOrderTakenInEntersNoLedger)
{
    TestDocument doc;
    doc.companyFields = {{"TaxID", "12-3456789"}, {"FormYear", "2012"}};
    TestDocument::Batch base;
    base.recipients = {{1, {{"EFileStatus", "S"}}, {}, {}, true}};
    doc.batches = {base};
    ASSERT_TRUE(doc.save(sDataFolder + "order.xml"));
    cImportXML importer;
    importer.ImportSource = QStringLiteral("WEB");
    importer.TWKOrderID = QStringLiteral("4711");
    ASSERT_TRUE(importer.ImportXMLDocByFile(sDataFolder + "order.xml")) << importer.LastError.toStdString();
    EXPECT_EQ(Count("Recipient"), 1);
    EXPECT_EQ(Count("FiledPayees"), 0);
}

// A pending original a document brings in a batch other than the form's base batch is an original
// all the same, since the order file carries every batch: validated or not, the send refuses it
// and the validation names it, as they do one of the base batch, and the validation finds it
// beside a pending twin of another batch.
TEST_P(DocumentFiledPayees, APendingOriginalOfAnyBatchIsHeldToWhatThePayerFiled)
{
    AddPayerCompany(QStringLiteral("FILER"));
    AddKestrel(QStringLiteral("FILER"), 0);
    ASSERT_TRUE(MarkRecipientsTransmitted(QStringLiteral("FILER"), 0, {{"FILER", kForm, kBase, 0}}, "1000"))
        << prompter_.said.join('\n').toStdString();
    struct Case
    {
        const char* batch;
        const char* validated;
        const char* finding; // what the validation says of the document's Kestrel; none once validated
    } cases[] = {
        {"1099MISC_Base", "N", "Duplicate of the recipient Seq 0 filed under company FILER"},
        {"1099MISC_Extra", "N", "Duplicate of the recipient Seq 0 filed under company FILER"},
        {"1099MISC_Extra", "Y", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.batch) + " " + c.validated);
        const QString batchID = QString::fromLatin1(c.batch);
        TestDocument doc;
        doc.companyID = QStringLiteral("DOCCO");
        doc.companyFields = {{"TaxID", "123456789"}, {"FormYear", "2012"}};
        TestDocument::Batch batch;
        batch.batchID = batchID;
        batch.recipients = {
            {1, {{"TaxID", "400-00-0011"}, {"Name1", "Kestrel"}, {"EFileStatus", "P"}, {"SysValidated", c.validated}},
                {{"Rents", "750.00"}}, {}, true}};
        doc.batches = {batch};
        ASSERT_TRUE(doc.save(sDataFolder + "doc.xml"));
        cImportXML importer;
        ASSERT_TRUE(importer.ImportXMLDocByFile(sDataFolder + "doc.xml")) << importer.LastError.toStdString();

        DbError error;
        const auto refiled = SendPayeeCheck::FiledAlready(
            db(), nullptr, QStringLiteral("DOCCO"), {{"DOCCO", kForm, batchID, 1}}, &error);
        ASSERT_TRUE(refiled) << error.text.toStdString();
        ASSERT_EQ(refiled->size(), 1);
        EXPECT_EQ(std::tuple(refiled->first().BatchID, refiled->first().FiledCompanyID, refiled->first().FiledSeq),
            std::tuple(batchID, QStringLiteral("FILER"), 0));

        twk().CurrentCompany = *twk().GetCompany(QStringLiteral("DOCCO"));
        QStringList findings;
        RecipientValidation::Listener listener {{}, [&](const ValidationFinding& f) { findings << f.Problem; }, {}};
        const RecipientValidation::Outcome outcome = RecipientValidation(twk()).ValidateRecipients(listener);
        if (c.finding) {
            ASSERT_EQ(outcome, RecipientValidation::Outcome::Done);
            EXPECT_EQ(findings.filter(QString::fromLatin1(c.finding)).size(), 1) << findings.join('\n').toStdString();
            EXPECT_EQ(Count("Recipient", "\"CompanyID\" = 'DOCCO' AND \"SysValidated\" = 'Y'"), 0);
        } else {
            EXPECT_EQ(outcome, RecipientValidation::Outcome::NothingPending);
        }
        cCompany docco = *twk().GetCompany(QStringLiteral("DOCCO"));
        ASSERT_TRUE(twk().Delete(docco, RecordKind::Company, false));
    }

    // Two pending originals of one payee in two batches of a company, alike in every field, are
    // named as two in one batch are.
    TestDocument two;
    two.companyID = QStringLiteral("TWO");
    two.companyFields = {{"TaxID", "123456789"}, {"FormYear", "2012"}};
    for (const QString& batchID : {kBase, QStringLiteral("1099MISC_Extra")}) {
        TestDocument::Batch batch;
        batch.batchID = batchID;
        batch.recipients = {{5, {{"TaxID", "700000077"}, {"Name1", "Heron"}, {"EFileStatus", "P"}}, {}, {}, true}};
        two.batches << batch;
    }
    ASSERT_TRUE(two.save(sDataFolder + "two.xml"));
    cImportXML importer;
    ASSERT_TRUE(importer.ImportXMLDocByFile(sDataFolder + "two.xml")) << importer.LastError.toStdString();
    twk().CurrentCompany = *twk().GetCompany(QStringLiteral("TWO"));
    QStringList findings;
    RecipientValidation::Listener listener {{}, [&](const ValidationFinding& f) { findings << f.Problem; }, {}};
    ASSERT_EQ(RecipientValidation(twk()).ValidateRecipients(listener), RecipientValidation::Outcome::Done);
    EXPECT_EQ(
        findings.filter("Duplicate of the pending recipient Seq 5 of batch 1099MISC_Extra of this form").size(), 1)
        << findings.join('\n').toStdString();
    EXPECT_EQ(findings.filter("Duplicate of the pending recipient Seq 5 of this form").size(), 1)
        << findings.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentFiledPayees, TestEngines(), TestEngineName);

} // namespace
