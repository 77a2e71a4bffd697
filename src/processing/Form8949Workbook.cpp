/*
 * Turns a workbook of sales into Form 8949 PDFs, one file for each page. Create8949FromExcel picks
 * the workbook and folders and calls CreateFromWorkbook, which lets ReadWorkbook load both sheets
 * and BuildPages cut their rows into pages, then exports page by page through the ReportRun.
 * Reading faults travel up in the error string beside an empty list, and CreateFromWorkbook shows
 * them once. The two column tables at the top tie sheet positions to the keys of the page records,
 * so a change of layout starts there.
 */
#include "processing/Form8949Workbook.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "import/WorkbookSource.h"
#include "import/cImportExcel.h"
#include "reports/LeadingNumber.h"
#include "reports/ReportRun.h"

#include <QDir>
#include <QFileInfo>

namespace Form8949Workbook {
namespace {

struct Column
{
    // Counted from 0, so 0 is column A and 14 is column O.
    int position;
    const char* key;
};

// Position J (9) carries nothing the form prints, and is not read.
constexpr Column kColumns[] = {{0, "SSN"}, {1, "CID"}, {2, "SName"}, {3, "Addr1"}, {4, "City"}, {5, "State"},
    {6, "ZipCode"}, {7, "CUSIPNUM"}, {8, "Description"}, {10, "DateAquired"}, {11, "DateSold"}, {12, "SalePrice"},
    {13, "CostOrOtherBasis"}, {14, "AdjGainLossAmt"}};

// A column that is summed: where it stands, the letter that names it in the error message, and the
// key its sum takes in the totals record.
struct Amount
{
    int position;
    const char* letter;
    const char* total;
};
// BuildPages walks these by index beside its array of three totals, so the two must keep the same
// length.
constexpr Amount kAmounts[] = {{12, "M", "ETotal"}, {13, "N", "FTotal"}, {14, "O", "GTotal"}};
constexpr qsizetype kSaleColumns = 15; // A to O

void Show(const QString& text)
{
    Prompter::current().info(QString(), text);
}

QString TotalText(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

QList<c8949Page> BuildPages(const QString& sheetName, const QList<ImportRecord>& rows, QString* error)
{
    QList<c8949Page> pages;
    c8949Page page;
    double totals[3] = {0, 0, 0};
    QString previousSsn;
    // Closes the current page: appends the sums as its last record and resets them for the next
    // page. An empty page is left alone, so no page consists of totals only.
    const auto flush = [&] {
        if (page.isEmpty())
            return;
        c8949Record sums;
        for (int i = 0; i < 3; ++i) {
            sums.insert(QLatin1String(kAmounts[i].total), TotalText(totals[i]));
            totals[i] = 0;
        }
        page << sums;
        pages << page;
        page.clear();
    };
    for (const ImportRecord& row : rows) {
        const QString ssn = row.Column(0);
        // Tested before the row is added, while the page holds sale rows only and its size is
        // their count. With 40 rows of one SSN, row 40 finds 39 on the page and closes it; the
        // second page gets that one row and its own totals. An SSN that comes back after another
        // one starts a new page.
        if (!page.isEmpty() && (ssn != previousSsn || page.size() == kRowsPerPage))
            flush();
        previousSsn = ssn;
        c8949Record record;
        for (const Column& column : kColumns)
            record.insert(QLatin1String(column.key), row.Column(column.position).trimmed());
        for (int i = 0; i < 3; ++i) {
            const QString text = row.Column(kAmounts[i].position).trimmed();
            const std::optional<double> amount = GroupedAmount(text);
            // Pages already built are dropped too, so the caller gets all pages of a sheet or
            // none.
            if (!amount) {
                if (error)
                    *error = QStringLiteral("The sheet \"%1\", cell %2%3, holds \"%4\", which is not an amount. "
                                            "Correct the workbook and start again.")
                                 .arg(sheetName, QLatin1String(kAmounts[i].letter))
                                 .arg(row.SourceRow())
                                 .arg(text);
                return {};
            }
            totals[i] += *amount;
        }
        page << record;
    }
    // The last page has no following row to close it.
    flush();
    return pages;
}

QList<Sheet> ReadWorkbook(const QString& path, QString* error)
{
    QStringList names;
    {
        // The sheet list without a message of its own: the caller shows the one failure.
        const std::unique_ptr<WorkbookSource> book = WorkbookSource::Open(path, error);
        if (!book)
            return {};
        // The names are copied out so that the book is released before the reader opens the same
        // path.
        names = book->SheetNames();
    }
    QList<Sheet> sheets;
    bool anyRow = false;
    for (const auto& [name, report] : {std::pair {QStringLiteral("Short"), QStringLiteral("8949_Short")},
             std::pair {QStringLiteral("Long"), QStringLiteral("8949_Long")}}) {
        Sheet sheet {name, report, {}};
        if (names.contains(name, Qt::CaseInsensitive)) {
            cImportExcel reader;
            reader.FileLoc = path;
            reader.SheetName = name;
            reader.HasHeaders = true;
            // Only the sale columns are read: column J and what lies beyond O carry nothing the form
            // prints, so nothing in them (an error value) stops the run.
            reader.Columns.emplace();
            for (const Column& column : kColumns)
                reader.Columns->append(column.position);
            QList<ImportRecord> rows;
            // Only the sale columns A to O are kept: a sheet reaching further right costs no memory
            // for what is never read. The reader's fault is the run's one message.
            bool opened = false;
            {
                MessageLimit hush(0);
                opened = reader.OpenFile();
            }
            if (opened)
                while (reader.FillCurrentRecord())
                    rows << ImportRecord(
                        reader.CurrentRecord->Cells().mid(0, kSaleColumns), reader.CurrentRecord->SourceRow());
            // Tested after the loop because a failed open and a failed row both end up here, and a
            // half-read sheet must not become pages.
            if (!reader.LastError().isEmpty()) {
                *error = reader.LastError();
                return {};
            }
            sheet.pages = BuildPages(name, rows, error);
            // Any data row yields at least one page, so rows without pages mean that BuildPages
            // failed and has set the error.
            if (sheet.pages.isEmpty() && !rows.isEmpty())
                return {};
            anyRow = anyRow || !rows.isEmpty();
        }
        sheets << sheet;
    }
    if (!anyRow) {
        *error = QStringLiteral("The workbook has no sales: neither a sheet \"Short\" nor a sheet \"Long\" holds "
                                "data rows.");
        return {};
    }
    return sheets;
}

QString PageFileName(const QString& ssn, const QString& report, const QDateTime& when, int pageNumber)
{
    QString safe;
    // Characters other than ASCII letters, digits and the hyphen are dropped: "12/3 4" becomes
    // "1234".
    for (QChar c : ssn)
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-')
            safe += c;
    return QStringLiteral("%1-%2-%3-%4.pdf")
        .arg(safe, report, when.toString(QStringLiteral("yyyyMMddHHmmss")))
        .arg(pageNumber);
}

QStringList CreateFromWorkbook(
    const QString& workbook, const QString& reportFile, const QString& outFolder, ReportRun& run)
{
    if (workbook.isEmpty() || !QFileInfo(workbook).isFile()) {
        Show(QStringLiteral("NO file found"));
        return {};
    }
    QString error;
    const QList<Sheet> sheets = ReadWorkbook(workbook, &error);
    if (sheets.isEmpty()) {
        Show(error);
        return {};
    }
    // Done only after the workbook was read, so an unusable workbook leaves no new folder behind.
    if (!QDir().mkpath(outFolder)) {
        Show(QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(outFolder)));
        return {};
    }
    QStringList written;
    int pageNumber = 0;
    for (const Sheet& sheet : sheets) {
        for (const c8949Page& page : sheet.pages) {
            // Counts on across both sheets and also past a page that fails, so file numbers may
            // have gaps: if page 2 of 3 fails, files 1 and 3 remain.
            ++pageNumber;
            StatusReporter::current().SetStatusText(QStringLiteral("Rendering Page %1...").arg(pageNumber - 1));
            // BuildPages never returns an empty page, so the first record is there, and the page's
            // rows share its SSN.
            const QString path
                = QDir(outFolder).filePath(PageFileName(Form8949Fill::Value(page.first(), QStringLiteral("SSN")),
                    sheet.report, QDateTime::currentDateTime(), pageNumber));
            // One row makes the detail section format once; the page list carries the values.
            ReportCall call = PlainReportCall(
                sheet.report, ReportRows::FromMemory({QStringLiteral("Item")}, {{QStringLiteral("1")}}));
            call.file = reportFile;
            call.c8949Dict = page;
            if (run.Export(call, QStringLiteral("PDF"), path))
                written << path;
        }
    }
    StatusReporter::current().SetStatusText(QString());
    // The operator has to find the pages: the message names the folder they went to.
    const QString folder = QDir::toNativeSeparators(QDir(outFolder).absolutePath());
    if (written.isEmpty())
        Show(QStringLiteral("Complete. No page could be written to %1.").arg(folder));
    else
        Show(QStringLiteral("Complete. %1 PDF file%2 written to %3.")
                 .arg(written.size())
                 .arg(written.size() == 1 ? QStringLiteral(" was") : QStringLiteral("s were"), folder));
    return written;
}

void Create8949FromExcel()
{
    const QString workbook = Prompter::current().openFileName(
        QStringLiteral("Select the Form 8949 Workbook"), QString(), QStringLiteral("Excel Workbooks (*.xls *.xlsx)"));
    ReportRun run;
    CreateFromWorkbook(workbook, sDataFolder + QStringLiteral("ReportDefs/TWKReports.xml"),
        sDataFolder + QStringLiteral("ReportDefs/MyPDFS"), run);
}

} // namespace Form8949Workbook
