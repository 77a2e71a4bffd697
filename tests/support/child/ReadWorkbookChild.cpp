// Reads a workbook whole in a process of its own whose address space may grow by no more than the
// megabytes given: what a hostile workbook would cost shows as a refusal or as the end of this
// process, never as the test machine's memory. Prints the rows read and the reading's error.
// Arguments: the workbook's path, the megabytes.
#include "import/WorkbookSource.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// The process's address space now, in bytes; 0 when the system does not say.
unsigned long long addressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toULongLong() * 1024;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const unsigned long long now = addressSpace();
    if (now == 0)
        return 3;
    const rlim_t bound = now + (std::strtoull(argv[2], nullptr, 10) << 20);
    const rlimit cap {bound, bound};
    if (setrlimit(RLIMIT_AS, &cap) != 0)
        return 3;
    QString error;
    long rows = 0;
    if (const std::unique_ptr<WorkbookSource> book = WorkbookSource::Open(QString::fromLocal8Bit(argv[1]), &error)) {
        for (int sheet = 0; sheet < book->SheetNames().size() && error.isEmpty(); ++sheet) {
            if (!book->StartSheet(sheet, &error))
                break;
            qint64 row = 0;
            std::vector<RowCell> cells;
            while (book->NextRow(row, cells, &error))
                ++rows;
        }
    }
    std::printf("%ld rows\n%s\n", rows, error.toUtf8().constData());
    return 0;
}
