// The filer's whole road through the program's own windows, on a fresh data folder: contact
// details, a company, recipients of three forms typed through their panels, validation, copies
// printed to PDF, the order transmitted to the (fake) processing service and its receipt printed.

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/KeyPair.h"
#include "data/TwkStartupData.h"
#include "data/cTWK.h"
#include "panels/irsfPanel.h"
#include "reports/ReportTestSupport.h"
#include "reports/ui/frmSysGenReports.h"
#include "reports/ui/frmSysPrintRecipients.h"
#include "screens/frmSysCompanies.h"
#include "screens/frmSysRecipients.h"
#include "service/ui/frmTranGenInvoices.h"
#include "service/ui/frmTranSubmitOrder.h"
#include "shell/ControlArrays.h"
#include "shell/DialogRunner.h"
#include "shell/frmGenRegDetails.h"
#include "shell/mfrmTarnwick.h"
#include "support/FakeProcessingService.h"
#include "support/TestSeams.h"
#include "validation/ui/frmSysValRecipients.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class FilerRoad : public ::testing::Test
{
protected:
    FilerRoad()
    {
        iEditMode = EditModeBrowse;
        iActiveScreen = 0;
        qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "10000");
    }
    ~FilerRoad() override
    {
        frmSysGenReports::SetPrintDialogHook({});
        DialogRunner::install({});
        cTWK::Release();
        qunsetenv("TARNWICK_SERVICE_TIMEOUT_MS");
        iEditMode = EditModeBrowse;
    }

    template <typename Screen> Screen& show(mfrmTarnwick& w, const char* key)
    {
        w.xpbMainMenu_ItemClick(QString::fromLatin1(key));
        auto* screen = dynamic_cast<Screen*>(w.screen(iActiveScreen));
        EXPECT_NE(screen, nullptr) << key;
        return *screen;
    }

    // Types into a box as a user does: its keys, then leaving the box.
    static void Type(QLineEdit* box, const QString& text)
    {
        ASSERT_TRUE(box);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }

    static QLineEdit* Box(const std::map<int, QLineEdit*>& boxes, const QString& key)
    {
        for (const auto& [i, box] : boxes)
            if (DataField::of(box) == key)
                return box;
        return nullptr;
    }

    QStringList Column(const QString& sql)
    {
        QStringList out;
        auto q = cTWK::Instance().Connection()->select({sql, {}});
        while (q && q->next())
            out << q->value(0).toString();
        return out;
    }

    QString Said() const { return prompter.said.join('\n'); }

    TempDataFolder folder;
    TestPrompter prompter;
    TestDesktop desktop;
    TestClock clock;
    TwkStartupData data;
    FakeProcessingService fake;
    QTemporaryDir keys;
};

TEST_F(FilerRoad, FirstStartToAReceipt)
{
    fake.use();
    mfrmTarnwick w(data);
    ASSERT_EQ(w.MDIForm_Load(), StartResult::Ready) << Said().toStdString();
    // The processing key's public half, as an installation carries it.
    KeyPair::generate(keys.filePath("public.key"), keys.filePath("private.key"), "processing side");
    ASSERT_TRUE(QFile::copy(keys.filePath("public.key"), sDataFolder + "public.key"));

    // Contact details.
    auto& reg = show<frmGenRegDetails>(w, "GEN_REG");
    Type(reg.box("FirstName"), "Ada");
    Type(reg.box("LastName"), "Byron");
    Type(reg.box("EmailAddr"), "ada@example.com");
    reg.cmdSave_Click();
    ASSERT_EQ(cTWK::Instance().Registration.EmailAddr, "ada@example.com") << Said().toStdString();

    // A company, made the active one.
    auto& companies = show<frmSysCompanies>(w, "SYS_COMP");
    companies.button("cmdNew")->click();
    Type(companies.box("CompanyID"), "ROAD");
    Type(companies.box("TaxID"), "12-3456789");
    Type(companies.box("Name1"), "Road Works");
    Type(companies.box("Address1"), "9 Elm St");
    Type(companies.box("City"), "Salem");
    Type(companies.box("State"), "MA");
    Type(companies.box("ZipCode"), "01970");
    companies.button("cmdSave")->click();
    ASSERT_EQ(iEditMode, EditModeBrowse) << Said().toStdString();
    companies.cmdMarkActive_Click();
    ASSERT_EQ(cTWK::Instance().CurrentCompany.CompanyID, "ROAD") << Said().toStdString();

    // Recipients of three forms, typed through their panels.
    struct Payee
    {
        const char* tab;
        const char* formId;
        const char* taxId;
        const char* name;
        const char* amountKey;
        const char* amount;
    };
    const Payee payees[] = {{"1099-MISC", "1099MISC", "111-22-3333", "Harbor Supply", "Rents", "1250.50"},
                            {"1099-INT", "1099INT", "222-33-4444", "Quay Savings", "IntIncNotAmtCode3", "310.25"},
                            {"1098", "1098", "333-44-5555", "Mill Lender", "MortRecvFromPB", "8400.00"}};
    auto& recipients = show<frmSysRecipients>(w, "SYS_RECIP");
    for (const Payee& p : payees) {
        SCOPED_TRACE(p.formId);
        recipients.SelectFormTab(QString::fromLatin1(p.tab));
        recipients.cmdNew_Click();
        irsfPanel* panel = recipients.currentPanel();
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->formCode(), p.formId);
        Type(Box(panel->txtRecipInfo, "TaxID"), p.taxId);
        Type(Box(panel->txtRecipInfo, "Name1"), p.name);
        Type(Box(panel->txtRecipInfo, "Address1"), "45 Dock St");
        Type(Box(panel->txtRecipInfo, "City"), "Salem");
        Type(Box(panel->txtRecipInfo, "State"), "MA");
        Type(Box(panel->txtRecipInfo, "ZipCode"), "01970");
        Type(Box(panel->txtFormInfo, p.amountKey), p.amount);
        recipients.cmdSave_Click();
        ASSERT_EQ(iEditMode, EditModeBrowse) << Said().toStdString();
    }
    EXPECT_EQ(Column("SELECT \"FormID\" FROM \"Recipient\" ORDER BY \"FormID\""),
              (QStringList{"1098", "1099INT", "1099MISC"}));

    // Validation passes all three.
    auto& validate = show<frmSysValRecipients>(w, "SYS_RECIPVAL");
    prompter.yesNoAnswers = {true};
    validate.ExternalValidate();
    EXPECT_EQ(Column("SELECT \"SysValidated\" FROM \"Recipient\""), (QStringList{"Y", "Y", "Y"}))
        << Said().toStdString();

    // The recipients' copies, form by form, to PDF.
    auto& print = show<frmSysPrintRecipients>(w, "SYS_PRINT");
    ASSERT_EQ(print.lvForms()->topLevelItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        print.lvForms()->setCurrentItem(print.lvForms()->topLevelItem(row));
        print.lvForms_Click();
        const QString pdf = folder.file(QString("copies-%1.pdf").arg(row));
        prompter.yesNoAnswers = {true};
        prompter.fileAnswers = {pdf};
        print.cmdPDFPrint_Click();
        ASSERT_GT(QFileInfo(pdf).size(), 0) << Said().toStdString();
        const QString text = ToolOutput("pdftotext", {pdf, "-"});
        EXPECT_TRUE(text.contains("Road Works")) << text.toStdString();
    }

    // The order, transmitted.
    prompter.said.clear();
    auto& order = show<frmTranSubmitOrder>(w, "TRAN_SEND");
    order.obPrintMail_Click(frmTranSubmitOrder::ElectNo);
    order.obSFD_Click(frmTranSubmitOrder::ElectNo);
    prompter.yesNoAnswers = {true};
    order.cmdTranToTWK()->click();
    ASSERT_EQ(fake.orders().size(), 1) << Said().toStdString();
    const QString orderId = fake.orders().first().orderId;
    EXPECT_EQ(Column("SELECT \"EFileStatus\" FROM \"Recipient\""), (QStringList{"S", "S", "S"}));
    EXPECT_EQ(Column("SELECT \"OrderID\" FROM \"Orders\""), QStringList{orderId});
    EXPECT_EQ(Column("SELECT \"OrderID\" FROM \"OrderReceipts\""), QStringList{orderId});
    EXPECT_TRUE(Said().contains("Order number is ' " + orderId + "'")) << Said().toStdString();

    // Its receipt, printed.
    const QString receipt = folder.file("receipt.pdf");
    frmSysGenReports::SetPrintDialogHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(receipt);
        return true;
    });
    auto& receipts = show<frmTranGenInvoices>(w, "TRAN_GENIV");
    ASSERT_EQ(receipts.lvReceipts()->topLevelItemCount(), 1);
    receipts.cmdPrint_Click();
    ASSERT_GT(QFileInfo(receipt).size(), 0) << Said().toStdString();
    const QString text = ToolOutput("pdftotext", {receipt, "-"});
    EXPECT_TRUE(text.contains(orderId)) << text.toStdString();
    EXPECT_EQ(cTWK::Instance().CurrentCompany.CompanyID, "ROAD");
    w.close();
}

} // namespace
