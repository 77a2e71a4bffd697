#include "reports/ReportDefsInstaller.h"

#include "support/TestFiles.h"
#include "support/TestPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DefsFolder : public ::testing::Test
{
protected:
    QString path(const char* name) const { return defs + u'/' + QString::fromLatin1(name); }
    ReportDefsInstaller::Outcome install() { return ReportDefsInstaller::Install(defs, files); }

    QTemporaryDir dir;
    const QString defs = dir.filePath(QStringLiteral("Tarnwick 2012/ReportDefs"));
    QByteArray reports = "<Reports><!-- one --></Reports>";
    QByteArray forms = "<Reports><!-- 2012 one --></Reports>";
    int made = 0;
    QList<GeneratedReportDefinition> files {
        {QStringLiteral("TWKReports.xml"), [this] { return reports; }},
        {QStringLiteral("RecipientForms2012.xml"),
            [this] {
                ++made;
                return forms;
            }},
    };
};

TEST_F(DefsFolder, WritesMissingFilesOwnerOnlyAndRestoresADeletedOne)
{
    ReportDefsInstaller::Outcome out = install();
    EXPECT_EQ(out.written.size(), 2);
    EXPECT_TRUE(out.errors.isEmpty());
    EXPECT_TRUE(out.notice.isEmpty());
    EXPECT_EQ(readTestFile(path("TWKReports.xml")), reports);
    EXPECT_FALSE(QFile::permissions(path("TWKReports.xml")) & QFileDevice::ReadOther);
    EXPECT_TRUE(readTestFile(path("Installed.txt"))
                    .contains("installed " + ReportDefsInstaller::Hash(forms).toLatin1() + " RecipientForms2012.xml"));

    QFile::remove(path("RecipientForms2012.xml"));
    out = install();
    EXPECT_EQ(out.written, QStringList {path("RecipientForms2012.xml")});
    EXPECT_EQ(readTestFile(path("RecipientForms2012.xml")), forms);
    EXPECT_TRUE(install().written.isEmpty()) << "a third start finds everything current";
}

// A newer program over a folder an earlier one filled: the file left as it was written is brought up
// to date; the file changed here is kept, and named once, while the program's own differs from it.
TEST_F(DefsFolder, UpgradeReplacesUnchangedFilesAndKeepsChangedOnesTellingOnce)
{
    install();
    writeTestFile(path("RecipientForms2012.xml"), "<Reports><!-- 2012 as support changed it --></Reports>");
    // A change of the user's own while the program's definitions stay as they were is no news.
    EXPECT_TRUE(install().notice.isEmpty());

    reports = "<Reports><!-- two --></Reports>";
    forms = "<Reports><!-- 2012 two --></Reports>";
    ReportDefsInstaller::Outcome out = install();
    EXPECT_EQ(out.written, QStringList {path("TWKReports.xml")});
    EXPECT_EQ(readTestFile(path("TWKReports.xml")), reports);
    EXPECT_EQ(out.kept, QStringList {path("RecipientForms2012.xml")});
    EXPECT_EQ(readTestFile(path("RecipientForms2012.xml")),
        QByteArray("<Reports><!-- 2012 as support changed it --></Reports>"));
    EXPECT_TRUE(out.notice.contains(QDir::toNativeSeparators(path("RecipientForms2012.xml"))))
        << out.notice.toStdString();
    EXPECT_TRUE(out.notice.contains("rename or delete the file and start Tarnwick again")) << out.notice.toStdString();
    EXPECT_FALSE(out.notice.contains("TWKReports.xml"));

    out = install();
    EXPECT_EQ(out.kept, QStringList {path("RecipientForms2012.xml")});
    EXPECT_TRUE(out.notice.isEmpty()) << "said once";

    // The program's definitions change again: said again. Deleted, the file comes back current.
    forms = "<Reports><!-- 2012 three --></Reports>";
    EXPECT_FALSE(install().notice.isEmpty());
    QFile::remove(path("RecipientForms2012.xml"));
    EXPECT_EQ(install().written, QStringList {path("RecipientForms2012.xml")});
    EXPECT_EQ(readTestFile(path("RecipientForms2012.xml")), forms);
}

// A folder from before the installed list was kept: a copy an earlier version wrote (the labels of
// that version) is the program's own and is replaced; anything else is taken as changed and kept.
TEST_F(DefsFolder, FolderWithoutAnInstalledListKnowsEarlierCopies)
{
    const QByteArray packed = readTestFile(QStringLiteral(TARNWICK_TEST_FIXTURES "/reports/TWKReports-earlier.xml.qz"));
    const QByteArray earlier = qUncompress(packed);
    ASSERT_FALSE(earlier.isEmpty());
    writeTestFile(path("TWKReports.xml"), earlier);
    writeTestFile(path("RecipientForms2012.xml"), "<Reports><!-- 2012 from somewhere --></Reports>");
    ReportDefsInstaller::Outcome out = install();
    EXPECT_EQ(out.written, QStringList {path("TWKReports.xml")});
    EXPECT_EQ(readTestFile(path("TWKReports.xml")), reports);
    EXPECT_EQ(out.kept, QStringList {path("RecipientForms2012.xml")});
    EXPECT_FALSE(out.notice.isEmpty());
}

// Making the per-year copy files takes a while: the program that checked the folder already makes
// them again only when one is missing; another build of the program checks them anew.
TEST_F(DefsFolder, TheSameProgramAgainOnlyFillsInMissingFiles)
{
    const QString a = ReportDefsInstaller::Hash("build a");
    ReportDefsInstaller::Install(defs, files, a);
    made = 0;
    forms = "<Reports><!-- 2012 two --></Reports>"; // unseen while the program is the same
    EXPECT_TRUE(ReportDefsInstaller::Install(defs, files, a).written.isEmpty());
    EXPECT_EQ(made, 0);
    QFile::remove(path("RecipientForms2012.xml"));
    EXPECT_EQ(ReportDefsInstaller::Install(defs, files, a).written, QStringList {path("RecipientForms2012.xml")});
    EXPECT_EQ(made, 1);
    reports = "<Reports><!-- two --></Reports>";
    EXPECT_EQ(ReportDefsInstaller::Install(defs, files, ReportDefsInstaller::Hash("build b")).written,
        QStringList {path("TWKReports.xml")});
}

} // namespace
