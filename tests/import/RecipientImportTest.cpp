// The import run: a mapped import writes its rows as recipients of the form, replacing the old
// ones, in one transaction with their deletion; a failure anywhere leaves the form as it was.
#include "app/TransactionScope.h"
#include "import/BiffWriter.h"
#include "import/ImportFiles.h"
#include "import/ImportFixture.h"
#include "import/WorkbookFixtures.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

namespace {

// Records, with every message, whether a transaction was still open when it was shown.
class DepthPrompter final : public Prompter
{
public:
    explicit DepthPrompter(DbConnection& db)
        : db_(db)
    {
        // The prompter lives on the test's stack and is registered as a bare pointer, so the
        // destructor has to take it out again before the object is gone.
        Prompter::install(this);
    }
    // This leaves no prompter installed rather than the previous one. Two of them must therefore
    // not overlap in one test: the end of the inner one would also silence the outer.
    ~DepthPrompter() override { Prompter::install(nullptr); }
    // Both lists grow together in note(), so the same index gives a message and the transaction
    // depth at which it was shown.
    QStringList said;
    QList<int> depths;
    // The reply to every yes/no question. With the default the run goes past its confirmation; a
    // test sets it to false to stop there.
    bool answer = true;
    void info(const QString&, const QString& x) override { note(x); }
    void warning(const QString&, const QString& x) override { note(x); }
    void error(const QString&, const QString& x) override { note(x); }
    bool yesNo(const QString&, const QString& x, DefaultButton) override
    {
        note(x);
        return answer;
    }
    // This dialog and the input and file dialogs below return no choice and are not recorded, so a
    // run that opened one would leave no trace in the list of messages.
    std::optional<bool> yesNoCancel(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }

private:
    void note(const QString& x)
    {
        said << x;
        // The depth is read while the message is being shown. Read after the run, it would be zero
        // whether or not the user had been kept waiting inside an open transaction.
        depths << db_.transactionDepth();
    }
    DbConnection& db_;
};

// Adds nothing to the shared fixture; it gives the suite a name of its own, so that it is
// instantiated over the database engines separately from the failure tests.
class RecipientImportRun : public ImportTest
{
};

TEST_P(RecipientImportRun, ThreeRowsReplaceTheFormsRecipientsNumberedFromZero)
{
    // Four stored recipients against three imported rows: a deletion that missed one, or an import
    // that merely overwrote by number, would leave a fourth behind.
    StoreRecipients(QStringLiteral("1099MISC"), 4);
    StoreRecipients(QStringLiteral("1099INT"), 1);
    DepthPrompter prompter(db());
    TestStatus status;
    RecipientImport run;
    SetUpMiscImport(run, {Row(0), Row(1), Row(2)});

    ASSERT_TRUE(run.Run()) << prompter.said.join('\n').toStdString();

    EXPECT_EQ(Recipients(QStringLiteral("1099MISC")), 3);
    EXPECT_EQ(Recipients(QStringLiteral("1099INT")), 1) << "another form's recipients stay";
    for (int seq = 0; seq < 3; ++seq) {
        // The sequence starts at 0 and has no gaps, so the three rows must be found under 0, 1 and
        // 2.
        std::optional<cBatch> item = twk().GetRecipientItem("ACME", "1099MISC", "1099MISC_Base", seq);
        ASSERT_TRUE(item && item->Recipient) << seq;
        const cRecipient& r = *item->Recipient;
        EXPECT_EQ(r.Name1.toUpper(), QStringLiteral("PAYEE %1").arg(seq));
        // The number is padded to two digits, so row 1 gives 123456701: nine digits, stored
        // without hyphens.
        EXPECT_EQ(r.TaxID, QStringLiteral("1234567%1").arg(seq, 2, 10, QChar('0')));
        EXPECT_EQ(r.TINType, "2");
        EXPECT_EQ(r.ZipCode, "627011234");
        EXPECT_EQ(r.EFileStatus, "P");
        EXPECT_EQ(r.SysValidated, "N");
        // The fallback "?" tells a field the form does not have from one that is present but
        // empty, which compares equal to "".
        EXPECT_EQ(r.IRSForm->Field(u"Rents").value_or("?"), "1500.00");
        EXPECT_EQ(r.IRSForm->Field(u"NonemployeeComp").value_or("?"), "2000.50");
        EXPECT_EQ(r.IRSForm->Field(u"OtherIncome").value_or("?"), "") << "an unmapped field stays empty";
        EXPECT_EQ(r.MiscInfo.Data[0], QStringLiteral("note %1").arg(seq));
        EXPECT_EQ(r.WhoStamp, "TESTER");
    }
    // The barcode and the free-text notes live in tables of their own, so they are counted
    // separately from the recipient rows: three rows in, three of each out.
    EXPECT_EQ(Count("RecipientBarcode", "\"FormID\" = '1099MISC' AND \"Image\" IS NOT NULL"), 3);
    EXPECT_EQ(Count("MiscInfo", "\"FormID\" = '1099MISC'"), 3);

    ASSERT_FALSE(prompter.said.isEmpty());
    EXPECT_EQ(prompter.said.last(), "Import Complete\r\n\r\n3 recipients were imported into form 1099-MISC.");
    EXPECT_EQ(prompter.depths.last(), 0) << "the closing message comes after the commit";
    EXPECT_EQ(status.texts.filter("Import 3 recipients...").size(), 1);
    EXPECT_EQ(status.disabled, 0);
}

// A workbook's cell is read by its own attributes: an attribute of another namespace that names
// another column or another type, and a namespace declaration, change nothing.
TEST_P(RecipientImportRun, AWorkbookCellIsReadByItsOwnAttributes)
{
    WorkbookFixtures::RawXlsx book;
    const auto text = [](const char* ref, const QString& value, const QByteArray& foreign = {}) {
        return "<c r=\"" + QByteArray(ref) + "\" " + foreign + "t=\"inlineStr\"><is><t>" + value.toUtf8()
            + "</t></is></c>";
    };
    QByteArray header = "<row r=\"1\">";
    // The column letter is counted up from A, which holds for single-letter columns. The nine
    // headers take A1 to I1.
    for (int c = 0; c < Headers().size(); ++c)
        header += text(QByteArray(1, char('A' + c)).append('1').constData(), Headers().at(c));
    // B2 carries a foreign type before its own, and G2 a foreign reference to H2 before its own. A
    // reader matching on the local name alone would take the name as a number, or put 100 into
    // column H. H2 has no type attribute, which in a workbook means a number.
    book.sheetData = header + "</row><row r=\"2\">" + text("A2", "123-45-6700")
        + text("B2", "Payee 0", "xmlns:x=\"urn:x\" x:t=\"n\" ") + text("C2", "100 Main St") + text("D2", "Springfield")
        + text("E2", "IL") + text("F2", "62701")
        + "<c xmlns:x=\"urn:x\" x:r=\"H2\" r=\"G2\" t=\"n\"><v>100</v></c><c r=\"H2\"><v>7.5</v></c></row>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("payees.xlsx"));
    ASSERT_TRUE(WorkbookFixtures::WriteRawXlsx(path, book));
    TestPrompter prompter;
    prompter.yesNoAnswers = {true};
    TestStatus status;
    RecipientImport run;
    // No rows are passed because the source is replaced just below by one that opens the workbook
    // written above.
    SetUpMiscImport(run, {}, RecipientImport::XLS);
    run.OpenSource
        = [path] { return ImportFiles::OpenRows(RecipientImport::XLS, path, true, QStringLiteral("Sheet1")); };

    ASSERT_TRUE(run.Run()) << prompter.said.join('\n').toStdString();

    std::optional<cBatch> item = twk().GetRecipientItem("ACME", "1099MISC", "1099MISC_Base", 0);
    ASSERT_TRUE(item && item->Recipient);
    EXPECT_EQ(item->Recipient->Name1.toUpper(), QStringLiteral("PAYEE 0"));
    // The cell holds 100 and is stored as an amount with two decimals, just as 7.5 becomes 7.50.
    EXPECT_EQ(item->Recipient->IRSForm->Field(u"Rents").value_or("?"), "100.00");
    EXPECT_EQ(item->Recipient->IRSForm->Field(u"NonemployeeComp").value_or("?"), "7.50");
}

// A mapped import reads the columns it maps: an error value in a column nothing maps stops
// nothing, one in a mapped column fails the import naming its cell, and nothing is imported.
TEST_P(RecipientImportRun, AnErrorValueStopsTheImportOnlyInAMappedColumn)
{
    QTemporaryDir dir;
    // Columns count from zero. Column 9 is the "Total" appended after the nine regular headers,
    // which no field is mapped to; column 6 is the mapped Rents column.
    for (const auto& [column, fails] : {std::pair {9, false}, std::pair {6, true}}) {
        SCOPED_TRACE(column);
        // The passes share one database, so what the pass before left behind is removed before two
        // fresh recipients are stored.
        ASSERT_TRUE(db().exec({"DELETE FROM \"Recipient\"", {}}));
        StoreRecipients(QStringLiteral("1099MISC"), 2, 0);
        const std::string before = Rows(QStringLiteral("Recipient"));
        BiffWriter book;
        BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
        const QList<QStringList> rows = {Headers() << "Total", Row(0) << "1500", Row(1)};
        // The cell that is to hold the error value is left out here, so that it is written once,
        // by the call after the loop.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!(r == 2 && c == column))
                    sheet.Text(r, c, rows[r][c]);
        sheet.FormulaError(2, column, 0x07); // #DIV/0!
        const QString path = dir.filePath(QStringLiteral("payees%1.xls").arg(column));
        ASSERT_TRUE(book.Write(path));
        DepthPrompter prompter(db());
        RecipientImport run;
        SetUpMiscImport(run, {}, RecipientImport::XLS);
        run.OpenSource
            = [path] { return ImportFiles::OpenRows(RecipientImport::XLS, path, true, QStringLiteral("Sheet1")); };

        EXPECT_EQ(run.Run(), !fails) << prompter.said.join('\n').toStdString();

        ASSERT_FALSE(prompter.said.isEmpty());
        if (fails) {
            // The full rows are compared, not their number: two recipients are stored and the file
            // also has two, so a wrongly completed import would give the same count.
            EXPECT_EQ(Rows(QStringLiteral("Recipient")), before);
            // Row 2 and column 6 counted from zero are row 3 and column G in the sheet, hence G3.
            EXPECT_TRUE(prompter.said.last().contains("Cell G3 of the sheet Sheet1 in the file "))
                << prompter.said.last().toStdString();
            EXPECT_TRUE(prompter.said.last().endsWith("Nothing was imported: the recipients of form 1099-MISC are as "
                                                      "they were."));
        } else {
            EXPECT_EQ(prompter.said.last(), "Import Complete\r\n\r\n2 recipients were imported into form 1099-MISC.");
            EXPECT_EQ(Recipients(QStringLiteral("1099MISC")), 2);
        }
    }
}

// A failure on the second row, from the database or from the row itself: nothing of the import
// remains and the recipients it would have replaced are all still there.
struct FailureCase
{
    const char* name;
    bool trigger; // the database refuses the second recipient; otherwise the row lacks columns
    // The default lets a case leave the table out. It has no effect when no trigger is asked for.
    QString table = QStringLiteral("Recipient"); // the table whose row the database refuses
};

class RecipientImportFailure : public ImportTest
{
};

TEST_P(RecipientImportFailure, LeavesTheFormAsItWas)
{
    // The form's row comes after the recipient's own: the half-written recipient goes too.
    for (const FailureCase& c : {FailureCase {"database", true},
             FailureCase {"database, form row", true, "1099MISCDetail"}, FailureCase {"short line", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().exec({"DELETE FROM \"Recipient\"", {}}));
        // The stored recipients must go in before the trigger exists, because one of them has Seq
        // 1 and would be refused as well.
        StoreRecipients(QStringLiteral("1099MISC"), 2, 0);
        const QString before = Value("SELECT \"Name1\" FROM \"Recipient\" WHERE \"Seq\" = 1").toString();
        if (c.trigger) {
            // The two engines need different statements: SQLite takes the trigger's body inline,
            // while PostgreSQL wants a separate function that the trigger calls.
            const bool sqlite = database().engine() == DbEngine::SQLite;
            if (sqlite) {
                ASSERT_TRUE(db().exec({"CREATE TRIGGER \"Refuse\" BEFORE INSERT ON \"" + c.table
                        + "\" WHEN NEW.\"Seq\" = 1 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                    {}}));
            } else {
                // The function outlives the trigger dropped at the end of a pass, so the next pass
                // has to be able to replace it.
                ASSERT_TRUE(
                    db().exec({"CREATE OR REPLACE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.\"Seq\" = 1 "
                               "THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; "
                               "END $$ LANGUAGE plpgsql",
                        {}}));
                // The row-level form is needed because the function looks at the new row;
                // PostgreSQL triggers fire per statement unless told otherwise.
                ASSERT_TRUE(db().exec({"CREATE TRIGGER \"Refuse\" BEFORE INSERT ON \"" + c.table
                        + "\" FOR EACH ROW "
                          "EXECUTE FUNCTION refuse()",
                    {}}));
            }
        }
        QStringList shortLine = Row(1);
        if (!c.trigger)
            shortLine = shortLine.mid(0, 5);
        DepthPrompter prompter(db());
        TestStatus status;
        RecipientImport run;
        SetUpMiscImport(run, {Row(0), shortLine, Row(2)});

        EXPECT_FALSE(run.Run());

        EXPECT_EQ(Recipients(QStringLiteral("1099MISC")), 2);
        EXPECT_EQ(Value("SELECT \"Name1\" FROM \"Recipient\" WHERE \"Seq\" = 1").toString(), before);
        // The dependent tables are checked too: a rollback that covered the recipients alone would
        // show here as missing or surplus rows.
        EXPECT_EQ(Count("RecipientBarcode"), 2);
        EXPECT_EQ(Count("1099MISCDetail"), 2);
        // A transaction left open would swallow the statements of the next pass.
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(status.disabled, 0);
        // Shows that the run got as far as deleting the old recipients. Without this, the
        // unchanged rows could also come from a run that stopped before touching them.
        ASSERT_TRUE(status.texts.contains("Removing Old Records..."));
        EXPECT_EQ(status.texts.last(), "") << "the status bar does not keep a step of a run that ended";
        EXPECT_TRUE(prompter.said.filter("Import Complete").isEmpty());
        const QString nothing = "\r\n\r\nNothing was imported: the recipients of form 1099-MISC are as they were.";
        if (c.trigger)
            EXPECT_TRUE(prompter.said.contains(
                "Failed to import CSV file information. Check the import file and try again." + nothing));
        else
            EXPECT_TRUE(prompter.said.contains("Failed to Import. Error:50200-line 3: The row has 5 fields; the mapped "
                                               "column 6 is not in it."
                + nothing))
                << prompter.said.join('\n').toStdString();
        if (c.trigger) {
            // The trigger has to go before the next pass stores its recipients. PostgreSQL needs
            // the table's name to drop it, and SQLite does not accept one.
            ASSERT_TRUE(db().exec({"DROP TRIGGER \"Refuse\""
                    + QString(database().engine() == DbEngine::SQLite ? "" : " ON \"" + c.table + "\""),
                {}}));
        }
    }
}

TEST_P(RecipientImportRun, RefusalsChangeNothing)
{
    StoreRecipients(QStringLiteral("1099MISC"), 2);
    struct Case
    {
        const char* name;
        // Spoils one thing in an import that is otherwise ready to run, so a refusal can be put
        // down to that one thing.
        std::function<void(RecipientImport&, DepthPrompter&)> arrange;
        QString said; // the last message, or empty for none
    };
    const QList<Case> cases = {
        {"no mapping", [](RecipientImport& r, DepthPrompter&) { r.Map.FieldMap.clear(); }, QString()},
        {"no right", [](RecipientImport&, DepthPrompter&) { twk().CurrentUser.Permissions.clear(); },
            "You are not authorized to import recipients. "},
        {"answered No", [](RecipientImport&, DepthPrompter& p) { p.answer = false; }, "Are you sure you wish"},
        {"nothing in the file",
            [](RecipientImport& r, DepthPrompter&) {
                // This source opens but yields no row, unlike the one further down that fails to
                // open; the two end in different messages.
                r.OpenSource = [] { return std::make_unique<RowsSource>(QList<QStringList> {}); };
            },
            "The file holds no recipient to import.\r\n\r\nNothing was imported"},
        {"no active company", [](RecipientImport&, DepthPrompter&) { twk().CurrentCompany = cCompany(); },
            "You must first create a company prior to importing information. "},
        {"file cannot be read",
            [](RecipientImport& r, DepthPrompter&) {
                r.OpenSource = [] {
                    auto s = std::make_unique<RowsSource>(QList<QStringList> {});
                    s->opens = false;
                    return s;
                };
            },
            "Failed to import CSV file information. Check the import file and try again."},
    };
    // Some cases empty the current company or the user's rights, which outlive the run object.
    // Copies are taken here and put back before each case, so that one refusal does not cause the
    // next.
    const cCompany acme = twk().CurrentCompany;
    const QList<cUserPerm> rights = twk().CurrentUser.Permissions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        twk().CurrentCompany = acme;
        twk().CurrentUser.Permissions = rights;
        DepthPrompter prompter(db());
        RecipientImport run;
        SetUpMiscImport(run, {Row(0)});
        // Must come after the setup, which would otherwise overwrite the change, and before the
        // run.
        c.arrange(run, prompter);
        EXPECT_FALSE(run.Run());
        EXPECT_EQ(Recipients(QStringLiteral("1099MISC")), 2);
        // Without a mapping the run stops silently, so not even the confirmation may have been
        // shown.
        if (c.said.isEmpty())
            EXPECT_TRUE(prompter.said.isEmpty());
        else
            EXPECT_TRUE(!prompter.said.isEmpty() && prompter.said.last().contains(c.said))
                << prompter.said.join('\n').toStdString();
    }
}

// Rows without a name and an address (a date under the table, an account number alone) are no
// payees: passed over and listed, in sheets and CSV files alike; rows without any text are
// passed over silently.
TEST_P(RecipientImportRun, RowsWithoutNameAndAddressAreSkippedAndListed)
{
    for (const int format : {int(RecipientImport::XLS), int(RecipientImport::CSV)}) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(db().exec({"DELETE FROM \"Recipient\"", {}}));
        DepthPrompter prompter(db());
        QStringList dateOnly(9);
        // The date stands in the tax number's column. Reduced to its digits it would be stored as
        // 12312012, which is the value looked for further down.
        dateOnly[0] = QStringLiteral("12/31/2012");
        QStringList accountOnly(9);
        // An amount alone does not make a payee either: this value is in the Rents column.
        accountOnly[6] = QStringLiteral("99");
        RecipientImport run;
        SetUpMiscImport(run, {Row(0), dateOnly, Row(1), QStringList(9), accountOnly, Row(2)}, format);
        ASSERT_TRUE(run.Run()) << prompter.said.join('\n').toStdString();
        EXPECT_EQ(run.Count(), 3);
        // Skipped rows use up no sequence number: three payees from six rows are numbered 0, 1 and
        // 2.
        EXPECT_EQ(Value("SELECT MAX(\"Seq\") FROM \"Recipient\"").toInt(), 2);
        EXPECT_EQ(Value("SELECT \"Name1\" FROM \"Recipient\" WHERE \"Seq\" = 2").toString().toUpper(), "PAYEE 2");
        EXPECT_EQ(Count("Recipient", "\"TaxID\" = '12312012'"), 0);
        EXPECT_EQ(prompter.said.last(),
            "Import Complete\r\n\r\n3 recipients were imported into form 1099-MISC."
            "\r\n\r\n2 rows were skipped:\r\nLine 3: no name and no address\r\n"
            "Line 6: no name and no address");
    }
}

// A box that takes one of a few codes keeps a code as the file gives it; any other text would be
// stored blank, so its row stays out and is named with the codes the box takes.
TEST_P(RecipientImportRun, ACodeTheBoxDoesNotTakeKeepsItsRowOut)
{
    DepthPrompter prompter(db());
    RecipientImport run;
    SetUpMiscImport(run, {Row(0), Row(1), Row(2)});
    // The setup prepared the import for another form, so the form, its field map and the source
    // are all replaced before the run.
    run.FormID = QStringLiteral("1099Q");
    run.Map = ImportFieldMap();
    // The form's fields and the file's columns are loaded first, since the joins below name one of
    // each.
    run.Map.LoadSystemFields(run.FormID);
    run.Map.LoadFileFields(HeaderList(Headers()));
    for (const auto& [key, column] : QList<std::pair<QString, QString>> {{"TaxID", "SSN"}, {"Name1", "Name"},
             {"Address1", "Street"}, {"City", "City"}, {"State", "State"}, {"ZipCode", "Zip"},
             {"GrossDistribution", "Rents"}, {"TypeOfTuitionPayment", "Note"}})
        Join(run.Map, key, column);
    QList<QStringList> rows {Row(0), Row(1), Row(2)};
    // Column 8 feeds the code box. "2" is one of its codes, "7" is not, and an empty cell is
    // accepted as no code, so two of the three rows are imported.
    rows[0][8] = QStringLiteral("2");
    rows[1][8] = QStringLiteral("7");
    rows[2][8] = QString();
    run.OpenSource = [rows] { return std::make_unique<RowsSource>(rows); };
    ASSERT_TRUE(run.Run()) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(run.Count(), 2);
    EXPECT_EQ(Count("1099QDetail", "\"TypeOfTuitionPayment\" = '2'"), 1);
    EXPECT_TRUE(prompter.said.last().contains("\"7\" is not one of its codes (1, 2, 3)"))
        << prompter.said.last().toStdString();
}

// A file whose every row is skipped would only empty the form: the run fails and changes nothing.
TEST_P(RecipientImportRun, AFileOfSkippedRowsChangesNothing)
{
    StoreRecipients(QStringLiteral("1099MISC"), 2, 0);
    const std::string before = Rows(QStringLiteral("Recipient"));
    DepthPrompter prompter(db());
    QStringList dateOnly(9);
    dateOnly[0] = QStringLiteral("12/31/2012");
    RecipientImport run;
    SetUpMiscImport(run, {dateOnly}, RecipientImport::XLS);
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(Rows(QStringLiteral("Recipient")), before);
    // The closing text lists the skipped row even though the run fails, so the user can see why
    // the file counted as empty.
    EXPECT_EQ(prompter.said.last(),
        "The file holds no recipient to import.\r\n\r\nNothing was imported: the "
        "recipients of form 1099-MISC are as they were.\r\n\r\n1 row was skipped:\r\n"
        "Line 2: no name and no address");
}

// Recipients already transmitted and correction copies are the record of what was filed: an
// import replaces only the pending ones, says what it keeps and from which orders, and numbers
// the new ones after the kept ones; a failed import leaves all of them as they were.
TEST_P(RecipientImportRun, ReimportKeepsTransmittedRecipientsAndCorrectionCopies)
{
    StoreRecipients(QStringLiteral("1099MISC"), 1, 0); // pending, Seq 0
    for (const int seq : {1, 2}) {
        cBatch filed = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), seq);
        filed.Recipient->Name1 = QStringLiteral("Filed Payee %1").arg(seq);
        filed.Recipient->EFileStatus = QStringLiteral("S");
        filed.Recipient->PrintingStatus = QStringLiteral("Y");
        // An amount that differs from the imported ones, so a filed row that was overwritten would
        // show in the comparison.
        filed.Recipient->IRSForm->SetField(u"Rents", QStringLiteral("700.00"));
        ASSERT_TRUE(twk().Insert(filed, RecordKind::Recipient, false));
    }
    // Seq 2 was corrected after filing: its G copy and the original marked B-G.
    {
        std::optional<cBatch> stored = twk().GetRecipientItem("ACME", "1099MISC", "1099MISC_Base", 2);
        ASSERT_TRUE(stored);
        // The change is made on a clone, because the call below needs the original with its old
        // name next to the corrected version.
        cBatch changed = stored->Clone();
        changed.Recipient->Name1 = QStringLiteral("Filed Payee 2 Corrected");
        ASSERT_TRUE(twk().CreateCorrection(CorrectionSteps::One, *stored, changed, false));
    }
    // The order supplies the number and the date that the messages quote for the transmitted
    // recipients.
    ASSERT_TRUE(db().exec({"INSERT INTO \"Orders\" (\"OrderID\", \"OrderSeq\", \"CompanyID\", \"FormID\", \"BatchID\", "
                           "\"OrderType\", \"OrderDate\") VALUES (1001, 0, 'ACME', 'OS', 'OS', 'OS', "
                           "'2013-01-20 09:00:00')",
        {}}));
    // Selects the two filed recipients and the correction copy. The same condition is used on four
    // tables, so it names only columns they share.
    const QString kept = "\"CompanyID\" = 'ACME' AND (\"BatchID\" = '1099MISC_CorrectionG' OR \"Seq\" IN (1, 2))";
    const auto filedRows = [&] {
        std::string rows;
        for (const QString table : {"Recipient", "1099MISCDetail", "MiscInfo", "RecipientBarcode"})
            rows += Rows(table, kept) + "\n";
        return rows;
    };
    const std::string before = filedRows();
    ASSERT_EQ(Count("Recipient", kept), 3);

    // A failed run first: everything stays, the pending recipient too.
    {
        DepthPrompter prompter(db());
        RecipientImport run;
        // The second row is cut to five fields, so the run fails with its first row already read.
        SetUpMiscImport(run, {Row(0), Row(1).mid(0, 5)});
        EXPECT_FALSE(run.Run());
        EXPECT_EQ(filedRows(), before);
        // One pending, two filed and one correction copy.
        EXPECT_EQ(Recipients(QStringLiteral("1099MISC")), 4);
    }

    DepthPrompter prompter(db());
    RecipientImport run;
    SetUpMiscImport(run, {Row(0), Row(1)});
    ASSERT_TRUE(run.Run()) << prompter.said.join('\n').toStdString();

    EXPECT_EQ(filedRows(), before);
    // Number 0 becomes free but is not used again: the new recipients follow the highest kept
    // number, so they get 3 and 4.
    EXPECT_EQ(Count("Recipient", "\"BatchID\" = '1099MISC_Base' AND \"Seq\" = 0"), 0) << "the pending one is replaced";
    EXPECT_EQ(Value("SELECT \"Name1\" FROM \"Recipient\" WHERE \"BatchID\" = '1099MISC_Base' AND \"Seq\" = 3")
                  .toString()
                  .toUpper(),
        "PAYEE 0");
    // Two filed, one correction copy and two new ones.
    EXPECT_EQ(Recipients(QStringLiteral("1099MISC")), 5);
    ASSERT_GE(prompter.said.size(), 2);
    // The first message comes ahead of the result, so the user learns what will be kept and what
    // erased while it can still be declined.
    EXPECT_TRUE(prompter.said.first().contains(
        "\r\nRecipients already filed stay as they are: 2 recipients already transmitted (order 1001 of 2013-01-20) "
        "and 1 correction copy of this form are kept, and only the recipients not yet transmitted are erased. "))
        << prompter.said.first().toStdString();
    EXPECT_EQ(prompter.said.last(),
        "Import Complete\r\n\r\n2 recipients were imported into form 1099-MISC.\r\n2 "
        "recipients already transmitted (order 1001 of 2013-01-20) and 1 correction copy "
        "of this form were kept as filed.");
}

// Small CSV files as a spreadsheet program writes them, read by the real reader: a stray quotation
// mark and a line with more fields than the header stop the run with the line named and change
// nothing; a stray cell under the table is skipped and listed.
TEST_P(RecipientImportRun, CsvFilesWithStrayQuotesFieldsAndRows)
{
    struct Case
    {
        const char* name;
        QByteArray lines; // after the header line
        bool imports;
        QString said;
    };
    const QList<Case> cases = {
        {"stray quote",
            "123456789,Ann Payee,1 Elm St,Springfield,IL,62701,100,,\r\n"
            "987654321,\"Jane JJ Doe,M\xC3\xBCller GmbH,1 Rue Haute,Paris,,AU,7.00,,\r\n"
            "111223333,\"Bob Payee\",2 Oak St,Springfield,IL,62702,20,,\r\n",
            false, "Line 4 of the file "},
        {"more fields than the header",
            "123456789,Ann Payee,1 Elm St,Springfield,IL,62701,100,,\r\n"
            "987654321,Jane Doe,Suite 5,1 Rue Haute,Springfield,IL,62702,7.00,,x\r\n",
            false, "Line 3 of the file "},
        {"stray row under the table",
            "123456789,Ann Payee,1 Elm St,Springfield,IL,62701,100,,\r\n"
            ",,,,,,,,\r\n"
            "12/31/2012,,,,,,,,\r\n",
            true, "Line 4: no name and no address"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().exec({"DELETE FROM \"Recipient\"", {}}));
        StoreRecipients(QStringLiteral("1099MISC"), 2, 0);
        const std::string before = Rows(QStringLiteral("Recipient"));
        const QString path = dir.filePath(QStringLiteral("payees.csv"));
        writeTestFile(path, Headers().join(u',').toUtf8() + "\r\n" + c.lines);
        DepthPrompter prompter(db());
        RecipientImport run;
        SetUpMiscImport(run, {});
        run.OpenSource = [path] { return ImportFiles::OpenRows(RecipientImport::CSV, path, true, QString()); };

        EXPECT_EQ(run.Run(), c.imports);
        ASSERT_FALSE(prompter.said.isEmpty());
        EXPECT_TRUE(prompter.said.last().contains(c.said)) << prompter.said.last().toStdString();
        if (c.imports) {
            EXPECT_EQ(Recipients(QStringLiteral("1099MISC")), 1);
            // The date under the table must not have become a recipient with its digits as the tax
            // number.
            EXPECT_EQ(Count("Recipient", "\"TaxID\" = '12312012'"), 0);
        } else {
            EXPECT_EQ(Rows(QStringLiteral("Recipient")), before);
            EXPECT_TRUE(prompter.said.last().endsWith("Nothing was imported: the recipients of form 1099-MISC are as "
                                                      "they were."));
        }
    }
}

TEST_P(RecipientImportRun, DeletionInChunksRemovesTheWholeForm)
{
    // 2500 stored recipients: two chunks of a thousand and the rest.
    {
        // The block ends before the deletion starts, so the deletion does not run inside the
        // transaction that stored the rows.
        TransactionScope tx(db());
        StoreRecipients(QStringLiteral("1099MISC"), 2500);
        ASSERT_TRUE(tx.commit());
    }
    StoreRecipients(QStringLiteral("1099INT"), 3);
    RecipientImport run;
    // Deleting needs the form alone; no mapping, source or confirmation is set up.
    run.FormID = QStringLiteral("1099MISC");
    ASSERT_TRUE(run.DelRecipsByChunk());
    EXPECT_EQ(Recipients(QStringLiteral("1099MISC")), 0);
    // The chunks must take the form's detail rows and notes along with the recipients, or they
    // would be left without an owner.
    EXPECT_EQ(Count("1099MISCDetail"), 0);
    EXPECT_EQ(Count("MiscInfo", "\"FormID\" = '1099MISC'"), 0);
    EXPECT_EQ(Recipients(QStringLiteral("1099INT")), 3);
    // Unlike the call above, this one does not stop at the form set on the run: the 1099INT
    // recipients go as well.
    ASSERT_TRUE(run.DelAllRecipsByChunk());
    EXPECT_EQ(Count("Recipient"), 0);
    EXPECT_EQ(Count("1099INTDetail"), 0);
}

// A parameterized suite runs no test until it is instantiated, so both suites need a line of their
// own here.
INSTANTIATE_TEST_SUITE_P(Engines, RecipientImportRun, TestEngines(), TestEngineName);
INSTANTIATE_TEST_SUITE_P(Engines, RecipientImportFailure, TestEngines(), TestEngineName);

} // namespace
