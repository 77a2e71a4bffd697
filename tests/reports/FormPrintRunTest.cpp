/*
 * Runs FormPrintRun on seeded recipients and checks both what reached the output and what was
 * written back. The request says which recipients to take, a RecordingOutput keeps the render
 * calls, and prompter_ replays the answers a user would give. A status going from "P" to "Y" shows
 * that a run marked a recipient. Answers must be queued before the call under test, because the
 * run asks its questions while it executes.
 */
#include "reports/FormPrintRun.h"

#include "PrintFixture.h"
#include "app/SqlDialect.h"

namespace {

using M = FormOutput::Method;

// Three validated, unprinted 1099-MISC recipients of ACME and the Print Recipients screen's
// choice of them: Copy B of every pending uncorrected recipient.
class PrintRun : public PrintTest
{
protected:
    // Pending passes over recipients without SysValidated "Y", so without that Set the default
    // request would find nobody.
    void SetUp() override
    {
        PrintTest::SetUp();
        for (int seq = 1; seq <= 3; ++seq) {
            Store(QStringLiteral("ACME"), QStringLiteral("1099MISC"), seq);
            Set(seq, QStringLiteral("SysValidated"), QStringLiteral("Y"));
        }
        request.selection = {QStringLiteral("ACME"), QStringLiteral("1099MISC"), FormQuery::RecipientType::Uncorrected,
            FormQuery::RecipientCriteria::Pending};
        request.caption = QStringLiteral("Copy B - For Recipient");
        request.envID = QStringLiteral("WIN10");
        request.formYear = QStringLiteral("2012");
        request.userID = QStringLiteral("CLERK");
    }

    QStringList Statuses()
    {
        QStringList s;
        for (int seq = 1; seq <= 3; ++seq)
            s << PrintingStatus(seq);
        return s;
    }

    const QStringList unprinted {"P", "P", "P"};
    FormPrintRun::Request request;
    RecordingOutput output;
};

// Marking has to follow the rows that were rendered, not a second look at who is pending.
// Recipient 4 tells the two apart: stored unvalidated, it is skipped by the selection and becomes
// pending only during the render. Selecting again afterwards would mark four rows instead of
// three.
TEST_P(PrintRun, PrintThenYesMarksExactlyThePrintedRecipientsInOneGo)
{
    prompter_.yesNoAnswers = {true};
    // The stamp is compared as text below, so the clock has to be pinned.
    clock_.set(QDateTime(QDate(2013, 1, 20), QTime(9, 0, 0)));
    // A recipient validated while the copies print was not on paper: it stays pending.
    output.during = [this](const SqlStatement&) { Set(4, QStringLiteral("SysValidated"), QStringLiteral("Y")); };
    Store(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 4);

    EXPECT_TRUE(FormPrintRun::GenerateForms(request, M::Print, 0, output));

    ASSERT_EQ(output.renders.size(), 1);
    const RecordingOutput::Call& c = output.renders[0];
    EXPECT_EQ(c.reportName, "2012_1099MISC_CopyB");
    EXPECT_EQ(c.reportFile, definitionFile());
    EXPECT_EQ(c.fromSource, "FORMS");
    EXPECT_EQ(c.formID, "1099MISC");
    EXPECT_EQ(c.envID, "WIN10");
    EXPECT_EQ(c.method, M::Print);
    EXPECT_FALSE(c.sql.contains(QStringLiteral("LIMIT"))) << "a print takes every recipient";
    EXPECT_EQ(prompter_.texts(), QStringList({"Do you wish to mark these items printed?"}));
    EXPECT_EQ(Statuses(), QStringList({"Y", "Y", "Y"}));
    EXPECT_EQ(PrintingStatus(4), "P");
    EXPECT_EQ(Count(QStringLiteral("Recipient"),
                  QStringLiteral("\"WhoStamp\" = 'CLERK' AND \"DateStamp\" = "
                                 "'2013-01-20 09:00:00'")),
        3);
}

// The recipients must stay "P" in each case. Except where the user says no, the queued answer is
// yes, so a run that asked when it should not would mark rows and be noticed.
TEST_P(PrintRun, NothingIsMarkedUnlessTheOutputCompletedAndTheUserSaidYes)
{
    struct Case
    {
        const char* what;
        M method;
        bool printerChosen, rendersOk, canceled;
        std::deque<bool> answers;
        QString pdfFile;
        // In these cases the result follows the output, not the marking: cancelling in the report
        // window or answering no still gives true, while an unchosen printer or file and a failed
        // render give false.
        bool result;
        int renders;
    } cases[] = {
        {"printer dialog cancelled", M::Print, false, true, false, {true}, {}, false, 0},
        {"rendering failed", M::Print, true, false, false, {true}, {}, false, 1},
        {"cancelled in the report window", M::Print, true, true, true, {true}, {}, true, 1},
        {"user said no", M::Print, true, true, false, {false}, {}, true, 1},
        {"PDF file not chosen", M::Pdf, true, true, false, {true}, {}, false, 0},
        {"PDF failed", M::Pdf, true, false, false, {true}, QStringLiteral("/tmp/x.pdf"), false, 1},
        {"preview", M::Preview, true, true, false, {true}, {}, true, 1},
    };
    for (const Case& c : cases) {
        RecordingOutput out;
        out.printerChosen = c.printerChosen;
        out.renders_ok = c.rendersOk;
        out.canceled = c.canceled;
        prompter_.said.clear();
        prompter_.yesNoAnswers = c.answers;
        prompter_.fileAnswers = {c.pdfFile};
        EXPECT_EQ(FormPrintRun::GenerateForms(request, c.method, c.method == M::Preview ? 10 : 0, out), c.result)
            << c.what;
        EXPECT_EQ(out.renders.size(), c.renders) << c.what;
        // The cases share one database, so rows marked by one case would no longer be pending for
        // the next.
        EXPECT_EQ(Statuses(), unprinted) << c.what;
        EXPECT_FALSE(prompter_.texts().contains("Do you wish to mark these items printed?") && c.method == M::Preview)
            << c.what;
    }
}

TEST_P(PrintRun, PdfGoesToTheChosenFileAndPreviewShowsTenAtMost)
{
    prompter_.fileAnswers = {folder_.filePath(QStringLiteral("copies"))};
    prompter_.yesNoAnswers = {true};
    EXPECT_TRUE(FormPrintRun::GenerateForms(request, M::Pdf, 0, output));
    ASSERT_EQ(output.renders.size(), 1);
    EXPECT_EQ(output.renders[0].pdfPath, folder_.filePath(QStringLiteral("copies.pdf")));
    EXPECT_EQ(Statuses(), QStringList({"Y", "Y", "Y"}));

    RecordingOutput preview;
    // The PDF run above turned all three to "Y", so a Pending preview would find no rows and
    // return false.
    request.selection.criteria = FormQuery::RecipientCriteria::Printed;
    request.envID.clear();
    EXPECT_TRUE(FormPrintRun::GenerateForms(request, M::Preview, 10, preview));
    ASSERT_EQ(preview.renders.size(), 1);
    EXPECT_TRUE(preview.renders[0].sql.endsWith(db().dialect().limit(10)));
    EXPECT_EQ(preview.previews, 1);
    EXPECT_EQ(preview.envIDs, QStringList({""})) << "the envelope is this run's, never the last one's";
}

// Preference goes by name, not by place in the list: "PDFCreator" wins although "PDF Writer"
// stands before it. Case and outer spaces are ignored in the match, yet the name comes back as
// installed, as " pdfcreator " shows. "My PDF" does not count, since PDF is not at its start, and
// no match gives an empty string.
TEST(PdfPrinter, PDFCreatorFirstThenAnyPdfNameThenAdobe)
{
    const struct
    {
        QStringList installed;
        QString chosen;
    } cases[] = {
        {{"Laser", "PDF Writer", "PDFCreator"}, "PDFCreator"},
        {{"Adobe PDF", "pdf-xchange"}, "pdf-xchange"},
        {{"Laser", "Adobe PDF"}, "Adobe PDF"},
        {{" pdfcreator "}, " pdfcreator "},
        {{"Laser", "My PDF"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormPrintRun::FindPDFPrinter(c.installed), c.chosen) << c.installed.join(',').toStdString();
}

// An installed PDF printer turns the PDF run into a print on that printer, so the recorded method
// is Print and the path stays empty.
TEST_P(PrintRun, PdfGoesToAnInstalledPdfPrinterWithoutAskingForAFile)
{
    output.printers = {QStringLiteral("Laser"), QStringLiteral("PDF")};
    prompter_.yesNoAnswers = {true};
    EXPECT_TRUE(FormPrintRun::GenerateForms(request, M::Pdf, 0, output));
    EXPECT_EQ(output.usedPrinters, QStringList {"PDF"});
    ASSERT_EQ(output.renders.size(), 1);
    EXPECT_EQ(output.renders[0].method, M::Print);
    EXPECT_TRUE(output.renders[0].pdfPath.isEmpty());
    EXPECT_EQ(prompter_.said, QStringList {"yesno||Do you wish to mark these items printed?"});
    EXPECT_EQ(Statuses(), QStringList({"Y", "Y", "Y"}));

    // The printer went away after the list was read: nothing prints, nothing is marked.
    Set(1, QStringLiteral("PrintingStatus"), QStringLiteral("P"));
    RecordingOutput gone;
    gone.printers = {QStringLiteral("PDF")};
    gone.printerUsable = false;
    EXPECT_FALSE(FormPrintRun::GenerateForms(request, M::Pdf, 0, gone));
    EXPECT_TRUE(gone.renders.isEmpty());
    // Only recipient 1 was put back to "P"; 2 and 3 are still "Y" from the first run, so
    // Statuses() would not equal unprinted.
    EXPECT_EQ(PrintingStatus(1), "P");
}

// The failure strikes in the marking itself, after a good render and a yes. Recipients 1 and 2
// would accept the update, so finding all three at "P" shows that marking is all or nothing.
TEST_P(PrintRun, AFailingMarkLeavesEveryRecipientAsItWas)
{
    // The third recipient's row refuses the update.
    if (GetParam() == DbEngine::SQLite) {
        // RAISE(ABORT) undoes only the statement that hit it; rows updated by earlier statements
        // would stay changed unless the transaction is rolled back.
        ASSERT_TRUE(
            db().exec({QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"Recipient\" WHEN NEW.\"Seq\" = 3 "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                {}}));
    } else {
        // PostgreSQL wants the trigger body as a function that exists before the trigger names it.
        // No RETURN is needed, because the exception always leaves first.
        ASSERT_TRUE(db().exec({QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN "
                                              "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"),
            {}}));
        ASSERT_TRUE(db().exec({QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"Recipient\" FOR EACH ROW "
                                              "WHEN (NEW.\"Seq\" = 3) EXECUTE FUNCTION refuse()"),
            {}}));
    }
    prompter_.yesNoAnswers = {true};
    EXPECT_FALSE(FormPrintRun::GenerateForms(request, M::Print, 0, output));
    EXPECT_EQ(Statuses(), unprinted);
    ASSERT_FALSE(prompter_.said.isEmpty());
    EXPECT_TRUE(prompter_.said.last().startsWith("error|GenerateForms|Error: ")) << prompter_.said.last().toStdString();
    // A transaction left open after the error would take in whatever is written next on this
    // connection.
    EXPECT_EQ(db().transactionDepth(), 0);
}

// The messages reveal the order of the checks. Printed selects no rows throughout, yet once the
// year's file is missing the complaint is about the file, so definitions are looked at before
// recipients.
TEST_P(PrintRun, DefinitionsAndRecipientsAreCheckedBeforeAnythingRenders)
{
    request.selection.criteria = FormQuery::RecipientCriteria::Printed;
    EXPECT_FALSE(FormPrintRun::GenerateForms(request, M::Preview, 10, output));
    EXPECT_EQ(prompter_.texts(), QStringList({"No Records to Display!"}));

    request.formYear = QStringLiteral("2011");
    prompter_.said.clear();
    EXPECT_FALSE(FormPrintRun::GenerateForms(request, M::Preview, 10, output));
    EXPECT_EQ(prompter_.texts(),
        QStringList({"Missing '" + folder_.filePath(QStringLiteral("ReportDefs/RecipientForms2011.xml"))
            + "', report definition file. Please reinstall Tarnwick or contact support!"}));

    request.formYear = QStringLiteral("../2012");
    prompter_.said.clear();
    EXPECT_FALSE(FormPrintRun::GenerateForms(request, M::Preview, 10, output)) << "a year names no other folder";

    ASSERT_TRUE(QDir(folder_.filePath(QStringLiteral("ReportDefs"))).removeRecursively());
    prompter_.said.clear();
    EXPECT_FALSE(FormPrintRun::GenerateForms(request, M::Preview, 10, output));
    EXPECT_EQ(prompter_.texts(),
        QStringList({"Missing report definition folder. Please reinstall Tarnwick or contact support!"}));
    EXPECT_TRUE(output.renders.isEmpty());
}

// The copy in the report name depends on more than the form: 1099R gives CopyBAndInstr for 2012
// but CopyBC2 for 2010.
TEST_P(PrintRun, OneRecipientOnItsOwnCopy)
{
    struct Case
    {
        const char* formID;
        const char* year;
        bool gambling;
        const char* report;
    } cases[] = {
        {"1099MISC", "2012", false, "2012_1099MISC_CopyB"},
        {"W2G", "2012", false, "2012_W2G_CopyBC"},
        {"1099INT", "2012", true, "2012_1099INT_CopyBC"},
        {"1099R", "2012", false, "2012_1099R_CopyBAndInstr"},
        {"1099R", "2010", false, "2010_1099R_CopyBC2"},
        {"1042S", "2012", false, "2012_1042S_CopyC"},
    };
    // An empty file will do for 2010, as it only has to exist here.
    ASSERT_TRUE(
        QFile(folder_.filePath(QStringLiteral("ReportDefs/RecipientForms2010.xml"))).open(QIODevice::WriteOnly));
    // SetUp has stored 1099MISC already and 1099R occurs twice in the table; this list keeps
    // either from being stored again.
    QStringList stored {QStringLiteral("1099MISC")};
    for (const Case& c : cases) {
        const QString formID = QLatin1String(c.formID);
        if (!stored.contains(formID)) {
            Store(QStringLiteral("ACME"), formID, 1);
            stored << formID;
        }
        cDefault gambling;
        gambling.DefaultID = QStringLiteral("GamblingMode");
        gambling.DValue = c.gambling ? QStringLiteral("Y") : QStringLiteral("N");
        // The list is replaced, not added to, so one case's gambling mode does not reach the next.
        twk().Defaults = {gambling};
        RecordingOutput out;
        EXPECT_TRUE(
            FormPrintRun::PrintSelectedRecipient({QStringLiteral("ACME"), formID, formID + QStringLiteral("_Base"), 1},
                QLatin1String(c.year), QString(), out))
            << c.formID;
        ASSERT_EQ(out.renders.size(), 1);
        EXPECT_EQ(out.renders[0].reportName, QLatin1String(c.report));
        EXPECT_EQ(out.renders[0].method, M::Preview);
        EXPECT_EQ(out.renders[0].fromSource, "FORMS");
        EXPECT_EQ(out.previews, 1);
    }
    EXPECT_EQ(Statuses(), unprinted) << "showing a recipient marks nothing";
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintRun, TestEngines(), TestEngineName);

} // namespace
