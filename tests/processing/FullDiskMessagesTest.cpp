#include "app/CipherError.h"
#include "app/CipherFile.h"
#include "reports/ReportOutput.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"
#include "xml/mXMlGen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What a cipher step that failed says; empty when it did not fail.
QString cipherFailure(const std::function<void()>& step)
{
    try {
        step();
    } catch (const CipherError& e) {
        return e.description();
    }
    return QString();
}

// Every file the program writes, on a disk that fills on the way, is said as the FIRE file is:
// "Unable to write <what> <file>: The disk is full.", and nothing of the file stays on the disk.
// (The FIRE file and the print-and-mail file: BatchFullDiskTest; a database: PriorYearImportTest.)
TEST(FullDiskMessages, EveryWriterNamesTheFileAndTheFullDisk)
{
    SmallDisk disk(16384);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    TestPrompter prompter;
    TestStatus status;
    QTemporaryDir here;
    const QString plain = here.filePath(QStringLiteral("plain"));
    writeTestFile(plain, QByteArray(64 * 1024, 'p'));
    const QString sealed = here.filePath(QStringLiteral("sealed.enc"));
    CipherFile::encrypt(plain, sealed, "password", CipherFile::Kind::File);
    const auto on = [&](const char* name) { return disk.path() + u'/' + QLatin1String(name); };

    const struct
    {
        const char* what;
        const char* file;
        // The message of the write that failed, empty when it did not fail.
        std::function<QString(const QString& path)> write;
        const char* said;
    } cases[] = {
        {"the envelope around a payload", "order.xml",
            [&](const QString& path) {
                // The payload fits; the envelope beside it, until it takes its name, does not.
                const QByteArray payload(9000, 'b');
                writeTestFile(path, payload);
                const bool written = WriteEnvelope(path, 1, 0, 0, QStringLiteral("X"), 0, {});
                const bool payloadKept = readTestFile(path) == payload;
                QFile::remove(path);
                // The message after the file error's number.
                return written || !payloadKept || prompter.said.isEmpty() ? QString()
                                                                          : prompter.said.last().section(u':', 1);
            },
            "Unable to write the envelope file %1: The disk is full. Unable to write out envelope information!"},
        {"a database backup", "backup.enc",
            [&](const QString& path) {
                return cipherFailure([&] { CipherFile::encrypt(plain, path, "password", CipherFile::Kind::File); });
            },
            "Unable to write the file %1: The disk is full."},
        {"a restored backup", "restored.sqlite",
            [&](const QString& path) { return cipherFailure([&] { CipherFile::decrypt(sealed, path, "password"); }); },
            "Unable to write the file %1: The disk is full."},
        {"a report definition or page file", "TWKReports.xml",
            [&](const QString& path) {
                QString error;
                return WriteReportFile(path, QByteArray(64 * 1024, 'r'), &error) ? QString() : error;
            },
            "Unable to write the file %1: The disk is full."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.said.clear();
        const QString path = on(c.file);
        EXPECT_EQ(c.write(path), QString::fromLatin1(c.said).arg(QDir::toNativeSeparators(path)))
            << prompter.said.join(u'\n').toStdString();
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"filler"});
    }
}

} // namespace
