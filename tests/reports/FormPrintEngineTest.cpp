#include "PrintFixture.h"
#include "ReportTestSupport.h"
#include "reports/FormPrintRun.h"
#include "reports/RecipientFormsFile.h"
#include "reports/ReportRun.h"
#include "reports/ReportRunOutput.h"
#include "support/TestSeams.h"

#include <QRegularExpression>

namespace {

using M = FormOutput::Method;

// The print run through the real rendering front and the shipped 2012 copy definitions: three
// validated 1099-MISC recipients of ACME, each with its own name and rents.
class PrintEngine : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        QFile defs(definitionFile());
        ASSERT_TRUE(defs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        defs.write(RecipientFormsFile::Contents(QStringLiteral("2012")));
        defs.close();
        for (int seq = 1; seq <= 3; ++seq) {
            Store(QStringLiteral("ACME"), QStringLiteral("1099MISC"), seq, [seq](cBatch& b) {
                b.Recipient->IRSForm->SetField(u"Rents", QStringLiteral("%1.25").arg(seq * 1000));
            });
            Set(seq, QStringLiteral("SysValidated"), QStringLiteral("Y"));
        }
        request.selection = {QStringLiteral("ACME"), QStringLiteral("1099MISC"), FormQuery::RecipientType::Uncorrected,
            FormQuery::RecipientCriteria::Pending};
        request.caption = QStringLiteral("Copy B - For Recipient");
        // The envelope's placement is read while the rows are being read.
        ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Envelopes\" (\"EnvID\", \"Description\") VALUES (?, ?)"),
            {QStringLiteral("N-10"), QStringLiteral("Number ten")}}));
        request.envID = QStringLiteral("N-10");
        request.formYear = QStringLiteral("2012");
        request.userID = QStringLiteral("CLERK");
    }

    QStringList Statuses() { return {PrintingStatus(1), PrintingStatus(2), PrintingStatus(3)}; }
    QStringList Files() const { return QDir(folder_.path()).entryList(QDir::Files); }

    FormPrintRun::Request request;
    TestDesktop desktop;
    ReportRun run;
    ReportRunOutput output {run};
};

TEST_P(PrintEngine, PdfOfThreeRecipientsThenMarkedPrinted)
{
    prompter_.fileAnswers = {folder_.filePath(QStringLiteral("copies.pdf"))};
    prompter_.yesNoAnswers = {true};
    ASSERT_TRUE(FormPrintRun::GenerateForms(request, M::Pdf, 0, output)) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(prompter_.said, QStringList({"save|Print To PDF|", "yesno||Do you wish to mark these items printed?"}));
    EXPECT_EQ(Statuses(), QStringList({"Y", "Y", "Y"}));

    const QString pdf = folder_.filePath(QStringLiteral("copies.pdf"));
    EXPECT_EQ(desktop.opened, QStringList {pdf});
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QStringList pages = text.split(QChar(0x0c), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3) << text.toStdString();
    for (int seq = 1; seq <= 3; ++seq) {
        const QString& page = pages[seq - 1];
        EXPECT_TRUE(page.contains(QStringLiteral("Recipient %1").arg(seq))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("%1,000.25").arg(seq))) << "its own rents on its own copy";
        EXPECT_TRUE(page.contains(QStringLiteral("ACME Payer")));
    }
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
}

TEST_P(PrintEngine, PreviewRendersTheFirstRecipientsOnlyAndMarksNothing)
{
    ASSERT_TRUE(FormPrintRun::GenerateForms(request, M::Preview, 2, output)) << prompter_.said.join('\n').toStdString();
    const PageModel& model = run.Pages();
    ASSERT_EQ(model.pages.size(), 2);
    auto shows = [&](int page, const QString& text) {
        for (const PageItem& item : model.pages[page].items)
            if (item.text == text)
                return true;
        return false;
    };
    EXPECT_TRUE(shows(0, QStringLiteral("Recipient 1")));
    EXPECT_TRUE(shows(1, QStringLiteral("Recipient 2")));
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Statuses(), QStringList({"P", "P", "P"}));
}

TEST_P(PrintEngine, ADefinitionBindingAnUnknownColumnMarksNothingAndLeavesNoPdf)
{
    QFile defs(definitionFile());
    ASSERT_TRUE(defs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    defs.write("<Reports><Report name=\"2012_1099MISC_CopyB\"><Detail height=\"1440\" newPageAfter=\"1\">"
               "<Field name=\"RecipientName1\" bind=\"D.Name1\" left=\"0\" top=\"0\" width=\"4000\" height=\"300\"/>"
               "<Field name=\"Box\" bind=\"F.NoSuchBox\" left=\"0\" top=\"400\" width=\"4000\" height=\"300\"/>"
               "</Detail></Report></Reports>");
    defs.close();
    const QStringList before = Files();
    prompter_.fileAnswers = {folder_.filePath(QStringLiteral("copies.pdf"))};
    prompter_.yesNoAnswers = {true};

    EXPECT_FALSE(FormPrintRun::GenerateForms(request, M::Pdf, 0, output));
    ASSERT_EQ(prompter_.said.size(), 2);
    EXPECT_TRUE(prompter_.said[1].startsWith("error|DisplayReport|Error: ")) << prompter_.said[1].toStdString();
    EXPECT_TRUE(prompter_.said[1].contains("NoSuchBox"));
    EXPECT_EQ(Files(), before) << "no PDF, whole or half";
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_EQ(Statuses(), QStringList({"P", "P", "P"}));
}

// The recipients screen prints the recipient row a correction leaves behind: its copy is a
// corrected statement as much as the correction row's from Print Recipients.
TEST_P(PrintEngine, TheRecipientsScreenPrintsACorrectedRecipientAsCorrected)
{
    Set(1, QStringLiteral("CorrectedReturn"), QStringLiteral("B-G"));
    Set(2, QStringLiteral("CorrectedReturn"), QStringLiteral("B-GC"));
    const QStringList expected = {"CORRECTED", "CORRECTED", ""};
    for (int seq = 1; seq <= 3; ++seq) {
        ASSERT_TRUE(FormPrintRun::PrintSelectedRecipient(
            {QStringLiteral("ACME"), QStringLiteral("1099MISC"), QStringLiteral("1099MISC_Base"), seq},
            QStringLiteral("2012"), QString(), output));
        const PageModel& model = run.Pages();
        ASSERT_EQ(model.pages.size(), 1);
        QString mark;
        for (const PageItem& item : model.pages[0].items)
            if (item.name == u"CorrectedMark")
                mark = item.text;
        EXPECT_EQ(mark, expected[seq - 1]) << seq;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintEngine, TestEngines(), TestEngineName);

} // namespace
