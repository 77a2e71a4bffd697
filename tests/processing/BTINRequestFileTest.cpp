/*
 * Runs the request generation on an order stored in the test database and feeds its output to the
 * result posting, so both must agree on folder names, file names and line layout. The clean lines
 * of the request, given a result code, go back through the post to the fake service. The stops are
 * checked by their message and by what they leave on disk.
 */
#include "processing/BTINRequestFile.h"

#include "OrderIntakeFixture.h"
#include "app/DataFolder.h"
#include "data/cStoredDocument.h"
#include "processing/BTINResultsPost.h"
#include "service/cBTINFormat.h"
#include "support/TestSeams.h"

namespace {

class BTINRequestFileTest : public OrderIntakeTest
{
protected:
    void Store(const QString& orderId, const QByteArray& file)
    {
        cTWKXMLDocs doc;
        doc.OrderID = orderId;
        doc.XMLSourceDoc = file;
        doc.WhoStamp = QStringLiteral("ADMIN");
        doc.DateStamp = QStringLiteral("2013-01-15 10:30:00");
        ASSERT_TRUE(twk().Insert(doc, RecordKind::XmlDoc, false)) << Said().toStdString();
    }
    // Blank pieces are dropped so that the count is of records: a file ending in a line break
    // splits into one empty piece more.
    static QList<QByteArray> Lines(const QString& path)
    {
        QList<QByteArray> out;
        for (const QByteArray& l : readTestFile(path).split('\n'))
            if (!l.trimmed().isEmpty())
                out << l.trimmed();
        return out;
    }
    TestDesktop desktop_;
};

TEST_P(BTINRequestFileTest, RequestRunFeedsTheResultPostingOfItsOrder)
{
    Store(QStringLiteral("1234"), SoftwareOrderFile());
    QString request;
    ASSERT_TRUE(BTINRequestFile::Generate(QStringLiteral("1234"), QStringLiteral("software"), &request))
        << Said().toStdString();
    EXPECT_EQ(request, sDataFolder + QStringLiteral("BTINProc/1234-01152013103000/1234BTIN01152013103000.txt"));
    EXPECT_EQ(Lines(request).size(), 3);
    EXPECT_TRUE(Said().endsWith(QStringLiteral("BTIN File Generation Complete!")));
    // The deciphered order and its working copy (TINs and names in the clear) are gone.
    EXPECT_EQ(QDir(DataFolder::workFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The IRS answers every submitted line; the set-aside ones come back from their own file.
    QByteArray result;
    // The added ;0 is the fifth field, which gives each line the four semicolons the post asks
    // for.
    for (const QByteArray& line : Lines(cBTINFormat::CleanFileName(request)))
        result += line + ";0\r\n";
    // Only .txt is cut, so the result lies in the request's own folder, where the post looks for
    // the clean file.
    const QString resultFile = request.chopped(4) + QStringLiteral(".irs.txt");
    writeTestFile(resultFile, result);
    ASSERT_TRUE(
        BTINResultsPost::Post({QStringLiteral("1234"), QStringLiteral("SOFTWARE"), QStringLiteral("ann@example.com")},
            resultFile, [](const QString&, const QString&) { return true; }))
        << Said().toStdString();
    ASSERT_EQ(fake.secureFiles().size(), 1);
    // As many lines as the request had, though the result was made from the clean file alone.
    EXPECT_EQ(fake.secureFiles().front().file.count("\r\n"), 3);
}

TEST_P(BTINRequestFileTest, StopsWithItsMessage)
{
    EXPECT_FALSE(BTINRequestFile::Generate(QStringLiteral("1"), QStringLiteral("EXCEL")));
    EXPECT_TRUE(Said().contains(QStringLiteral("Invalid Order Type. Order Type must be BTIN")));
    EXPECT_FALSE(QDir(sDataFolder + QStringLiteral("BTINProc")).exists());

    Store(QStringLiteral("2"), SoftwareOrderFile());
    // The order is stored and its type is accepted, so this run gets as far as the decryption.
    sLoginPassword = QStringLiteral("wrong");
    EXPECT_FALSE(BTINRequestFile::Generate(QStringLiteral("2"), QStringLiteral("BTIN")));
    EXPECT_TRUE(Said().endsWith(QStringLiteral("Failed to Decrypt XML Order File. Please try again.")));
    EXPECT_EQ(QDir(DataFolder::workFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(status_.disabled, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, BTINRequestFileTest, TestEngines(), TestEngineName);

} // namespace
