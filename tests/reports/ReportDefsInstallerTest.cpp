#include "reports/ReportDefsInstaller.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ReportDefsInstaller, WritesMissingFilesAndKeepsPresentOnes)
{
    QTemporaryDir dir;
    const QString defs = dir.filePath(QStringLiteral("Tarnwick 2012/ReportDefs"));
    int made = 0;
    const QList<GeneratedReportDefinition> files{
        {QStringLiteral("TWKReports.xml"), [] { return QByteArray("<Reports/>"); }},
        {QStringLiteral("RecipientForms2012.xml"),
         [&made] {
             ++made;
             return QByteArray("<Reports><!-- 2012 --></Reports>");
         }},
    };
    QStringList errors;
    EXPECT_EQ(ReportDefsInstaller::Install(defs, files, &errors).size(), 2);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(readTestFile(defs + QStringLiteral("/TWKReports.xml")), QByteArray("<Reports/>"));
    EXPECT_FALSE(QFile::permissions(defs + QStringLiteral("/TWKReports.xml")) & QFileDevice::ReadOther);

    // A definition support changed in place survives the next start; a deleted one comes back.
    writeTestFile(defs + QStringLiteral("/TWKReports.xml"), "<Reports><!-- changed --></Reports>");
    QFile::remove(defs + QStringLiteral("/RecipientForms2012.xml"));
    EXPECT_EQ(ReportDefsInstaller::Install(defs, files, &errors),
              QStringList{defs + QStringLiteral("/RecipientForms2012.xml")});
    EXPECT_EQ(readTestFile(defs + QStringLiteral("/TWKReports.xml")), QByteArray("<Reports><!-- changed --></Reports>"));
    EXPECT_EQ(made, 2) << "a file present is not even generated";
}

} // namespace
