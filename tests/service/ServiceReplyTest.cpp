/*
 * Checks replies from literal text and bytes, with no service running. Text replies go through
 * CheckTextReply, files through CheckFileReply, and raw bytes through ReadReplyLine. The text and
 * file cases are tables that feed parameterized tests. In the text table an accepted reply has a
 * root, from which Value reads, while a refused one has a message and no root. Items is tested on
 * its own with a nested list.
 */
#include "service/ServiceProtocol.h"
#include "xml/SimpleElement.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ServiceProtocol;

namespace {

// A row is read in one of two ways: with an empty message the reply must pass and amtDue is
// compared; with any other message amtDue is not looked at.
struct TextCase
{
    const char* name;
    bool hasError;
    QString reply;
    QString message; // empty: passes
    QString amtDue; // AMTDUE read with the fallback "0.00", when it passes
};

std::vector<TextCase> textCases()
{
    // An error message joins two values with a dash after unescaping them, so 17 and "Card &amp;
    // date" give "Error: 17-Card & date". The text <Error> inside CDATA also counts as an error,
    // and the message is then made from the values 1.00 and "see <Error>".
    return {
        {"EmptyDocumentGivesZero", false, "<TWKDoc></TWKDoc>", "", "0.00"},
        {"LastOccurrenceWins", false,
            "<TWKDoc><Order><AMTDUE>1.00</AMTDUE></Order><Quote><AMTDUE>2.50</AMTDUE></Quote></TWKDoc>", "", "2.50"},
        {"NamesIgnoreCase", false, "<TWKDoc><Order><AmtDue>7.25</AmtDue></Order></TWKDoc>", "", "7.25"},
        {"ValuesAreUnescaped", false, "<TWKDoc><Order><AMTDUE>1 &amp; 2</AMTDUE></Order></TWKDoc>", "", "1 & 2"},
        {"LowerCaseDocumentFails", false, "<twkdoc><Order><AMTDUE>1.00</AMTDUE></Order></twkdoc>",
            "Error: Invalid Document response '<twkdoc><Order><AMTDUE>1.00</AMTDUE></Order></twkdoc>'.", ""},
        {"ErrorInsideAValueIsAnErrorReply", false,
            "<TWKDoc><Order><AMTDUE>1.00</AMTDUE><Note><![CDATA[see <Error>]]></Note></Order></TWKDoc>",
            "Error: 1.00-see <Error>", ""},
        {"ErrorReply", false, "<TWKDoc><Error><Code>17</Code><Text>Card &amp; date</Text></Error></TWKDoc>",
            "Error: 17-Card & date", ""},
        {"BlanksAndLineBreaksOnly", false, "  \r\n \t\r\n", kNoResponse, ""},
        {"EmptyReplyWithoutError", false, "", kNoResponse, ""},
        {"TransportErrorWithBody", true, "Bad Gateway", "Bad Gateway", ""},
        {"TransportErrorWithoutBody", true, "", kUnableToIssue, ""},
    };
}

class TextReplyTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(TextReplyTest, ChecksAndValues)
{
    const TextCase& c = GetParam();
    const TextReply checked = CheckTextReply(c.hasError, c.reply);
    EXPECT_EQ(checked.message, c.message);
    EXPECT_FALSE(checked.unexpected);
    // The root is asserted before it is dereferenced, so a refused reply fails the test instead of
    // crashing it.
    if (c.message.isEmpty()) {
        ASSERT_TRUE(checked.root);
        EXPECT_EQ(Value(*checked.root, "AMTDUE", "0.00"), c.amtDue);
    } else {
        EXPECT_FALSE(checked.root);
    }
}

// GoogleTest takes these names as part of the test name, so each must be unique and hold no blanks
// or punctuation.
INSTANTIATE_TEST_SUITE_P(Replies, TextReplyTest, ::testing::ValuesIn(textCases()),
    [](const auto& info) { return std::string(info.param.name); });

// Replies that cannot be read are the caller's unexpected errors, not check messages.
TEST(ServiceReply, UnreadableRepliesAreUnexpectedErrors)
{
    // AMTDUE is closed by the end tag of Order, so this is not well-formed XML.
    const TextReply malformed = CheckTextReply(false, "<TWKDoc><Order><AMTDUE>1</Order></TWKDoc>");
    EXPECT_TRUE(malformed.unexpected);
    EXPECT_TRUE(malformed.message.startsWith("50000-")) << malformed.message.toStdString();
    // This error has only one value, so there is no second part to put after the dash.
    const TextReply halfError = CheckTextReply(false, "<TWKDoc><Error><Code>17</Code></Error></TWKDoc>");
    EXPECT_TRUE(halfError.unexpected);
    EXPECT_FALSE(halfError.root);
    // The third argument replaces the "Error: " prefix. The elements are C and T here, not Code
    // and Text, so the message cannot depend on their names.
    const TextReply prepay
        = CheckTextReply(false, "<TWKDoc><Error><C>9</C><T>Declined</T></Error></TWKDoc>", "ERROR: ");
    EXPECT_EQ(prepay.message, "ERROR: 9-Declined");
}

// The list of one action nests a level deeper: one map per item, only the names asked for.
TEST(ServiceReply, ItemsOfAList)
{
    const TextReply checked = CheckTextReply(false,
        "<TWKDoc><Orders><Order><ORDERID>1500</ORDERID><FileID>7</FileID><TTLPRICES>1</TTLPRICES></Order>"
        "<Order><OrderID>1501</OrderID></Order></Orders><More><Order><FILEID>9</FILEID></Order></More></TWKDoc>");
    ASSERT_TRUE(checked.root);
    // Orders are found under both Orders and More. Keys come back in upper case however the reply
    // or the caller writes them, and a name the item lacks, such as FileID in order 1501, gets no
    // entry.
    const auto items = Items(*checked.root, {"OrderID", "FileID"});
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], (QHash<QString, QString> {{"ORDERID", "1500"}, {"FILEID", "7"}}));
    EXPECT_EQ(items[1], (QHash<QString, QString> {{"ORDERID", "1501"}}));
    EXPECT_EQ(items[2], (QHash<QString, QString> {{"FILEID", "9"}}));
}

struct FileCase
{
    const char* name;
    QByteArray content;
    QString message;
};

std::vector<FileCase> fileCases()
{
    QByteArray twelve;
    for (int i = 1; i <= 12; ++i)
        twelve += "line " + QByteArray::number(i) + "\r\n";
    return {
        {"ThreeLinesWithoutDocumentPass", "one\r\ntwo\r\nthree\r\n", ""},
        {"DocumentInTheTenthLinePasses", twelve.replace("line 10", "<TWKDoc>"), ""},
        {"TenLinesWithoutDocumentFail", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nk\r\n", kNoTWKDoc},
        {"ErrorInTheSecondLine", "<TWKDoc>\r\n<Error><C>1</C>\r\n<T>x</T></Error>\r\n",
            kErrorInFile + "<TWKDoc><Error><C>1</C>"},
        {"ErrorAfterTheTenthLineIsNotSeen",
            QByteArray("<TWKDoc>\r\n") + QByteArray("x\r\n").repeated(9) + "<Error>\r\n", ""},
    };
}

class FileReplyTest : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(FileReplyTest, ScanOfTheFirstTenLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("reply.xml");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().content);
    // Closing writes out the buffered bytes before the check opens the file by its path.
    f.close();
    EXPECT_EQ(CheckFileReply(false, path), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Files, FileReplyTest, ::testing::ValuesIn(fileCases()),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceReply, FileReplyTransportChecksComeFirst)
{
    // The path does not exist, so this result shows that the transport error is reported without
    // needing the file.
    EXPECT_EQ(CheckFileReply(true, "/nowhere/reply.xml"), kUnableToIssue);
    EXPECT_EQ(CheckFileReply(false, "  "), kNoResponse);
}

// A reply is read a line at a time up to the longest line a reply may hold: a line ends at LF
// (CR LF or LF taken off) or at the end; one longer than the limit ends the reading.
TEST(ServiceReplyLines, AreReadUpToTheLongestLineAReplyHolds)
{
    const QByteArray longest(kMaxReplyLine, 'x');
    // The limit counts the line without its CR LF: a line of exactly kMaxReplyLine bytes passes,
    // and one more byte is refused. Lines read before the refusal are kept.
    const struct
    {
        const char* what;
        QByteArray bytes;
        QList<QByteArray> lines; // then refused, when refusedAfter
        bool refusedAfter;
    } cases[] = {
        {"line ends", "a\r\nb\nc", {"a", "b", "c"}, false},
        {"a line longer than a piece", QByteArray(10000, 'p') + "\r\nq", {QByteArray(10000, 'p'), "q"}, false},
        {"the longest line", longest + "\r\n" + longest, {longest, longest}, false},
        {"one byte over", "a\n" + longest + "y\r\nb", {"a"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer in;
        in.setData(c.bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QList<QByteArray> read;
        QByteArray line;
        bool refused = false;
        // The end of the data is tested before each read, so a false result inside the loop means
        // a refused line and not the end.
        while (!in.atEnd()) {
            if (!ReadReplyLine(in, &line)) {
                refused = true;
                break;
            }
            read << line;
        }
        EXPECT_EQ(read, c.lines);
        EXPECT_EQ(refused, c.refusedAfter);
    }
}

} // namespace
