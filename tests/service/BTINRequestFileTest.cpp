/*
 * Follows a Bulk TIN request from the order document to the files ready for submission.
 * RequestLine builds a single line, GenBTINFileFromXML reads the document in chunks and appends a
 * line per recipient, and ExtractDuplicates then splits the request file into a clean file, a side
 * file for rejected lines and a submission file. Failures come back as false with the reason in
 * LastError. The file tests work in a temporary directory of their own, so they can check exactly
 * which files remain.
 */
#include "service/cBTINFormat.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One call of RequestLine and the line it must give. The members are plain literals that the test
// converts from UTF-8.
struct LineCase
{
    const char* tinType;
    const char* taxID;
    const char* name1;
    const char* batchID;
    const char* seq;
    const char* expected;
};

class RequestLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(RequestLines, FollowTheIrsLayout)
{
    const LineCase& c = GetParam();
    // The TIN type is translated on the way: "1" stays 1, "0" becomes 3, and both "2" and an empty
    // type give 2. The account is the batch, a "|" and the Seq, cut to 20 characters as a whole,
    // so a batch name of 20 characters such as 1099MISC_CorrectionG pushes out the "|12".
    EXPECT_EQ(cBTINFormat::RequestLine(QString::fromUtf8(c.tinType), QString::fromUtf8(c.taxID),
                  QString::fromUtf8(c.name1), QString::fromUtf8(c.batchID), QString::fromUtf8(c.seq)),
        QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestLines,
    ::testing::Values(
        // "&" and ";" go before the cleaning, which then takes the ".".
        LineCase {"1", "123456789", "Smith & Sons; Inc.", "1099MISC_Base", "7",
            "1;123456789;Smith  Sons Inc;1099MISC_Base|7"},
        LineCase {"0", "123456789", "A", "1099INT_Base", "1", "3;123456789;A;1099INT_Base|1"},
        LineCase {"2", "123456789", "A", "1099INT_Base", "1", "2;123456789;A;1099INT_Base|1"},
        LineCase {"", "123456789", "A", "1099INT_Base", "1", "2;123456789;A;1099INT_Base|1"},
        // Cut to 40 first: the "." at 41 never counts, the one at 40 is cleaned away.
        LineCase {"2", "1", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLM.NOPQR", "B", "1",
            "2;1;ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLM;B|1"},
        // The account is cut to 20 characters: nothing of the Seq is left.
        LineCase {"2", "1", "A", "1099MISC_CorrectionG", "12", "2;1;A;1099MISC_CorrectionG"}));

// A plain order document as the Bulk TIN order file holds it, with n recipients in one batch.
QByteArray OrderDocument(int n, const QByteArray& firstName = "Smith &amp; Sons; Inc.")
{
    // The document is written line by line with CRLF, and the batch repeats the keys that its
    // recipients carry.
    QByteArray doc = "<?xml version=\"1.0\"?>\r\n<TWKDoc>\r\n<Company>\r\n<CompanyID>PAYER1</CompanyID>\r\n"
                     "<Batch>\r\n<CompanyID>PAYER1</CompanyID>\r\n<FormID>1099MISC</FormID>\r\n"
                     "<BatchID>1099MISC_Base</BatchID>\r\n";
    // Each recipient gets its own nine-digit TaxID, 100000001 for the first and 100000070 for the
    // seventieth, so a line of the request can be traced back to its Seq.
    for (int i = 1; i <= n; ++i) {
        // The first name is given already escaped. The reader has to turn "&amp;" back into "&"
        // before the cleaning, or "amp" would be left standing in the name.
        doc += "<Recipient>\r\n<CompanyID>PAYER1</CompanyID>\r\n<FormID>1099MISC</FormID>\r\n"
               "<BatchID>1099MISC_Base</BatchID>\r\n<Seq>"
            + QByteArray::number(i) + "</Seq>\r\n<TaxID>" + QByteArray::number(100000000 + i)
            + "</TaxID>\r\n<TINType>1</TINType>\r\n<NameControl></NameControl>\r\n<Name1>"
            + (i == 1 ? firstName : "Payee " + QByteArray::number(i)) + "</Name1>\r\n</Recipient>\r\n";
    }
    doc += "</Batch>\r\n</Company>\r\n</TWKDoc>\r\n";
    return doc;
}

// Gives each test a new directory that is deleted with the fixture. files() returns the names
// sorted, so a whole directory can be compared with a fixed list.
class RequestFile : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir_;
    TestStatus status_;
    TestDesktop desktop_;
};

TEST_F(RequestFile, EveryRecipientOfEveryChunkBecomesALineAndNoChunkFileStays)
{
    // 70 recipients: two chunks of the order.
    writeTestFile(path("order.xml"), OrderDocument(70));
    cBTINFormat format;
    ASSERT_TRUE(format.GenBTINFileFromXML(path("order.xml"), path("request.txt"))) << format.LastError.toStdString();

    const QList<QByteArray> lines = readTestFile(path("request.txt")).split('\n');
    ASSERT_EQ(lines.size(), 71); // the last line end leaves an empty tail
    // Splitting at the line feed leaves the carriage return on each line, which shows that lines
    // end in CRLF. The two blanks are left from the removed "&".
    EXPECT_EQ(lines[0], "1;100000001;Smith  Sons Inc;1099MISC_Base|1\r");
    EXPECT_EQ(lines[69], "1;100000070;Payee 70;1099MISC_Base|70\r");
    // The message adds up the chunks one after the other: 70 recipients are 64 in the first and
    // the remaining 6 in the second.
    EXPECT_EQ(format.SuccessMsg, QStringLiteral("Imported: \r\n Recipients: 64 Recipients: 6"));
    // Any chunk file left behind would show up in this list.
    EXPECT_EQ(files(), (QStringList {"order.xml", "request.txt"}));
    EXPECT_EQ(status_.disabled, 0);

    // A second document is appended.
    ASSERT_TRUE(format.GenBTINFileFromXML(path("order.xml"), path("request.txt")));
    // 70 lines from each run make 140. The target is extended, not replaced, so a caller who wants
    // a new request must not pass the name of an old one.
    EXPECT_EQ(readTestFile(path("request.txt")).count('\n'), 140);
}

TEST_F(RequestFile, RefusesAnEmptyOrBrokenDocumentAndKeepsLinesWrittenBefore)
{
    writeTestFile(path("empty.xml"), QByteArray());
    cBTINFormat format;
    EXPECT_FALSE(format.GenBTINFileFromXML(path("empty.xml"), path("request.txt")));
    EXPECT_EQ(format.LastError, QStringLiteral("No data found in file."));

    writeTestFile(path("request.txt"), "1;123456789;Kept;B|1\r\n");
    // The elements are never closed, so no complete recipient can be cut out and the run ends
    // before a line is written.
    writeTestFile(path("broken.xml"), "<TWKDoc><Company><Batch><Recipient>");
    EXPECT_FALSE(format.GenBTINFileFromXML(path("broken.xml"), path("request.txt")));
    EXPECT_TRUE(format.LastError.startsWith(QStringLiteral("Chunking resulted in zero files:")))
        << format.LastError.toStdString();
    // Failing must not truncate the target: it may hold lines from an earlier document.
    EXPECT_EQ(readTestFile(path("request.txt")), "1;123456789;Kept;B|1\r\n");
}

TEST_F(RequestFile, InvalidAndRepeatedTinsGoToTheSideFileInRequestOrder)
{
    const QString request = path("123BTIN12122012101010.txt");
    // One line for each case: a first TIN, the same TIN again, one that is too short, a line that
    // is no request line, nine letters, and no TIN.
    writeTestFile(request,
        "1;123456789;First;B|1\r\n"
        "1;123456789;Again;B|2\r\n"
        "1;12345;Short;B|3\r\n"
        "no separator here\r\n"
        "2;ABCDEFGHI;Letters;B|4\r\n"
        "2;;Empty;B|5\r\n");
    cBTINFormat format;
    ASSERT_TRUE(format.ExtractDuplicates(request)) << format.LastError.toStdString();

    // The first line with a TIN stays and its repetition goes. Nine letters pass, so a TIN is not
    // refused for lacking digits.
    const QByteArray clean = "1;123456789;First;B|1\r\n2;ABCDEFGHI;Letters;B|4\r\n";
    EXPECT_EQ(readTestFile(cBTINFormat::CleanFileName(request)), clean);
    // Rejected lines keep their order and text and get a code at the end: 5 for the repeated TIN,
    // 4 for the short and the empty one. The line without separators turns up in neither file.
    EXPECT_EQ(readTestFile(cBTINFormat::DupesFileName(request)),
        "1;123456789;Again;B|2;5\r\n1;12345;Short;B|3;4\r\n2;;Empty;B|5;4\r\n");
    // The submission name drops the dots inside the file name and keeps a single ".txt" at the
    // end; its content equals the clean file.
    EXPECT_EQ(cBTINFormat::SubmissionFileName(request), path("123BTIN12122012101010txtcleantxt.txt"));
    EXPECT_EQ(readTestFile(cBTINFormat::SubmissionFileName(request)), clean);
    EXPECT_TRUE(QFile::exists(request));
    // The user is shown the directory of the request once, not each file in it.
    EXPECT_EQ(desktop_.opened, QStringList {dir_.path()});
}

TEST_F(RequestFile, ACleanRequestLeavesNoSideFileNotEvenAnOldOne)
{
    const QString request = path("request.txt");
    // A side file from an earlier run is put there first. If it survived, its lines would pass for
    // duplicates of this request.
    writeTestFile(cBTINFormat::DupesFileName(request), "stale\r\n");
    writeTestFile(request, "1;123456789;First;B|1\r\n1;987654321;Second;B|2\r\n");
    cBTINFormat format;
    ASSERT_TRUE(format.ExtractDuplicates(request));
    EXPECT_FALSE(QFile::exists(cBTINFormat::DupesFileName(request)));
}

TEST_F(RequestFile, ARequestFileWithoutRequestLinesIsRefused)
{
    cBTINFormat format;
    writeTestFile(path("empty.txt"), QByteArray());
    EXPECT_FALSE(format.ExtractDuplicates(path("empty.txt")));
    EXPECT_EQ(format.LastError, QStringLiteral("No data found in file."));

    writeTestFile(path("words.txt"), "nothing to match\r\n");
    // Text without a request line fails differently from an empty file: the message is wrapped in
    // the method's name at both ends.
    EXPECT_FALSE(format.ExtractDuplicates(path("words.txt")));
    EXPECT_TRUE(format.LastError.startsWith(QStringLiteral("ExtractDuplicates: ")));
    EXPECT_TRUE(format.LastError.endsWith(QStringLiteral(" ExtractDuplicates()")));
    // The folder is opened for a finished extraction, not for a refused one.
    EXPECT_TRUE(desktop_.opened.isEmpty());
}

} // namespace
