/*
 * Exercises the exchange with QuickBooks: the request texts, opening and ending a session with its
 * error state, and cutting the vendor reply into chunk files. A file-backed transport takes the
 * place of QuickBooks; it answers from reply files in a temporary folder and can be told to refuse
 * a session or to fail when one is ended. The fixture points the global data folder at that same
 * folder, so the working files land in QBData below it. After a failed request the error stays
 * until Reset succeeds.
 */
#include "app/AppGlobals.h"
#include "import/FileQuickBooksTransport.h"
#include "import/cQuickBooks.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class QuickBooksSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The data folder is a global shared by the whole test program, so its old value is saved
        // before it is replaced and put back in TearDown.
        previous_ = sDataFolder;
        sDataFolder = dir_.path() + QStringLiteral("/");
    }
    void TearDown() override { sDataFolder = previous_; }

    QStringList workingFiles() const { return QDir(dir_.filePath("QBData")).entryList(QDir::Files); }
    // Ineligible vendors get "True" with a capital letter: the eligibility check is
    // case-sensitive, and these must not reach a chunk.
    static QString vendors(int eligible, int ineligible)
    {
        QString s = QStringLiteral("<QBXML><QBXMLMsgsRs><VendorQueryRs>");
        for (int i = 0; i < eligible + ineligible; ++i)
            s += QStringLiteral("<VendorRet><Name>V%1</Name><IsVendorEligibleFor1099>%2</IsVendorEligibleFor1099>"
                                "</VendorRet>")
                     .arg(i)
                     .arg(i < eligible ? "true" : "True");
        return s + QStringLiteral("</VendorQueryRs></QBXMLMsgsRs></QBXML>");
    }

    QTemporaryDir dir_;
    TestPrompter prompter_;
    TestStatus status_;

private:
    QString previous_;
};

TEST_F(QuickBooksSession, RequestsAreFixedTextsWithEscapedValues)
{
    EXPECT_EQ(cQuickBooks::VendorQuery(),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><?qbxml version=\"4.0\"?><QBXML><QBXMLMsgsRq "
                       "onError=\"stopOnError\"><VendorQueryRq><ActiveStatus>All</ActiveStatus></VendorQueryRq>"
                       "</QBXMLMsgsRq></QBXML>"));
    const QString plain = cQuickBooks::DetailReportQuery("2012-01-01", "2012-12-31", QString());
    EXPECT_TRUE(plain.contains("<FromReportDate>2012-01-01</FromReportDate><ToReportDate>2012-12-31</ToReportDate>"));
    // An empty list ID leaves the entity filter out altogether instead of sending an empty one.
    EXPECT_FALSE(plain.contains("ReportEntityFilter"));
    EXPECT_TRUE(plain.endsWith("</GeneralDetailReportQueryRq></QBXMLMsgsRq> </QBXML>"));
    const QString filtered = cQuickBooks::DetailReportQuery("2012-01-01", "2012-12-31", "<x>&\"");
    // The expected text stops before the quotation mark, which XML allows in element text both
    // escaped and as it is.
    EXPECT_TRUE(filtered.contains("</ReportAccountFilter><ReportEntityFilter><ListID>&lt;x&gt;&amp;"))
        << filtered.toStdString();
    EXPECT_TRUE(filtered.contains("</ReportEntityFilter><ReportDetailLevelFilter>"));
    EXPECT_TRUE(cQuickBooks::MappingQuery().contains("<?qbxml version=\"8.0\"?>"));
    for (const QString& q : {cQuickBooks::VendorQuery(), plain, cQuickBooks::MappingQuery()})
        EXPECT_FALSE(q.contains('\n'));
}

TEST_F(QuickBooksSession, SessionLifecycleAndFailedRequests)
{
    FileQuickBooksTransport transport(dir_.path());
    cQuickBooks qb(&transport);
    EXPECT_TRUE(qb.Reset()); // nothing open: nothing to end

    // A refused session leaves no ticket and no error text, and the connection opened for it must
    // be closed again.
    transport.refuseSession = true;
    EXPECT_FALSE(qb.GetQuickBooksSession());
    EXPECT_TRUE(qb.Ticket.isEmpty());
    EXPECT_TRUE(qb.LastError.isEmpty());
    EXPECT_FALSE(transport.connectionOpen);

    transport.refuseSession = false;
    ASSERT_TRUE(qb.GetQuickBooksSession());
    EXPECT_EQ(qb.Ticket, QStringLiteral("ticket-1"));
    EXPECT_TRUE(transport.appName.endsWith("-2012.1"));
    // No reply file: the request fails with a message, and the error stays until Reset.
    EXPECT_EQ(qb.GetVendorData(), QString());
    EXPECT_EQ(prompter_.texts().size(), 1);
    EXPECT_FALSE(qb.LastError.isEmpty());
    writeTestFile(dir_.filePath("VendorQueryRs.xml"), "<QBXML/>");
    EXPECT_EQ(qb.GetVendorData(), QStringLiteral("<QBXML/>"));
    // The successful request does not clear the earlier error, so LastError does not tell how the
    // latest request went.
    EXPECT_FALSE(qb.LastError.isEmpty());

    transport.failEndSession = true;
    // When the session cannot be ended, the ticket is kept so that the next Reset can end the same
    // session.
    EXPECT_FALSE(qb.Reset());
    EXPECT_FALSE(qb.Ticket.isEmpty());
    transport.failEndSession = false;
    EXPECT_TRUE(qb.Reset());
    EXPECT_TRUE(qb.LastError.isEmpty());
    EXPECT_FALSE(transport.sessionOpen || transport.connectionOpen);
}

TEST_F(QuickBooksSession, EligibleVendorsAreCutIntoChunksOfAThousand)
{
    // Chunking works on text and files, so no transport is needed.
    cQuickBooks qb(nullptr);
    writeTestFile(qb.QBDir + "Old.chunk-vendor-7", "x");
    struct Case
    {
        int eligible;
        // This is the index of the last chunk, not a count: 2500 vendors give chunks 0, 1 and 2
        // with 500 in the last, and no eligible vendor gives -1.
        int lastChunk;
        int inLast;
    };
    for (const Case c : {Case {2500, 2, 500}, Case {1000, 0, 1000}, Case {1001, 1, 1}, Case {0, -1, 0}}) {
        SCOPED_TRACE(c.eligible);
        ASSERT_TRUE(qb.WriteAndChunk(vendors(c.eligible, 3)));
        EXPECT_EQ(qb.LastChunks, c.lastChunk);
        EXPECT_EQ(readTestFile(qb.QBFile), vendors(c.eligible, 3).toUtf8());
        // Earlier chunk files, of this run's name or not, are gone.
        EXPECT_EQ(workingFiles().size(), 1 + c.lastChunk + 1);
        if (c.lastChunk >= 0) {
            const QByteArray last = readTestFile(qb.ChunkFile(c.lastChunk));
            EXPECT_TRUE(last.startsWith("<QBResp>\r\n<VendorRet>"));
            EXPECT_EQ(last.count("<VendorRet>"), c.inLast);
            // One line end per vendor and two for the enclosing element's tags, so 500 vendors
            // give 502.
            EXPECT_EQ(last.count("\r\n"), c.inLast + 2);
        }
    }
    EXPECT_FALSE(qb.WriteAndChunk("<QBXML><VendorRet><Name>V</Name>"));
    EXPECT_TRUE(qb.LastError.startsWith("ChunkError: ")) << qb.LastError.toStdString();
    qb.ClearWorkingFiles();
    EXPECT_TRUE(workingFiles().isEmpty());
}

} // namespace
