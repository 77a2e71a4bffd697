#include "Corpus.h"

#include "FuzzTargets.h"
#include "app/DbConnection.h"
#include "data/DbSchema.h"
#include "import/BiffWriter.h"
#include "import/HostileFiles.h"
#include "import/WorkbookFixtures.h"
#include "import/XlsStructure.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>

namespace Corpus {

namespace {

bool is(const char* target, const char* name)
{
    return std::strcmp(target, name) == 0;
}

// A workbook of Excel 5 in the Cyrillic code page: texts in cells, a sheet name and a formula's result.
BiffWriter biff5Book()
{
    BiffWriter book;
    book.SetBiff5(1251, "windows-1251");
    BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("\u041b\u0438\u0441\u0442"));
    sheet.Text(0, 0, QStringLiteral("\u0418\u0432\u0430\u043d \u041f\u0435\u0442\u0440\u043e\u0432"));
    sheet.Number(0, 1, 1002);
    sheet.FormulaText(1, 0, QStringLiteral("\u0418\u0432\u0430\u043d"));
    sheet.MulRk(2, 0, {(5u << 2) | 2, 0x3FE00000});
    return book;
}

// Excel 5 in Shift JIS: a text cut inside a character, valid texts after it, bytes the code page
// does not define; formulas' text results carried on in CONTINUE records, one broken inside a
// character. Each text once read wrongly: as the replacement character, as no text after the cut
// one, or as the part of the result its first record holds. (A result cut short is among the damaged
// files.)
BiffWriter biff5Faults()
{
    BiffWriter book;
    book.SetBiff5(932, "windows-932");
    BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    sheet.Text(0, 0, QStringLiteral("Suzuki"));
    sheet.LabelBytes(1, 2, "memo \x81");
    sheet.Text(2, 0, QStringLiteral("Suzuki"));
    sheet.Text(3, 0, QStringLiteral("\u5c71\u7530"));
    sheet.LabelBytes(4, 0, "Tanaka \x85\x40Taro");
    sheet.FormulaTextRecords(5, 0, QByteArray("\x0F\0Smith", 7), {"-CONTINUED"});
    sheet.FormulaTextRecords(6, 0, QByteArray("\x08\0\x8E\x52\x93", 5), {"\x63\x91\xBE\x98\x59"});
    return book;
}

// An error value and a sheet name of markup, which a message box once read as such: a picture
// loaded from any file, the rest of the message hidden.
QByteArray markupXlsx()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("markup.xlsx"));
    WorkbookFixtures::RawXlsx book;
    book.sheetName = QStringLiteral("&lt;b&gt;Sheet1&lt;/b&gt;&lt;!--"); // as the workbook's XML writes it
    book.sheetData = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c></row>"
                     "<row r=\"2\"><c r=\"A2\" t=\"e\"><v>&lt;img src=\"/dev/zero\"&gt;</v></c></row>";
    QFile file(path);
    return WorkbookFixtures::WriteRawXlsx(path, book) && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sampleXlsx(bool inlineStrings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.xlsx"));
    QFile file(path);
    return WorkbookFixtures::WriteSampleXlsx(path, inlineStrings) && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                                    : QByteArray();
}

const char* const kOrder
    = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<TWKDoc>\r\n<UserID>CUST1</UserID>\r\n"
      "<FirstName>Ann</FirstName>\r\n<OrderType>STD</OrderType>\r\n<Price>25.00</Price>\r\n"
      "<Company>\r\n<CompanyID>ACME</CompanyID>\r\n<CompanyName>Acme &amp; Sons</CompanyName>\r\n"
      "<Batch>\r\n<BatchID>1</BatchID>\r\n<FormID>1099MISC</FormID>\r\n"
      "<Recipient>\r\n<Seq>1</Seq>\r\n<RecipName>O'Brien</RecipName>\r\n<Rents>100.00</Rents>\r\n</Recipient>\r\n"
      "<Recipient>\r\n<Seq>2</Seq>\r\n<RecipName>M\xfcller</RecipName>\r\n<Rents>5</Rents>\r\n</Recipient>\r\n"
      "</Batch>\r\n</Company>\r\n</TWKDoc>\r\n";

// More order documents: two batches of two forms with tags in other letter cases and with
// attributes, a recipient spread over lines and one on a line of its own; and a Bulk TIN order
// whose batch holds no recipient before one that does.
const char* const kOrderTwoForms
    = "<?xml version=\"1.0\"?>\n<TWKDoc>\n<UserID>CUST2</UserID><OrderType>BTIN</OrderType>\n<ZipCode>62701</ZipCode>\n"
      "<company id=\"1\">\n<CompanyID>B&amp;B</CompanyID>\n"
      "<BATCH>\n<BatchID>1099INT_Base</BatchID>\n<FormID>1099INT</FormID>\n"
      "<Recipient><Seq>0</Seq><TaxID>123456789</TaxID><Name1>One</Name1></Recipient>\n"
      "<recipient>\n<Seq>1</Seq>\n<Name1>Two\r\nlines</Name1>\n<Interest>1,000.00</Interest>\n</recipient>\n</BATCH>\n"
      "<Batch><BatchID>W2G_Base</BatchID><FormID>W2G</FormID>\n"
      "<Recipient>\n<Seq>2</Seq>\n<GrossWinnings>-5</GrossWinnings>\n</Recipient>\n</Batch>\n</company>\n</TWKDoc>";
const char* const kOrderEmptyBatch
    = "<TWKDoc>\r\n<UserID>CUST3</UserID>\r\n<Company>\r\n<CompanyID>E</CompanyID>\r\n"
      "<Batch>\r\n<BatchID>1099MISC_Base</BatchID>\r\n</Batch>\r\n"
      "<Batch>\r\n<BatchID>1098_Base</BatchID>\r\n<FormID>1098</FormID>\r\n"
      "<Recipient>\r\n<Seq>0</Seq>\r\n</Recipient>\r\n</Batch>\r\n</Company>\r\n</TWKDoc>\r\n";

// Sheet parts: plain cells of each kind; the sheet's namespace under a prefix, a foreign
// namespace's attributes and elements, the strict namespace; and the rest of XML's markup.
const char* const kSheet
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension ref=\"A1:D2\"/>"
      "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>Name</t></is></c>"
      "<c r=\"C1\" s=\"1\"><v>41275</v></c><c r=\"D1\" t=\"b\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\">"
      "<f>A1*2</f><v>2.5</v></c><c r=\"B2\" t=\"inlineStr\"><is><r><t xml:space=\"preserve\"> M\xC3\xBC</t></r>"
      "<r><t>ller</t></r><rPh><t>x</t></rPh></is></c></row></sheetData></worksheet>";
const char* const kSheetNamespaces
    = "<s:worksheet xmlns:s=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:x=\"urn:x\">"
      "<s:sheetData><s:row r=\"2\"><s:c xmlns:y=\"urn:y\" x:r=\"D2\" r=\"C2\" y:t=\"s\" t=\"n\"><s:v>100</s:v>"
      "</s:c><x:c r=\"E2\"/></s:row></s:sheetData></s:worksheet>\n"
      "<!-- after --><s xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"/>";
const char* const kSheetMarkup
    = "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><?pi data?><w><t>a &lt;&gt;&amp;&apos;&quot; &#65;&#x1F600;"
      "<![CDATA[<b> & ]]>\r\nc</t><!DOCTYPE x></w>";

// A prior year's database of this program (a company, its base batch and two recipients), in the
// engine's smallest pages so that the replay's mutations reach every part of it; extra changes
// its schema.
QByteArray priorYearFile(const QString& extra = {})
{
    FuzzTargets::EnsureApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TWK2011.sqlite"));
    DbError e;
    if (!DbSchema::createSQLiteFile(path, &e))
        return {};
    {
        std::shared_ptr<DbConnection> db = DbConnection::openSQLite(path, &e);
        if (!db)
            return {};
        for (const char* sql :
            {"INSERT INTO \"Company\" (\"CompanyID\", \"Name1\", \"FormYear\") VALUES ('A', 'A Payer', '2011')",
                "INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\", \"BatchName\") VALUES ('A', "
                "'1099MISC', '1099MISC_Base', 'Base')",
                "INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"TaxID\", "
                "\"Encrypted\", \"Name1\", \"ZipCode\", \"EFileStatus\") VALUES ('A', '1099MISC', '1099MISC_Base', "
                "1, '123456789', 'N', 'Payee', '62701', 'T')",
                "INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"TaxID\", "
                "\"Encrypted\", \"Name1\", \"CorrectedReturn\") VALUES ('A', '1099MISC', '1099MISC_Base', 2, "
                "'987654321', 'N', 'Corrected', 'G')"})
            db->exec({QString::fromLatin1(sql), {}});
        if (!extra.isEmpty())
            db->exec({extra, {}});
        db->exec({QStringLiteral("PRAGMA page_size = 512"), {}});
        db->exec({QStringLiteral("VACUUM"), {}});
        db->close();
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QList<Input> Seeds(const char* target)
{
    if (is(target, "xlsx"))
        return {{QStringLiteral("sample-shared.xlsx"), sampleXlsx(false)},
            {QStringLiteral("sample-inline.xlsx"), sampleXlsx(true)},
            {QStringLiteral("rich-text.xlsx"), HostileFiles::DeepXlsx(3)},
            {QStringLiteral("shared-texts.xlsx"), HostileFiles::SharedTextAmplifier(40, 6, 3)}};
    if (is(target, "sheet_xml"))
        return {{QStringLiteral("cells.xml"), kSheet}, {QStringLiteral("namespaces.xml"), kSheetNamespaces},
            {QStringLiteral("markup.xml"), kSheetMarkup}};
    if (is(target, "xls") || is(target, "xls_structure")) {
        // Shared-text tables broken over CONTINUE records, with rich-text runs and phonetic blocks.
        QList<Input> seeds {{QStringLiteral("sample.xls"), WorkbookFixtures::SampleXls()}};
        for (unsigned seed = 0; seed < 6; ++seed)
            seeds.append(
                {QStringLiteral("shared-texts-%1.xls").arg(seed), HostileFiles::SharedTextsOverContinues(seed)});
        // Excel 5 and 95, its texts in the code page its workbook names; and a file of both formats.
        seeds.append({QStringLiteral("biff5-1251.xls"), biff5Book().File()});
        BiffWriter newer;
        newer.AddSheet(QStringLiteral("Sheet1")).Text(0, 0, QStringLiteral("Smith"));
        seeds.append({QStringLiteral("both-formats.xls"),
            BiffWriter::Compound(
                {{QStringLiteral("Book"), biff5Book().Stream()}, {QStringLiteral("Workbook"), newer.Stream()}})});
        return seeds;
    }
    if (is(target, "xls_cells")) {
        QByteArray stream;
        QString why;
        XlsStructure::Check(WorkbookFixtures::SampleXls(), stream, &why);
        return {{QStringLiteral("sample-stream.bin"), stream},
            {QStringLiteral("biff5-1251-stream.bin"), biff5Book().Stream()}};
    }
    if (is(target, "csv"))
        return {{QStringLiteral("plain.csv"), "Name,TIN,Amount\r\nSmith,123456789,10.50\r\n\r\nJones,987654321,1\n"},
            {QStringLiteral("quoted.csv"), "\xEF\xBB\xBF\"Name\",\"Note\"\n\"O\"\"Hara, Pat\",\"two\nlines\"\n"},
            {QStringLiteral("ansi.csv"), "M\xfcller,\"x\"y,\"open\rJos\xe9,\xE2\x82\xAC\r"}};
    if (is(target, "order_document"))
        return {{QStringLiteral("order.xml"), kOrder}, {QStringLiteral("two-forms.xml"), kOrderTwoForms},
            {QStringLiteral("empty-batch.xml"), kOrderEmptyBatch}};
    if (is(target, "prior_year"))
        return {{QStringLiteral("TWK2011.sqlite"), priorYearFile()},
            {QStringLiteral("expression-index.sqlite"),
                priorYearFile(
                    QStringLiteral("CREATE INDEX \"Wide\" ON \"Recipient\" (printf('%.*c', 1000, \"Name1\"))"))},
            {QStringLiteral("nul-in-text.sqlite"),
                priorYearFile(QStringLiteral("UPDATE \"Company\" SET \"Name1\" = 'A' || char(0) || 'Payer'"))},
            {QStringLiteral("over-long-name.sqlite"),
                priorYearFile(
                    QStringLiteral("UPDATE \"Recipient\" SET \"Name1\" = printf('%.*c', 60, 'x') WHERE \"Seq\" = 1"))}};
    if (is(target, "service_reply"))
        return {{QStringLiteral("value.xml"),
                    "<TWKDoc><Reply><OrderID>1000</OrderID><Amount>25.00</Amount></Reply></TWKDoc>"},
            {QStringLiteral("items.xml"),
                "<?xml version=\"1.0\"?>\r\n<TWKDoc><Orders><Order><OrderID>1</OrderID>"
                "<Amount>2</Amount></Order><Order><OrderID>3</OrderID></Order></Orders></TWKDoc>"},
            {QStringLiteral("error.xml"),
                "<TWKDoc><Error><Number>12</Number><Description>No &amp; way</Description>"
                "</Error></TWKDoc>"},
            {QStringLiteral("html.html"), "<html><body>Service unavailable</body></html>"}};
    return {};
}

QList<Input> Reproducers(const char* target)
{
    QList<Input> inputs;
    if (is(target, "xls") || is(target, "xls_structure")) {
        for (const HostileFiles::Case& hostile : HostileFiles::DamagedXls())
            inputs.append({hostile.name, hostile.bytes});
        // Layouts of the shared-text table that once ended the program, or changed a text.
        for (const unsigned seed : HostileFiles::kSharedTextsCrashed)
            inputs.append({QStringLiteral("shared-texts-crashed-%1.xls").arg(seed),
                HostileFiles::SharedTextsOverContinues(seed)});
        for (const unsigned seed : HostileFiles::kSharedTextsMisread)
            inputs.append({QStringLiteral("shared-texts-misread-%1.xls").arg(seed),
                HostileFiles::SharedTextsOverContinues(seed)});
        // Directory entries by the hundred on one sector chain (once walked one chain each), rows of
        // one far cell, and empty shared texts by the thousand: small, since the fuzzer's inputs
        // grow to the largest of its corpus.
        inputs.append(
            {QStringLiteral("entries-on-one-chain.xls"), HostileFiles::EntriesOnOneChain(300, 8 * 1024, true)});
        inputs.append({QStringLiteral("sparse-rows.xls"), HostileFiles::SparseRowsXls(1000, 255)});
        inputs.append({QStringLiteral("empty-shared-texts.xls"), HostileFiles::EmptySharedTexts(5000)});
    }
    if (is(target, "xls")) {
        // Texts with a NUL inside, and marks at their start.
        BiffWriter book;
        BiffWriter::Sheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
        sheet.Text(0, 0, QStringLiteral("Smi") + QChar(0) + QStringLiteral("th"));
        sheet.Text(0, 1, QStringLiteral("\uFEFFSmith"));
        sheet.Label(0, 2, QStringLiteral("\uFEFFJo") + QChar(0) + QStringLiteral("nes"));
        inputs.append({QStringLiteral("nul-and-marks.xls"), book.File()});
        inputs.append({QStringLiteral("biff5-code-page-faults.xls"), biff5Faults().File()});
    }
    if (is(target, "xls_cells")) {
        inputs.append({QStringLiteral("biff5-code-page-faults-stream.bin"), biff5Faults().Stream()});
        inputs.append({QStringLiteral("formula-text-half-character-stream.bin"),
            HostileFiles::FormulaTextEndingInsideACharacter(false)});
    }
    if (is(target, "xlsx")) {
        inputs.append({QStringLiteral("markup.xlsx"), markupXlsx()});
        inputs.append({QStringLiteral("deep.xlsx"), HostileFiles::DeepXlsx(200000)});
        inputs.append({QStringLiteral("sparse-rows.xlsx"), HostileFiles::SparseRowsXlsx(2000, "XFD")});
        inputs.append(
            {QStringLiteral("shared-text-amplifier.xlsx"), HostileFiles::SharedTextAmplifier(32000, 16384, 1)});
        inputs.append({QStringLiteral("namespace-amplifier.xlsx"), HostileFiles::NamespaceAmplifier(1 << 20, 200000)});
        for (const char* part :
            {"xl/styles.xml", "xl/sharedStrings.xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels"})
            inputs.append({QStringLiteral("many-attributes-%1.xlsx").arg(QString::fromLatin1(part).section(u'/', -1)),
                HostileFiles::ManyAttributes(QString::fromLatin1(part), 160000, false)});
        for (const qsizetype offset : {65534, 65535, 65536, 131072})
            inputs.append({QStringLiteral("marks-at-%1.xlsx").arg(offset), HostileFiles::ByteOrderMarks(offset).bytes});
    }
    if (is(target, "sheet_xml")) {
        // The workbook reader's token limit in this entry point is 256 bytes: the address is kept
        // below it.
        inputs.append({QStringLiteral("namespace-amplifier.xml"),
            "<w xmlns:x=\"urn:" + QByteArray(200, 'x') + "\">" + QByteArray("<x:a x:b=\"1\"/>").repeated(200000)
                + "</w>"});
        const QByteArray scopes = "<a xmlns:y=\"urn:y\"><y:b y:r=\"1\"/></a><c xmlns:y=\"urn:z\"><y:b/></c>";
        inputs.append({QStringLiteral("namespaces-in-and-out-of-scope.xml"), "<w>" + scopes.repeated(20000) + "</w>"});
        for (const qsizetype offset : {65534, 65535, 65536, 131072})
            inputs.append({QStringLiteral("mark-at-%1.xml").arg(offset),
                "<w><t>" + QByteArray(offset - 6, 'x') + "\xEF\xBB\xBFz</t></w>"});
    }
    return inputs;
}

} // namespace Corpus
