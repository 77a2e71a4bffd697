// The peak memory of reading the hostile workbooks of the import's tests (damaged older-format
// files, sheet XML nested far too deep, one shared text in every cell of wide rows), printed
// beside each file's size. Each file is read in a child process, so its peak resident memory is
// the file's alone; the figure is that peak above the peak of a child that reads nothing. Bounded
// means: a few MB for the refused files, and no more than the row text limit allows for the rest.

#include "import/HostileFiles.h"
#include "import/cImportExcel.h"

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

void readHostile(benchmark::State& state, const QString& name, const QByteArray& bytes)
{
    const QString path = folder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    const long base = childPeakKb(QString());
    long peak = 0;
    for (auto _ : state)
        peak = std::max(peak, childPeakKb(path));
    state.counters["file_bytes"] = double(bytes.size());
    state.counters["peak_rss_kb"] = double(std::max(0L, peak - base));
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

const bool registered = (registerAll(), true);

} // namespace

