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

#include "import/HostileFiles.h"
#include "import/ImportLimits.h"
#include "import/cImportExcel.h"
#include "support/BenchTarget.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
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
            reader.SheetName = path.endsWith(QLatin1String(".xls")) ? QStringLiteral("Recipients") : QStringLiteral("Sheet1");
            if (reader.OpenFile())
                while (reader.FillCurrentRecord()) {
                }
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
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
    ImportLimits::Set(ImportLimits{});
    state.SetItemsProcessed(state.iterations());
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
        benchmark::RegisterBenchmark(many.c_str(), [manyPath](benchmark::State& state) { readTimed(state, manyPath); })
            ->Unit(benchmark::kMillisecond);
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
    files.append({QStringLiteral("shared-text-16384-columns.xlsx"), HostileFiles::SharedTextAmplifier(32000, 16384, 1), {}});
    files.append({QStringLiteral("shared-text-16384-columns-20-rows.xlsx"),
                  HostileFiles::SharedTextAmplifier(32000, 16384, 20), {}});
    for (const HostileFiles::Case& hostile : files)
        benchmark::RegisterBenchmark(("BM_ReadHostile/" + hostile.name).toStdString().c_str(),
                                     [hostile](benchmark::State& state) { readHostile(state, hostile.name, hostile.bytes); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}

const bool registered = (registerAll(), registerManyAttributes(), true);

} // namespace

