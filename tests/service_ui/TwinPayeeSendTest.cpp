// A payee that a template workbook brought in again under a second company of its payer (its
// company sheet names the same TIN and year): each company's recipients are validated, and the
// two companies send from two desks on one database. Whichever sends second is refused, though
// its Transmit screen was open before the first sent; a correction of the filed payee still goes
// out, and so does the second company once its new row is deleted.
#include "SubmitOrderFixture.h"
#include "data/ui/frmSysCompanies.h"
#include "import/TemplateImport.h"
#include "import/TemplateWorkbook.h"
#include "validation/RecipientValidation.h"
#include "validation/SendPayeeCheck.h"
#include "widgets/ControlArrays.h"
#include "xml/TestDocument.h"
#include "xml/cImportXML.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace TemplateWorkbook;

const QString kForm = QStringLiteral("1099MISC");
const QString kBase = QStringLiteral("1099MISC_Base");
// The company the workbook's company sheet makes (its TIN and the test clock's time).
const QString kTwin = QStringLiteral("EXCEL123456789-20130115103000");

class TwinPayeeSend : public ServiceOrderTest
{
protected:
    void SetUp() override
    {
        ServiceOrderTest::SetUp();
        // PAYER1 is the payer 123456789 of 2012; its Kestrel (account H-1) and Gull are validated.
        ASSERT_TRUE(db().exec({"UPDATE \"Company\" SET \"TaxID\" = '123456789', \"FormYear\" = '2012'", {}}));
        for (const auto& [seq, tin, account, name] :
            {std::tuple {0, "400000011", "H-1", "Kestrel Supply"}, std::tuple {1, "400000022", "", "Gull Works"}})
            AddRecipient(QStringLiteral("PAYER1"), kForm, seq, [&](cBatch& b) {
                b.Recipient->TaxID = QString::fromLatin1(tin);
                b.Recipient->AccountNum = QString::fromLatin1(account);
                b.Recipient->Name1 = QString::fromLatin1(name);
                b.Recipient->SysValidated = QStringLiteral("Y");
                b.Recipient->IRSForm->SetField(u"Rents", QStringLiteral("700.00"));
            });

        // The workbook names the same payer (its TIN written with a dash) and brings Kestrel in
        // again, with another amount, beside Osprey; both pass validation there, Kestrel with the
        // warning of a payee with two pending originals.
        ASSERT_TRUE(TemplateImport().AutoImportTemplate(TwinBook())) << prompter_.said.join('\n').toStdString();
        ASSERT_EQ(twk().CurrentCompany.CompanyID, kTwin);
        QStringList findings;
        const RecipientValidation::Listener heard {
            {}, [&](const ValidationFinding& f) { findings << (f.Warning ? "warning: " : "") + f.Problem; }, {}};
        ASSERT_EQ(RecipientValidation(twk()).ValidateRecipients(heard), RecipientValidation::Outcome::Done);
        ASSERT_EQ(Count("Recipient", "\"SysValidated\" = 'Y'"), 4) << findings.join('\n').toStdString();
        EXPECT_TRUE(findings.value(0).startsWith("warning: Check: the same payee"))
            << findings.join('\n').toStdString();

        other = database().openAnother();
        ASSERT_TRUE(other && other->setLockWait(300));
    }
    void TearDown() override
    {
        twk().SetConnection(database().connection());
        ServiceOrderTest::TearDown();
    }

    // The workbook: its company sheet names PAYER1's payer, and it brings Kestrel and Osprey.
    QString TwinBook()
    {
        const QStringList headers
            = {"RecipientTaxID", "AccountNum", "Recipient Name1", "Address1", "City", "STATE", "ZipCode", "BOX 1"};
        return WriteWorkbook(books,
            {CompanySheet("12-3456789", "2012"), {"1099-LTC", {{"RecipientTaxID"}}},
                {"1099-MISC",
                    {headers, {"400000011", "H-1", "Kestrel Supply", "9 Dock St", "Salem", "MA", "01970", "750"},
                        {"500000033", "", "Osprey Inc", "3 Pier Rd", "Salem", "MA", "01970", "120"}}}});
    }

    // A user at his own desk: his connection to the database, his active company, his Transmit
    // screen.
    struct Desk
    {
        std::shared_ptr<DbConnection> db;
        QString company;
        cUser user = cUser::BuiltIn();
        std::unique_ptr<frmTranSubmitOrder> screen = std::make_unique<frmTranSubmitOrder>();
    };
    void At(Desk& d, const std::function<void()>& work)
    {
        twk().SetConnection(d.db);
        twk().CurrentCompany = twk().GetCompany(d.company).value_or(cCompany());
        twk().CurrentUser = d.user;
        work();
    }
    // The Transmit screen shown, no optional services elected.
    void Open(Desk& d)
    {
        At(d, [&] {
            d.screen->activateScreen();
            Elect(*d.screen, false);
        });
    }
    // Transmit, with a yes to its question, a second after the last (each order file is named by
    // its time).
    void Transmit(Desk& d)
    {
        clock_.advanceSecs(1);
        At(d, [&] {
            prompter_.yesNoAnswers = {true};
            d.screen->cmdTranToTWK()->click();
        });
    }
    // A user who may send orders but not edit recipients.
    static cUser Clerk()
    {
        cUser clerk;
        clerk.UserID = QStringLiteral("CLERK");
        cUserPerm send;
        send.UserID = clerk.UserID;
        send.PermID = QStringLiteral("Tran_CreateOrder");
        send.PermValue = QStringLiteral("Y");
        clerk.Permissions.append(send);
        return clerk;
    }
    // "EFileStatus" of the company's recipients, in Seq order.
    QString Statuses(const QString& company)
    {
        QStringList out;
        auto q = db().select({"SELECT \"EFileStatus\" FROM \"Recipient\" WHERE \"CompanyID\" = ? ORDER BY \"BatchID\", "
                              "\"Seq\"",
            {company}});
        while (q && q->next())
            out << q->value(0).toString();
        return out.join(QString());
    }
    // The refusal the second company's send gets: its Kestrel (Seq 0), filed as the first's.
    QString Refusal(const QString& second, const QString& first, bool mayEdit)
    {
        const QString name
            = Value("SELECT \"Name1\" FROM \"Recipient\" WHERE \"CompanyID\" = ? AND \"Seq\" = 0", {second}).toString();
        return "info||"
            + SendPayeeCheck::Refusal({{second, kForm, 0, name, first, 0, {}, false, kBase, kBase}}, mayEdit);
    }

    // The two sends, the first company's first; the second's screen is open before the first
    // sends. The second desk is a clerk's when the workbook's company sends second.
    void Walk(bool twinFirst)
    {
        Desk first {database().connection(), twinFirst ? kTwin : QStringLiteral("PAYER1")};
        Desk second {other, twinFirst ? QStringLiteral("PAYER1") : kTwin};
        if (!twinFirst)
            second.user = Clerk();
        Open(second);
        Open(first);
        Transmit(first);
        ASSERT_EQ(fake.orders().size(), 1) << prompter_.said.join('\n').toStdString();
        ASSERT_EQ(Statuses(first.company), "SS");

        prompter_.said.clear();
        Transmit(second);
        EXPECT_EQ(fake.orders().size(), 1) << "nothing of the second company was sent";
        EXPECT_EQ(prompter_.said.last(), Refusal(second.company, first.company, twinFirst))
            << prompter_.said.join('\n').toStdString();
        EXPECT_EQ(Statuses(second.company), "PP");
        EXPECT_EQ(TransFiles().size(), 1) << "the refused order's file is removed";
        EXPECT_EQ(Count("Orders"), 1);

        // The filed Kestrel corrected and validated: the correction goes out.
        At(first, [&] {
            cBatch filed = *twk().GetRecipientItem(first.company, kForm, kBase, 0);
            cBatch corrected = filed.Clone();
            corrected.Recipient->IRSForm->SetField(u"Rents", QStringLiteral("800.00"));
            ASSERT_TRUE(twk().CreateCorrection(CorrectionSteps::One, filed, corrected, false));
            ASSERT_EQ(RecipientValidation(twk()).ValidateRecipients({}), RecipientValidation::Outcome::Done);
        });
        Open(first);
        Transmit(first);
        ASSERT_EQ(fake.orders().size(), 2) << prompter_.said.join('\n').toStdString();
        const QByteArray document
            = ProcessingSideKeys::open(fake.orders().last().file, sDataFolder + QStringLiteral("opened.bin")).document;
        EXPECT_EQ(RecipientsOf(document),
            (std::vector<Written> {
                {first.company, kBase, "0", "B-G"}, {first.company, "1099MISC_CorrectionG", "0", "G"}}));

        // Its new Kestrel deleted, the second company sends the rest.
        At(second, [&] {
            cBatch twin = *twk().GetRecipientItem(second.company, kForm, kBase, 0);
            ASSERT_TRUE(twk().Delete(twin, RecordKind::Recipient, false));
        });
        Open(second);
        Transmit(second);
        ASSERT_EQ(fake.orders().size(), 3) << prompter_.said.join('\n').toStdString();
        EXPECT_EQ(Statuses(second.company), "S");
    }

    std::shared_ptr<DbConnection> other;
    QTemporaryDir books;
};

TEST_P(TwinPayeeSend, TheWorkbooksCompanySendsFirst)
{
    Walk(true);
}

TEST_P(TwinPayeeSend, TheFirstCompanySendsFirst)
{
    Walk(false);
}

// The second company's send while the first's is at the service: it waits for the first to be
// marked, gives up after the lock wait and sends nothing; sent again, it is refused.
TEST_P(TwinPayeeSend, ASendWhileTheOtherIsUnderWayWaitsForIt)
{
    Desk first {database().connection(), QStringLiteral("PAYER1")};
    Desk second {other, kTwin};
    Open(first);
    Open(second);
    QString whileSending;
    fake.setHandler(QStringLiteral("OrderSub"), [&](const FakeProcessingService::Request&) {
        prompter_.said.clear();
        Transmit(second);
        whileSending = prompter_.said.join('\n');
        twk().SetConnection(first.db);
        twk().CurrentCompany = twk().GetCompany(first.company).value_or(cCompany());
        return QByteArray("<TWKDoc><Order><AUTHSTATUS>APPROVED</AUTHSTATUS><AUTHCODE>A1</AUTHCODE><ORDERID>1000"
                          "</ORDERID><CONFNUMBER>C1</CONFNUMBER><PRICE>2.00</PRICE><DUPLICATE>N</DUPLICATE></Order>"
                          "</TWKDoc>");
    });
    Transmit(first);
    EXPECT_TRUE(whileSending.endsWith("error|cmdTranToTWK_Click()|Error: "
        + QString(GetParam() == DbEngine::SQLite ? "5" : "55P03") + "-" + DbError::LockWaitText()))
        << whileSending.toStdString();
    EXPECT_EQ(fake.requests().size(), 1) << "only the first company's order reached the service";
    EXPECT_EQ(Statuses(first.company), "SS");
    EXPECT_EQ(Count("Orders"), 1);
    EXPECT_EQ(Statuses(kTwin), "PP");

    prompter_.said.clear();
    Transmit(second);
    EXPECT_EQ(prompter_.said.last(), Refusal(kTwin, first.company, true)) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(fake.requests().size(), 1);
}

// Right after the season, the workbook's company, which sent Kestrel, is deleted on the companies
// screen at its desk (a clean-up; its question answered Yes). What it filed stays filed: PAYER1's
// Transmit at the other desk, refused before, is refused again by name, with the order that filed
// Kestrel, and nothing is uploaded, charged or marked. The same workbook imported again makes a
// new company of the payer and brings in neither of the payees filed.
TEST_P(TwinPayeeSend, WhatADeletedCompanyFiledStaysFiled)
{
    Desk twin {database().connection(), kTwin};
    Desk first {other, QStringLiteral("PAYER1")};
    Open(first);
    Open(twin);
    Transmit(twin);
    ASSERT_EQ(fake.orders().size(), 1) << prompter_.said.join('\n').toStdString();
    const QString order = Value("SELECT \"OrderID\" FROM \"Orders\"").toString();
    prompter_.said.clear();
    Transmit(first);
    EXPECT_EQ(prompter_.said.last(), Refusal(QStringLiteral("PAYER1"), kTwin, true));

    At(twin, [&] {
        frmSysCompanies companies;
        QTreeWidget* list = companies.lvCompanies();
        list->setCurrentItem(list->topLevelItem(FindListItemIndex(list, kTwin).value_or(0) - 1));
        prompter_.said.clear();
        prompter_.yesNoAnswers = {true};
        QTest::mouseClick(companies.button("cmdDelete"), Qt::LeftButton);
    });
    EXPECT_EQ(prompter_.texts().value(0),
        "WARNING! Deleting this company will remove ALL recipient records for this company. Are sure you wish to "
        "continue?");
    ASSERT_EQ(Count("Company", "\"CompanyID\" = ?", {kTwin}), 0);
    ASSERT_EQ(Count("Recipient", "\"CompanyID\" = ?", {kTwin}), 0);

    const int requests = int(fake.requests().size());
    Open(first);
    prompter_.said.clear();
    Transmit(first);
    const QString refusal = prompter_.said.last();
    EXPECT_EQ(refusal,
        "info||"
            + SendPayeeCheck::Refusal(
                {{"PAYER1", kForm, 0, "Kestrel Supply", kTwin, 0, order, true, kBase, kBase}}, true));
    EXPECT_TRUE(refusal.contains("Company PAYER1, 1099-MISC, Seq 0, Kestrel Supply: filed with order " + order
        + " as Seq 0 of company " + kTwin + ", deleted since"))
        << refusal.toStdString();
    EXPECT_EQ(fake.requests().size(), requests) << "nothing went to the service";
    EXPECT_EQ(fake.orders().size(), 1);
    EXPECT_EQ(Count("Orders"), 1) << "nothing charged";
    EXPECT_EQ(Statuses(QStringLiteral("PAYER1")), "PP") << "nothing marked";
    EXPECT_EQ(TransFiles().size(), 1) << "the refused order's file is removed";

    // The workbook again, at the first desk: a new company of the payer, and no payee of it.
    clock_.advanceSecs(60);
    prompter_.said.clear();
    At(first, [&] { TemplateImport().AutoImportTemplate(TwinBook()); });
    const QString made = twk().CurrentCompany.CompanyID;
    EXPECT_TRUE(made.startsWith("EXCEL123456789-") && made != kTwin) << made.toStdString();
    EXPECT_EQ(Count("Recipient", "\"CompanyID\" = ?", {made}), 0) << prompter_.said.join('\n').toStdString();
    EXPECT_TRUE(prompter_.said.join('\n').contains("2 payees were already filed by the payer"))
        << prompter_.said.join('\n').toStdString();
}

// A program document brings a company of the same payer whose originals stand pending and
// validated in a batch of its own, as they would in the form's base batch. The order file carries
// every batch, so each is held to what the payer filed as a base batch's original is: Kestrel,
// which PAYER1 sent, is refused by name in either batch; Osprey, sent from the document's batch
// first, stays filed for the workbook's company, also once the document's company is deleted.
TEST_P(TwinPayeeSend, ADocumentsOriginalsInAnyBatchAreCheckedAsTheBaseBatchsAre)
{
    Desk first {database().connection(), QStringLiteral("PAYER1")};
    Open(first);
    Transmit(first);
    ASSERT_EQ(fake.orders().size(), 1) << prompter_.said.join('\n').toStdString();
    const auto import = [&](const QString& batchID, const char* tin, const char* name) {
        TestDocument doc;
        doc.companyID = QStringLiteral("DOCCO");
        doc.companyFields = {{"TaxID", "123456789"}, {"FormYear", "2012"}};
        TestDocument::Batch batch;
        batch.batchID = batchID;
        batch.recipients = {
            {1, {{"TaxID", tin}, {"Name1", name}, {"EFileStatus", "P"}, {"SysValidated", "Y"}, {"AccountNum", "H-1"}},
                {{"Rents", "750.00"}}, {}, true}};
        doc.batches = {batch};
        ASSERT_TRUE(doc.save(sDataFolder + "doc.xml"));
        cImportXML importer(other.get());
        ASSERT_TRUE(importer.ImportXMLDocByFile(sDataFolder + "doc.xml")) << importer.LastError.toStdString();
    };
    const auto removeDocco = [&] {
        cCompany docco = *twk().GetCompany(QStringLiteral("DOCCO"));
        ASSERT_TRUE(twk().Delete(docco, RecordKind::Company, false));
    };

    for (const QString& batchID : {kBase, QStringLiteral("1099MISC_Extra")}) {
        SCOPED_TRACE(batchID.toStdString());
        Desk doc {other, QStringLiteral("DOCCO")};
        At(doc, [&] { import(batchID, "400000011", "Kestrel Supply"); });
        Open(doc);
        prompter_.said.clear();
        Transmit(doc);
        SendPayeeCheck::Refiled kestrel {"DOCCO", kForm, 1, "Kestrel Supply", "PAYER1", 0, {}, false, batchID, kBase};
        EXPECT_EQ(prompter_.said.last(), "info||" + SendPayeeCheck::Refusal({kestrel}, true))
            << prompter_.said.join('\n').toStdString();
        EXPECT_EQ(fake.orders().size(), 1) << "nothing of the document's company was sent";
        EXPECT_EQ(Statuses(QStringLiteral("DOCCO")), "P");
        At(doc, removeDocco);
    }

    // Osprey of the document's own batch goes out first, at its desk; the workbook's company at
    // the other desk is refused its Osprey then, and after the document's company is deleted.
    Desk doc {other, QStringLiteral("DOCCO")};
    Desk twin {database().connection(), kTwin};
    At(doc, [&] { import(QStringLiteral("1099MISC_Extra"), "500000033", "Osprey Inc"); });
    Open(twin);
    Open(doc);
    Transmit(doc);
    ASSERT_EQ(fake.orders().size(), 2) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Statuses(QStringLiteral("DOCCO")), "S");
    const QString order = Value("SELECT MAX(\"OrderID\") FROM \"Orders\"").toString();
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "standing");
        if (deleted)
            At(doc, removeDocco);
        Open(twin);
        prompter_.said.clear();
        Transmit(twin);
        const QString osprey = "Osprey Inc: filed "
            + (deleted ? "with order " + order + " as Seq 1 of batch 1099MISC_Extra of company DOCCO, deleted since"
                       : QStringLiteral("as Seq 1 of batch 1099MISC_Extra of company DOCCO"));
        EXPECT_TRUE(prompter_.said.last().contains(osprey)) << prompter_.said.join('\n').toStdString();
        EXPECT_EQ(fake.orders().size(), 2) << "nothing of the workbook's company was sent";
        EXPECT_EQ(Statuses(kTwin), "PP");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TwinPayeeSend, TestEngines(), TestEngineName);

} // namespace
