#pragma once

#include "app/AppGlobals.h"
#include "data/DataFixture.h"
#include "reports/ReportTestSupport.h"
#include "reports/TWKReportsDefinition.h"
#include "reports/ui/frmSysGenReports.h"
#include "reports_ui/ReportWindowCatch.h"
#include "support/FakeProcessingService.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

// The receipt and payment screens' tests: a fresh database on each engine, a data folder with the
// shipped report definitions, the processing service played on 127.0.0.1, and a report window that
// reports what it would show and prints into a PDF file.
class ServiceScreenTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        iEditMode = EditModeBrowse;
        twk().CurrentUser = cUser::BuiltIn();
        twk().Registration.FirstName = QStringLiteral("Ann");
        twk().Registration.LastName = QStringLiteral("Lee");
        twk().Registration.EmailAddr = QStringLiteral("ann@example.com");
        ASSERT_NO_FATAL_FAILURE(UseReportsDataFolder(folder_, savedFolder_));
        fake.use();
        CatchReportWindow(
            [this](const QString&, const QStringList& texts) { shown << texts; }, pdf, printDialogs, printAnswer);
    }
    void TearDown() override
    {
        ReleaseReportWindow();
        sDataFolder = savedFolder_;
        iEditMode = EditModeBrowse;
        DataTest::TearDown();
    }

    // An order row, with a receipt line unless receiptCard is null.
    void SeedOrder(int orderId, const char* type, const char* company, const char* date, const char* price,
        const char* receiptCard = nullptr)
    {
        ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Orders\" (\"OrderID\", \"OrderSeq\", \"CompanyID\", "
                                              "\"FormID\", \"BatchID\", \"OrderType\", \"OrderDate\", \"TTLPrice\", "
                                              "\"ContactFirstName\") VALUES (?, 0, ?, ?, ?, ?, ?, ?, 'Ann')"),
            {orderId, company, type, type, type, date, price}}));
        if (receiptCard) {
            ASSERT_TRUE(
                db().exec({QStringLiteral("INSERT INTO \"OrderReceipts\" (\"OrderID\", \"OrderSeq\", \"Seq\", "
                                          "\"CardType\", \"CardNumber\", \"TTLPrice\") VALUES (?, 0, 0, 'Visa', ?, ?)"),
                    {orderId, receiptCard, price}}));
        }
    }

    // The text of a PDF file (pdftotext, a dependency of the tests).
    static QString PdfText(const QString& path)
    {
        return ToolOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    }

    QTemporaryDir folder_;
    QString savedFolder_;
    QString pdf = folder_.filePath(QStringLiteral("receipt.pdf"));
    TestStatus status_;
    FakeProcessingService fake;
    QList<QStringList> shown;
    int printDialogs = 0;
    bool printAnswer = true;
};
