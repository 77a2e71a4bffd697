#include "import/CsvRecordReader.h"
#include "import/ImportLimits.h"
#include "import/cImportCSV.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Rows = QList<QStringList>;

class CsvImport : public ::testing::Test
{
protected:
    QString write(const QByteArray& content, const QString& name = QStringLiteral("recipients.csv"))
    {
        const QString path = dir.filePath(name);
        writeTestFile(path, content);
        return path;
    }

    // Every record of a full reading cycle; the cycle's fault, if any, in error.
    Rows readAll(const QString& path, bool headers = false, QString* error = nullptr, QList<qint64>* lines = nullptr)
    {
        cImportCSV reader;
        reader.FileLoc = path;
        reader.HasHeaders = headers;
        Rows rows;
        EXPECT_TRUE(reader.OpenFile());
        while (reader.FillCurrentRecord()) {
            rows << reader.CurrentRecord->Cells();
            if (lines)
                *lines << reader.CurrentRecord->SourceRow();
        }
        EXPECT_FALSE(reader.CurrentRecord.has_value()) << "a finished cycle leaves the reader closed";
        if (error)
            *error = reader.LastError();
        else
            EXPECT_EQ(reader.LastError(), QString());
        return rows;
    }

    QTemporaryDir dir;
    TestPrompter prompter;
};

struct CsvCase
{
    const char* what;
    QByteArray content;
    Rows rows;
};

class CsvRecords : public CsvImport, public ::testing::WithParamInterface<CsvCase>
{
};

TEST_P(CsvRecords, ReadAsWritten)
{
    EXPECT_EQ(readAll(write(GetParam().content)), GetParam().rows) << GetParam().what;
}

const CsvCase kRecords[] = {
    {"plain lines", "Name,TIN\nSmith,123456789\n", {{"Name", "TIN"}, {"Smith", "123456789"}}},
    {"quoted comma, doubled quote, line break in quotes",
        "\"Smith, John\",\"say \"\"hi\"\"\",\"12 Elm\r\nApt 4\"\r\nx,y,z\r\n",
        {{"Smith, John", "say \"hi\"", "12 Elm\r\nApt 4"}, {"x", "y", "z"}}},
    {"unquoted file keeps its quotation marks", "ab\"c,d\"e\"\n", {{"ab\"c", "d\"e\""}}},
    {"empty fields and a trailing comma", "a,,\n,b\n", {{"a", "", ""}, {"", "b"}}},
    {"blank lines are skipped", "\n\na\r\n\r\n\r\nb\n\n", {{"a"}, {"b"}}},
    {"lines of different lengths keep their own", "a,b,c\nd\n", {{"a", "b", "c"}, {"d"}}},
    {"no line end after the last line", "a,b", {{"a", "b"}}},
    {"bare CR line ends", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
    {"blanks are not trimmed", " a , b \n", {{" a ", " b "}}},
    {"an empty quoted field", "\"\",x\n", {{"", "x"}}},
    {"a quoted field at the end of the file", "a,\"b\"", {{"a", "b"}}},
    {"UTF-8 with a byte-order mark",
        "\xEF\xBB\xBFJos\xC3\xA9,\xE2\x82\xAC"
        "5\n",
        {{"Jos\u00e9", "\u20ac5"}}},
    {"UTF-8 without a mark", "M\xC3\xBCller\n", {{"M\u00fcller"}}},
    {"Windows-1252",
        "Jos\xE9,M\xFCller,\x80"
        "5\n",
        {{"Jos\u00e9", "M\u00fcller", "\u20ac5"}}},
    {"byte-order mark alone", "\xEF\xBB\xBF", {}},
    {"empty file", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Files, CsvRecords, ::testing::ValuesIn(kRecords));

TEST_F(CsvImport, QuotedCommasBomAndWindows1252TogetherReadRight)
{
    const QString path = write("\xEF\xBB\xBFName,Address,Amount\r\n"
                               "\"Smith, John\",\"12 Elm St, Apt 4\",\"1,234.50\"\r\n"
                               "\r\n"
                               "\"O'Hara \"\"Red\"\"\",Main St,5\r\n");
    EXPECT_EQ(readAll(path, true),
        (Rows {{"Smith, John", "12 Elm St, Apt 4", "1,234.50"}, {"O'Hara \"Red\"", "Main St", "5"}}));
    const QString ansi = write("Name,City\r\n\"Fran\xE7ois, Ren\xE9\",K\xF6ln\r\n", QStringLiteral("ansi.csv"));
    EXPECT_EQ(readAll(ansi, true), (Rows {{"Fran\u00e7ois, Ren\u00e9", "K\u00f6ln"}}));
}

TEST_F(CsvImport, RecordsKnowTheLineTheyBeginOn)
{
    QList<qint64> lines;
    readAll(write("h1,h2\n\n\"a\nb\",c\nd,e\n"), true, nullptr, &lines);
    EXPECT_EQ(lines, (QList<qint64> {3, 5}));
}

TEST_F(CsvImport, ReadingCycleAndHeaderLine)
{
    EXPECT_EQ(readAll(write("Name,TIN\n")), (Rows {{"Name", "TIN"}}));
    EXPECT_EQ(readAll(write("Name,TIN\n"), true), Rows()) << "a header line alone has no data";
    EXPECT_EQ(readAll(write("Name,TIN\n\nSmith,1\n"), true), (Rows {{"Smith", "1"}}));

    cImportCSV reader;
    reader.FileLoc = write("a\n");
    ASSERT_TRUE(reader.OpenFile());
    ASSERT_TRUE(reader.CurrentRecord.has_value());
    EXPECT_TRUE(reader.CurrentRecord->IsEmpty()) << "an empty record after OpenFile";
    EXPECT_TRUE(reader.CloseFile());
    EXPECT_FALSE(reader.FillCurrentRecord()) << "nothing to read once closed";
    EXPECT_TRUE(cImportCSV().CloseFile()) << "closing a reader never opened";
}

TEST_F(CsvImport, EmptyFileWithHeaderLineIsAFaultNotAnEmptyImport)
{
    QString error;
    EXPECT_EQ(readAll(write(""), true, &error), Rows());
    EXPECT_TRUE(error.contains(QStringLiteral("recipients.csv"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("no header line"))) << error.toStdString();
}

TEST_F(CsvImport, MissingFileOpensNothingAndSaysNothing)
{
    cImportCSV reader;
    EXPECT_FALSE(reader.OpenFile()) << "no FileLoc";
    reader.FileLoc = dir.filePath(QStringLiteral("missing.csv"));
    EXPECT_FALSE(reader.OpenFile());
    EXPECT_EQ(reader.GetHeaders(), QString());
    EXPECT_TRUE(prompter.said.isEmpty());
}

TEST_F(CsvImport, HeaderList)
{
    auto headers = [this](const QByteArray& content, bool hasHeaders) {
        cImportCSV reader;
        reader.FileLoc = write(content);
        reader.HasHeaders = hasHeaders;
        return reader.GetHeaders();
    };
    EXPECT_EQ(headers("Name,Street\n1,2\n", true), QStringLiteral("0-Name//1-Street//"));
    EXPECT_EQ(headers("Name,Street\n", false), QStringLiteral("0-Col0 | (Name)//1-Col1 | (Street)//"));
    EXPECT_EQ(headers("John Smith Jr.,12 Elm\n", false), QStringLiteral("0-Col0 | (John Smith)//1-Col1 | (12 Elm)//"));
    EXPECT_EQ(headers("\"Box 1-Rents, total\",x//y\n", true), QStringLiteral("0-Box 1-Rents, total//1-x//y//"))
        << "names pass unchanged, quoted comma and all";
    EXPECT_EQ(headers("OneColumn\n1\n", true), QString()) << "a file of one column has no list";
    EXPECT_EQ(headers("", true), QString());
}

struct BadCsv
{
    const char* what;
    QByteArray content;
    QStringList mustSay; // besides the file's name
};

class CsvBadInput : public CsvImport, public ::testing::WithParamInterface<BadCsv>
{
};

TEST_P(CsvBadInput, StopsWithAMessageNamingFileAndLine)
{
    QString error;
    const Rows rows = readAll(write(GetParam().content), false, &error);
    EXPECT_TRUE(error.contains(QStringLiteral("recipients.csv"))) << error.toStdString();
    for (const QString& part : GetParam().mustSay)
        EXPECT_TRUE(error.contains(part)) << GetParam().what << ": " << error.toStdString();
    EXPECT_LE(rows.size(), 1) << "the good line before the fault may come through, nothing after it";
}

QByteArray manyColumns()
{
    QByteArray line(1000000, ',');
    return "ok\n" + line + "\n";
}

const BadCsv kBadInputs[] = {
    {"unterminated quote", "ok\n\"Smith, John,12 Elm\nnext,line\n", {"line 2", "closing quotation mark"}},
    {"a million columns", manyColumns(), {"Line 2", "16384"}},
    {"a cell of 100,000 characters", "ok\n" + QByteArray(100000, 'x') + ",y\n", {"line 2", "32767"}},
    {"a quoted cell of 100,000 characters", "ok\n\"" + QByteArray(100000, 'x') + "\"\n", {"line 2", "32767"}},
    {"binary file", QByteArray("ok\nab\0cd\n", 9), {"not a text file", "line 2"}},
    {"text after a closing quote", "ok\n\"ab\"c,d\n", {"Line 2", "field 1", "after its closing quotation mark"}},
    // A quotation mark left open swallows the line break and closes on the next line's quote.
    {"a stray quote stitching two lines", "ok\n987654321,\"Jane Doe,1 Rue Haute,7.00\n123456789,\"Bob\",5\n",
        {"Line 3", "field 2, quoted from line 2", "after its closing quotation mark"}},
};

INSTANTIATE_TEST_SUITE_P(Files, CsvBadInput, ::testing::ValuesIn(kBadInputs));

TEST_F(CsvImport, TextBeyondTheHeadersColumnsIsAFaultNamingTheLine)
{
    QString error;
    EXPECT_EQ(readAll(write("a,b\n1,2,,\n3,4,x\n5,6\n"), true, &error), (Rows {{"1", "2", "", ""}}))
        << "empty trailing fields are no fault";
    EXPECT_TRUE(error.contains(QStringLiteral("Line 3 of the file ")) && error.contains(QStringLiteral("field 3"))
        && error.contains(QStringLiteral("the 2 columns of its header line")))
        << error.toStdString();
    EXPECT_EQ(readAll(write("a\n1,2,3\n"), false), (Rows {{"a"}, {"1", "2", "3"}})) << "without a header line";
}

TEST_F(CsvImport, BytesInMemoryReadAsTheFileDoes)
{
    CsvRecordReader reader;
    reader.Open(QByteArray("\xEF\xBB\xBF"
                           "a,\"b\nc\"\r\n"),
        QStringLiteral("memory"));
    QStringList fields;
    qint64 line = 0;
    EXPECT_EQ(reader.Next(fields, line, nullptr), CsvRecordReader::Step::Record);
    EXPECT_EQ(fields, (QStringList {"a", "b\nc"}));
    EXPECT_EQ(reader.Next(fields, line, nullptr), CsvRecordReader::Step::End);
}

TEST_F(CsvImport, HugeSparseFileIsRefusedAtOnce)
{
    const QString path = dir.filePath(QStringLiteral("huge.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(2) << 30)); // 2 GB of holes, no disk used
    file.close();
    QString error;
    readAll(path, true, &error);
    EXPECT_TRUE(error.contains(QStringLiteral("not a text file"))) << error.toStdString();

    cImportCSV reader;
    reader.FileLoc = path;
    EXPECT_EQ(reader.GetHeaders(), QString());
    ASSERT_EQ(prompter.said.size(), 1);
    EXPECT_TRUE(prompter.said.first().startsWith(QStringLiteral("error|GetHeaders|Error:")));
}

TEST_F(CsvImport, LongRecordsStopAtTheRecordLimit)
{
    ImportLimits limits;
    limits.maxRecordBytes = 1000;
    ImportLimits::Set(limits);
    QString error;
    readAll(write("a,b\n" + QByteArray(600, 'x') + "," + QByteArray(600, 'y') + "\n"), false, &error);
    ImportLimits::Set(ImportLimits {});
    EXPECT_TRUE(error.contains(QStringLiteral("line 2"))) << error.toStdString();
}

} // namespace
