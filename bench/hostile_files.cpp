// The peak memory of reading the hostile workbooks of the import's tests (damaged older-format
// files, sheet XML nested far too deep, one shared text in every cell of wide rows), printed
// beside each file's size. Each file is read in a child process, so its peak resident memory is
// the file's alone; the figure is that peak above the peak of a child that reads nothing. Bounded
// means: a few MB for the refused files, and no more than the row text limit allows for the rest.
//
// Then the time of reading a workbook whose one tag carries 160,000 attributes, in each part the
// reader reads, beside a workbook whose same part holds as many bytes of plain elements: the
// attributes are told apart as they are read, never each against all, so the one costs about what
// the other does (workbooks read per second, at least 5 % of the plain one's).
//
// And hostile workbooks that once held the import for minutes, each beside a sound workbook of
// about its size, within 5 times its time (workbooks opened and read per second, at least 20 % of
// the sound one's): an older workbook of 17 MB whose 65,000 directory entries claim one sector chain
// (once walked one chain at a time: 140 s against 0.3 s), now refused in one walk; rows of one cell
// in the last column, in the older format (IV) and the newer (XFD), beside the same cells in column
// A (once padded from column A: minutes against a second); 16 MB of empty shared texts beside shared
// texts of ten characters (whose peak memory is a figure of BM_ReadHostile too).

#include "import/HostileFiles.h"
#include "import/ImportLimits.h"
#include "import/cImportExcel.h"
#include "support/BenchTarget.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The peak resident memory, in kB, of a child that reads the file at path (none: reads nothing).
long childPeakKb(const QString& path)
{
    const pid_t child = fork();
    if (child == 0) {
        if (!path.isEmpty()) {
            cImportExcel reader;
            reader.FileLoc = path;
            reader.SheetName = reader.GetSheetItems().section(QLatin1Char('/'), 0, 0); // the first sheet
            if (reader.OpenFile())
                while (reader.FillCurrentRecord()) { }
        }
        _exit(0);
    }
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = folder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void readHostile(benchmark::State& state, const QString& name, const QByteArray& bytes)
{
    const QString path = writeFile(name, bytes);
    const long base = childPeakKb(QString());
    long peak = 0;
    for (auto _ : state)
        peak = std::max(peak, childPeakKb(path));
    state.counters["file_bytes"] = double(bytes.size());
    state.counters["peak_rss_kb"] = double(std::max(0L, peak - base));
}

// Reads the workbook at path whole, as often as the benchmark asks; one workbook per iteration.
void readTimed(benchmark::State& state, const QString& path)
{
    ImportLimits limits;
    limits.maxXmlTokenBytes = 4 << 20; // the tag is read whole, not refused for its length
    ImportLimits::Set(limits);
    for (auto _ : state) {
        cImportExcel reader;
        reader.FileLoc = path;
        reader.SheetName = QStringLiteral("Sheet1");
        int rows = 0;
        if (reader.OpenFile())
            while (reader.FillCurrentRecord())
                ++rows;
        if (rows != 1) {
            state.SkipWithError(qPrintable(QStringLiteral("read %1 rows: %2").arg(rows).arg(reader.LastError())));
            break;
        }
    }
    ImportLimits::Set(ImportLimits {});
    state.SetItemsProcessed(state.iterations());
}

// Opens the workbook at path and reads its sheet "Sheet1" whole, as often as the benchmark asks; one
// workbook per iteration. rows: the rows it gives; a negative number for a workbook refused as it opens.
void openTimed(benchmark::State& state, const QString& path, int rows)
{
    for (auto _ : state) {
        cImportExcel reader;
        reader.FileLoc = path;
        reader.SheetName = QStringLiteral("Sheet1");
        int read = 0;
        const bool opened = reader.OpenFile();
        if (opened)
            while (reader.FillCurrentRecord())
                ++read;
        if (opened != (rows >= 0) || (opened && (read != rows || !reader.LastError().isEmpty()))) {
            state.SkipWithError(qPrintable(QStringLiteral("read %1 rows: %2").arg(read).arg(reader.LastError())));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    QFile file(path);
    state.counters["file_bytes"] = double(file.size());
}

void registerSlowOnce()
{
    struct Pair
    {
        const char* hostile;
        QByteArray hostileBytes;
        int hostileRows;
        const char* plain;
        QByteArray plainBytes;
        int plainRows;
    };
    constexpr qsizetype kStream = qsizetype(8600) << 10;
    int sharedRows = 0;
    const Pair pairs[] = {
        {"BM_EntriesOnOneChain/65000", HostileFiles::EntriesOnOneChain(65000, kStream, true), -1,
            "BM_EntriesUnused/65000", HostileFiles::EntriesOnOneChain(65000, kStream, false), 2},
        {"BM_SparseRowsXls/IV", HostileFiles::SparseRowsXls(65000, 255), 65000, "BM_SparseRowsXls/A",
            HostileFiles::SparseRowsXls(65000, 0), 65000},
        {"BM_SparseRowsXlsx/XFD", HostileFiles::SparseRowsXlsx(100000, "XFD"), 100000, "BM_SparseRowsXlsx/A",
            HostileFiles::SparseRowsXlsx(100000, "A"), 100000},
        {"BM_EmptySharedTexts/16MB", HostileFiles::EmptySharedTexts((16u << 20) / 3), 1, "BM_PlainSharedTexts/16MB",
            HostileFiles::PlainSharedTexts(16 << 20, &sharedRows), sharedRows},
    };
    for (const Pair& p : pairs) {
        for (const auto& [name, bytes, rows] :
            {std::tuple(p.hostile, p.hostileBytes, p.hostileRows), std::tuple(p.plain, p.plainBytes, p.plainRows)}) {
            const QString path = writeFile(QString::fromLatin1(name).replace(QLatin1Char('/'), QLatin1Char('-'))
                    + (QLatin1String(name).contains(QLatin1String("Xlsx")) ? QStringLiteral(".xlsx")
                                                                           : QStringLiteral(".xls")),
                bytes);
            benchmark::RegisterBenchmark(name, [path, rows = rows](benchmark::State& state) {
                openTimed(state, path, rows);
            })->Unit(benchmark::kMillisecond);
        }
        BenchTarget::ratio(p.hostile, p.plain, 0.2);
    }
}

void registerManyAttributes()
{
    const char* parts[] = {"_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
        "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"};
    for (const char* part : parts) {
        const QString name = QLatin1String(part);
        const QString file = QString(name).replace(QLatin1Char('/'), QLatin1Char('_'));
        const std::string many = "BM_ManyAttributesOnOneTag/" + std::string(part);
        const std::string plain = "BM_PlainElements/" + std::string(part);
        const QString manyPath
            = writeFile(QStringLiteral("many-%1.xlsx").arg(file), HostileFiles::ManyAttributes(name, 160000, false));
        const QString plainPath
            = writeFile(QStringLiteral("plain-%1.xlsx").arg(file), HostileFiles::ManyAttributes(name, 160000, true));
        benchmark::RegisterBenchmark(many.c_str(), [manyPath](benchmark::State& state) {
            readTimed(state, manyPath);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(plain.c_str(), [plainPath](benchmark::State& state) {
            readTimed(state, plainPath);
        })->Unit(benchmark::kMillisecond);
        BenchTarget::ratio(many, plain, 0.05);
    }
}

void registerAll()
{
    QList<HostileFiles::Case> files = HostileFiles::DamagedXls();
    files.append({QStringLiteral("deep-2M.xlsx"), HostileFiles::DeepXlsx(2000000), {}});
    files.append(
        {QStringLiteral("shared-text-16384-columns.xlsx"), HostileFiles::SharedTextAmplifier(32000, 16384, 1), {}});
    files.append({QStringLiteral("shared-text-16384-columns-20-rows.xlsx"),
        HostileFiles::SharedTextAmplifier(32000, 16384, 20), {}});
    // Millions of empty shared texts, beside texts of ten characters in a file of the same size.
    files.append({QStringLiteral("empty-shared-texts-32MB.xls"), HostileFiles::EmptySharedTexts((32u << 20) / 3), {}});
    files.append({QStringLiteral("plain-shared-texts-32MB.xls"), HostileFiles::PlainSharedTexts(32 << 20), {}});
    for (const HostileFiles::Case& hostile : files)
        benchmark::RegisterBenchmark(("BM_ReadHostile/" + hostile.name).toStdString().c_str(),
            [hostile](benchmark::State& state) { readHostile(state, hostile.name, hostile.bytes); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}

const bool registered = (registerAll(), registerManyAttributes(), registerSlowOnce(), true);

} // namespace
