// Reading recipient lists of 10,000 and 100,000 rows with the import's readers: a CSV file, and an
// xlsx workbook with inline and with shared strings. Figures: rows per second, and how far the
// process's resident memory rises while one file is read (sampled during the read), which must not
// grow with the file: the CSV and the sheet are read streaming. With shared strings the workbook's
// table of distinct texts is held in memory, and grows with the number of distinct texts.

#include "app/Prompter.h"
#include "import/cImportCSV.h"
#include "import/cImportExcel.h"
#include "support/BenchTarget.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <deque>
#include <map>
#include <zip.h>

namespace {

// The resident memory now, in kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Without a readable /proc the figure is 0. As readAll takes its start and its peak from here,
    // the growth then also comes out as 0.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The line looks like "VmRSS:", padding, "5120 kB": mid(6) cuts off the label, trimmed() the
    // padding, and the first piece before a space is the number, 5120.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Made on the first call and kept until the program exits, when QTemporaryDir deletes it with its
// files. The paths handed out by csvFile and xlsxFile therefore stay good for the whole run.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Row 7 is 100000007,"Recipient 7, Jr.","7 Main Street",Springfield,IL,62701,7.25,0,50. The comma
// inside the name makes the reader handle quoting in every row. The first amount starts again
// every 5,000 rows, so row 5003 has 3.25.
QByteArray csvRow(int i)
{
    const QByteArray n = QByteArray::number(i);
    return QByteArray::number(100000000 + i) + ",\"Recipient " + n + ", Jr.\",\"" + n
        + " Main Street\",Springfield,IL,62701," + QByteArray::number(i % 5000) + ".25,0,50\r\n";
}

const QString& csvFile(int rows)
{
    static std::map<int, QString> made;
    // operator[] adds an empty path for a new row count, so empty means not yet written. The
    // returned reference stays valid because a std::map does not move its entries when others are
    // added.
    QString& path = made[rows];
    if (!path.isEmpty())
        return path;
    path = folder().filePath(QStringLiteral("recipients-%1.csv").arg(rows));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("TIN,Name,Address,City,State,Zip,Rents,Royalties,OtherIncome\r\n");
    for (int i = 0; i < rows; ++i)
        file.write(csvRow(i));
    return path;
}

// Gives the rest of a cell whose opening the caller has written up to its r attribute. A shared
// text is appended to the table and the cell gets its position, so the write and the counter must
// advance together. Repeated texts are not merged: the headers take 0 to 8 and data row i takes 9
// + 4i to 12 + 4i, which makes 40,009 entries for 10,000 rows. The value goes in unescaped, so it
// must hold no XML markup characters.
QByteArray text(bool shared, int& nextShared, const QByteArray& value, QFile& strings)
{
    if (!shared)
        return "t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
    strings.write("<si><t>" + value + "</t></si>");
    return "t=\"s\"><v>" + QByteArray::number(nextShared++) + "</v></c>";
}

// The workbook is assembled from files written row by row, so that making it needs little memory.
const QString& xlsxFile(int rows, bool shared)
{
    static std::map<std::pair<int, bool>, QString> made;
    QString& path = made[{rows, shared}];
    if (!path.isEmpty())
        return path;
    const QString stem
        = folder().filePath(QStringLiteral("recipients-%1-%2").arg(rows).arg(shared ? "shared" : "inline"));
    path = stem + QStringLiteral(".xlsx");
    QFile sheet(stem + QStringLiteral("-sheet.xml"));
    QFile strings(stem + QStringLiteral("-strings.xml"));
    if (!sheet.open(QIODevice::WriteOnly) || !strings.open(QIODevice::WriteOnly))
        qFatal("cannot write the workbook parts");
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    sheet.write("<?xml version=\"1.0\"?><worksheet " + ns + "><dimension ref=\"A1:I" + QByteArray::number(rows + 1)
        + "\"/><sheetData>");
    strings.write("<?xml version=\"1.0\"?><sst " + ns + ">");
    int nextShared = 0;
    const char* headers[] = {"TIN", "Name", "Address", "City", "State", "Zip", "Rents", "Royalties", "OtherIncome"};
    sheet.write("<row r=\"1\">");
    for (int c = 0; c < 9; ++c)
        sheet.write("<c r=\"" + QByteArray(1, char('A' + c)) + "1\" " + text(shared, nextShared, headers[c], strings));
    sheet.write("</row>");
    for (int i = 0; i < rows; ++i) {
        // Sheet rows count from 1 and the header has row 1, so record 0 is row 2 and the last
        // record is row rows + 1, as the dimension above says.
        const QByteArray r = QByteArray::number(i + 2);
        const QByteArray n = QByteArray::number(i);
        QByteArray row = "<row r=\"" + r + "\">";
        // With no t attribute the cell is a number, so the reader meets numeric TINs and Zips
        // here, beside the text cells.
        row += "<c r=\"A" + r + "\"><v>" + QByteArray::number(100000000 + i) + "</v></c>";
        row += "<c r=\"B" + r + "\" " + text(shared, nextShared, "Recipient " + n + ", Jr.", strings);
        row += "<c r=\"C" + r + "\" " + text(shared, nextShared, n + " Main Street", strings);
        row += "<c r=\"D" + r + "\" " + text(shared, nextShared, "Springfield", strings);
        row += "<c r=\"E" + r + "\" " + text(shared, nextShared, "IL", strings);
        row += "<c r=\"F" + r + "\"><v>62701</v></c>";
        row += "<c r=\"G" + r + "\"><v>" + QByteArray::number(i % 5000) + ".25</v></c>";
        row += "<c r=\"H" + r + "\"><v>0</v></c><c r=\"I" + r + "\"><v>50</v></c></row>";
        sheet.write(row);
    }
    sheet.write("</sheetData></worksheet>");
    strings.write("</sst>");
    // Closing flushes what QFile still buffers. It has to come before libzip reads these files by
    // name, or the workbook could lose their ends.
    sheet.close();
    strings.close();

    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // A deque leaves its elements in place on push_back, so the reference to the first buffer
    // survives the second push. In a vector it could dangle.
    static std::deque<QByteArray> keep; // libzip reads the buffers when the archive is closed
    // The namespace is the relationship prefix without its final slash, which chopped(1) takes
    // off. The r:id here must match the Id of the sheet's relationship below.
    keep.push_back("<?xml version=\"1.0\"?><workbook " + ns + " xmlns:r=\"" + rel.chopped(1)
        + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    const QByteArray& workbook = keep.back();
    keep.push_back("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                   "relationships\"><Relationship Id=\"rId1\" Type=\""
        + rel
        + "worksheet\" Target=\"worksheets/"
          "sheet1.xml\"/><Relationship Id=\"rId2\" Type=\""
        + rel
        + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
          "</Relationships>");
    const QByteArray& rels = keep.back();
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("cannot create %s", qPrintable(path));
    // The final 0 of zip_source_buffer tells libzip not to free the buffer, which the QByteArray
    // owns.
    zip_file_add(archive, "xl/workbook.xml", zip_source_buffer(archive, workbook.constData(), workbook.size(), 0), 0);
    zip_file_add(
        archive, "xl/_rels/workbook.xml.rels", zip_source_buffer(archive, rels.constData(), rels.size(), 0), 0);
    // Start 0 and length -1 take the whole file.
    zip_file_add(archive, "xl/worksheets/sheet1.xml",
        zip_source_file(archive, QFile::encodeName(sheet.fileName()).constData(), 0, -1), 0);
    zip_file_add(archive, "xl/sharedStrings.xml",
        zip_source_file(archive, QFile::encodeName(strings.fileName()).constData(), 0, -1), 0);
    // Adding only registers the sources. The parts are read and compressed here, so they may be
    // removed only afterwards.
    if (zip_close(archive) != 0)
        qFatal("cannot write %s", qPrintable(path));
    QFile::remove(sheet.fileName());
    QFile::remove(strings.fileName());
    return path;
}

// Takes either reader, as both offer the same members. The reader must be new and already
// configured.
template<typename Reader>
void readAll(benchmark::State& state, Reader& reader, int rows)
{
    // Taken before OpenFile, so that memory claimed while opening counts as growth too.
    const long before = residentKb();
    long peak = before;
    if (!reader.OpenFile()) {
        state.SkipWithError("the file did not open");
        return;
    }
    qsizetype seen = 0;
    qsizetype chars = 0;
    while (reader.FillCurrentRecord()) {
        chars += reader.CurrentRecord->Column(1).size();
        // Sampling reads /proc inside the timed loop, hence only every 1,000 rows: ten samples for
        // 10,000 rows, and one more after the loop.
        if (++seen % 1000 == 0)
            peak = std::max(peak, residentKb());
    }
    peak = std::max(peak, residentKb());
    // The loop also ends when a read fails, so the count and the error are both checked. The
    // header must not be counted as a row.
    if (seen != rows || !reader.LastError().isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("read %1 rows: %2").arg(seen).arg(reader.LastError())));
    benchmark::DoNotOptimize(chars);
    state.counters["read_rss_growth_kb"]
        = benchmark::Counter(double(peak - before), benchmark::Counter::kAvgIterations);
}

void BM_ReadCsv(benchmark::State& state)
{
    const int rows = int(state.range(0));
    // Written before the loop, so making the file is not timed.
    const QString& path = csvFile(rows);
    for (auto _ : state) {
        cImportCSV reader;
        reader.FileLoc = path;
        reader.HasHeaders = true;
        readAll(state, reader, rows);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void readXlsx(benchmark::State& state, bool shared)
{
    const int rows = int(state.range(0));
    const QString& path = xlsxFile(rows, shared);
    for (auto _ : state) {
        cImportExcel reader;
        reader.FileLoc = path;
        // Must be the sheet name that xlsxFile writes into the workbook.
        reader.SheetName = QStringLiteral("Sheet1");
        reader.HasHeaders = true;
        readAll(state, reader, rows);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_ReadXlsxInlineStrings(benchmark::State& state)
{
    readXlsx(state, false);
}

void BM_ReadXlsxSharedStrings(benchmark::State& state)
{
    readXlsx(state, true);
}

BENCHMARK(BM_ReadCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXlsxInlineStrings)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXlsxSharedStrings)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The figure of the last argument (100,000 rows) stands for each benchmark.
const BenchTarget csvTime = BenchTarget::maxSeconds("BM_ReadCsv", 2.0);
const BenchTarget xlsxTime = BenchTarget::maxSeconds("BM_ReadXlsxInlineStrings", 5.0);
const BenchTarget sharedTime = BenchTarget::maxSeconds("BM_ReadXlsxSharedStrings", 5.0);

} // namespace
