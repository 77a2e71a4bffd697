// The filer's whole road through the program's own windows, on a fresh data folder: contact
// details, a company, recipients of three forms typed through their panels, validation, copies
// printed to PDF, the order transmitted to the (fake) processing service and its receipt printed.

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/KeyPair.h"
#include "data/TwkStartupData.h"
#include "data/cTWK.h"
#include "data/ui/frmSysCompanies.h"
#include "data/ui/frmSysRecipients.h"
#include "forms/ui/irsfPanel.h"
#include "reports/ReportTestSupport.h"
#include "reports/ui/frmSysGenReports.h"
#include "reports/ui/frmSysPrintRecipients.h"
#include "service/ui/frmTranGenInvoices.h"
#include "service/ui/frmTranSubmitOrder.h"
#include "shell/frmGenRegDetails.h"
#include "shell/mfrmTarnwick.h"
#include "support/FakeProcessingService.h"
#include "support/FilerSteps.h"
#include "support/TestSeams.h"
#include "validation/ui/frmSysValRecipients.h"
#include "widgets/ControlArrays.h"
#include "widgets/DialogRunner.h"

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

using namespace FilerSteps;

// Drives one long test through the program's global state, so the set-up and the clean-up matter
// as much as the members. The destructor's body runs before any member is destroyed, so cTWK is
// released while the temporary folder, the prompter and the fake service still exist.
class FilerRoad : public ::testing::Test
{
protected:
    // The edit mode and active screen are globals that outlive a test, so they are set here rather
    // than taken as an earlier test left them.
    FilerRoad()
    {
        iEditMode = EditModeBrowse;
        iActiveScreen = 0;
        qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "10000");
    }
    ~FilerRoad() override
    {
        // The hook installed by the test refers to one of its local variables, which is gone by
        // now; an empty hook keeps a later test from calling it.
        frmSysGenReports::SetPrintDialogHook({});
        DialogRunner::install({});
        cTWK::Release();
        qunsetenv("TARNWICK_SERVICE_TIMEOUT_MS");
        qunsetenv("TARNWICK_SERVICE_PUBLIC_KEY");
        iEditMode = EditModeBrowse;
    }

    // Gives the first column of each row as text. A select that returns nothing usable gives an
    // empty list, so the comparison fails instead of the test crashing. Row order is the query's
    // own: callers sort, or expect equal values or a single row.
    QStringList Column(const QString& sql)
    {
        QStringList out;
        auto q = cTWK::Instance().Connection()->select({sql, {}});
        while (q && q->next())
            out << q->value(0).toString();
        return out;
    }

    QString Said() const { return prompter.said.join('\n'); }

    // Declared first, so it is built before the other members and destroyed after them.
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
    // The service's public key as its operator hands it on, named where the README says.
    KeyPair::generate(keys.filePath("public.key"), keys.filePath("private.key"), "processing side");
    // Set only once the key files have been written, and before the transmission. The variable
    // belongs to the whole process, which is why the destructor unsets it.
    qputenv("TARNWICK_SERVICE_PUBLIC_KEY", keys.filePath("public.key").toUtf8());

    // Contact details, a company made the active one, and recipients of three forms typed through
    // their panels.
    EnterContact(w);
    // A fatal assertion inside a helper returns from that helper only; without this check the test
    // would go on with no contact details.
    ASSERT_FALSE(HasFatalFailure()) << Said().toStdString();
    AddActiveCompany(w);
    ASSERT_FALSE(HasFatalFailure()) << Said().toStdString();
    // The second text of each payee is the form as the FormID column holds it: 1099-MISC on the
    // form is 1099MISC in the table, while 1098 is the same in both.
    const Payee payees[] = {{"1099-MISC", "1099MISC", "111-22-3333", "Harbor Supply", "Rents", "1250.50"},
        {"1099-INT", "1099INT", "222-33-4444", "Quay Savings", "IntIncNotAmtCode3", "310.25"},
        {"1098", "1098", "333-44-5555", "Mill Lender", "MortRecvFromPB", "8400.00"}};
    auto& recipients = Show<frmSysRecipients>(w, "SYS_RECIP");
    for (const Payee& p : payees) {
        SCOPED_TRACE(p.formId);
        AddRecipient(recipients, p);
        ASSERT_FALSE(HasFatalFailure()) << Said().toStdString();
    }
    // Sorted as text, so the order differs from that of entry: 1098 comes before 1099INT, and
    // 1099INT before 1099MISC.
    EXPECT_EQ(Column("SELECT \"FormID\" FROM \"Recipient\" ORDER BY \"FormID\""),
        (QStringList {"1098", "1099INT", "1099MISC"}));

    // Validation passes all three.
    Validate(w, prompter);
    EXPECT_EQ(Column("SELECT \"SysValidated\" FROM \"Recipient\""), (QStringList {"Y", "Y", "Y"}))
        << Said().toStdString();

    // The recipients' copies, form by form, to PDF.
    auto& print = Show<frmSysPrintRecipients>(w, "SYS_PRINT");
    // One row for each form entered. The loop below uses the rows without a null check, so a wrong
    // count has to stop the test here.
    ASSERT_EQ(print.lvForms()->topLevelItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        print.lvForms()->setCurrentItem(print.lvForms()->topLevelItem(row));
        print.lvForms_Click();
        const QString pdf = folder.file(QString("copies-%1.pdf").arg(row));
        // Both answers must be waiting before the click, because the questions are asked while it
        // runs. They are set again on each pass, with a new file name.
        prompter.yesNoAnswers = {true};
        prompter.fileAnswers = {pdf};
        print.cmdPDFPrint_Click();
        // QFileInfo gives size 0 for a file that does not exist, so this catches a missing PDF as
        // well as an empty one.
        ASSERT_GT(QFileInfo(pdf).size(), 0) << Said().toStdString();
        const QString text = ToolOutput("pdftotext", {pdf, "-"});
        EXPECT_TRUE(text.contains("Road Works")) << text.toStdString();
    }

    // The order, transmitted.
    prompter.said.clear();
    Transmit(w, prompter);
    ASSERT_EQ(fake.orders().size(), 1) << Said().toStdString();
    // The number comes from the service's side and is then looked for in both tables and in the
    // message, which shows that all of them speak of the same order.
    const QString orderId = fake.orders().first().orderId;
    EXPECT_EQ(Column("SELECT \"EFileStatus\" FROM \"Recipient\""), (QStringList {"S", "S", "S"}));
    EXPECT_EQ(Column("SELECT \"OrderID\" FROM \"Orders\""), QStringList {orderId});
    EXPECT_EQ(Column("SELECT \"OrderID\" FROM \"OrderReceipts\""), QStringList {orderId});
    EXPECT_TRUE(Said().contains("Order number is ' " + orderId + "'")) << Said().toStdString();

    // Its receipt, printed.
    const QString receipt = folder.file("receipt.pdf");
    // Takes the place of the print dialog: it turns the printer into a PDF writer and returns true
    // so that printing goes on. It holds the file name by reference, so it may be used only while
    // this test runs.
    frmSysGenReports::SetPrintDialogHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(receipt);
        return true;
    });
    auto& receipts = Show<frmTranGenInvoices>(w, "TRAN_GENIV");
    ASSERT_EQ(receipts.lvReceipts()->topLevelItemCount(), 1);
    receipts.cmdPrint_Click();
    ASSERT_GT(QFileInfo(receipt).size(), 0) << Said().toStdString();
    const QString text = ToolOutput("pdftotext", {receipt, "-"});
    EXPECT_TRUE(text.contains(orderId)) << text.toStdString();
    EXPECT_EQ(cTWK::Instance().CurrentCompany.CompanyID, "ROAD");
    w.close();
}

} // namespace
