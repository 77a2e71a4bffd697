// Writes the generated plain-report definitions (TWKReports.xml) to the path given, so that the
// shipped file under resources/reports/ follows the form catalogue. scripts/write-report-definitions
// runs it; a test fails while the shipped file differs from what this writes.
#include "reports/TWKReportsDefinition.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <TWKReports.xml>\n", argv[0]);
        return 2;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(TWKReportsDefinition::Xml().toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
