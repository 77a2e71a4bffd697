/*
 * Covers the two steps that bring a result into the database. ReadReply finds the Base64 text in
 * the reply of the service, decodes it and reduces the file name to a harmless form; Store then
 * writes the document and marks the order retrieved, both or neither. The reply tests need no
 * database and run once with a prompter of their own, while the store tests run on each engine.
 * What ReadReply returns has the same shape as what Store takes.
 */
#include "service/BTINResultStore.h"

#include "BTINFixture.h"

namespace {

const QByteArray kDocument = "1099MISC_Base|12,3\r\n1099MISC_Base|13,0\r\n";

// The reply of the service with the document in Base64 lines of 20 characters.
QByteArray Reply(const QByteArray& document, const QByteArray& realFileName = "result.txt")
{
    // The tags stand on lines of their own here, the usual layout for the tests; other layouts are
    // written out where they are needed.
    QByteArray reply
        = "<TWKDoc>\r\n<Header><RealFileName>" + realFileName + "</RealFileName></Header>\r\n<SubmittedFile>\r\n";
    const QByteArray encoded = document.toBase64();
    // The 40 bytes of kDocument give 56 characters of Base64, so lines of 20, 20 and 16, each
    // followed by a blank line that the reader has to skip.
    for (qsizetype at = 0; at < encoded.size(); at += 20)
        reply += encoded.mid(at, 20) + "\r\n\r\n";
    return reply + "</SubmittedFile>\r\n</TWKDoc>\r\n";
}

TEST(BTINResultReply, TakesTheBase64LinesBetweenTheTagsWhereverTheyStand)
{
    // Created before the first call, so that a message from ReadReply would be caught and counted
    // at the end.
    TestPrompter prompter;
    std::optional<BTINResultStore::Result> r = BTINResultStore::ReadReply(Reply(kDocument));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Document, kDocument);
    EXPECT_EQ(r->DocName, QStringLiteral("result.txt"));

    // Text beside the tags on their own lines counts; blank lines between do not.
    const QByteArray b64 = QByteArray("abc,def").toBase64(); // "YWJjLGRlZg=="
    // The text is split into "YWJjLGRl" beside the opening tag and "Zg==" beside the closing one.
    // The "YWJj" after the closing tag is valid Base64 too, and would add another "abc" if reading
    // went on.
    r = BTINResultStore::ReadReply(
        "<TWKDoc><SubmittedFile> " + b64.left(8) + "\r\n\r\n" + b64.mid(8) + "</SubmittedFile>\r\nYWJj\r\n");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Document, "abc,def");
    EXPECT_EQ(r->DocName, QString()); // no RealFileName
    // A reply without a file name is accepted silently, with an empty DocName.
    EXPECT_TRUE(prompter.said.isEmpty());
}

TEST(BTINResultReply, ANameFromTheServiceIsOnlyEverAName)
{
    TestPrompter prompter;
    const std::optional<BTINResultStore::Result> r
        = BTINResultStore::ReadReply(Reply(kDocument, "../../etc/'pass\"wd<x>.txt"));
    ASSERT_TRUE(r);
    // Everything up to the last slash goes first, leaving 'pass"wd<x>.txt; then the quotes and
    // angle brackets are taken out.
    EXPECT_EQ(r->DocName, QStringLiteral("passwdx.txt"));
    // A backslash separates directories as well, whatever platform the test runs on.
    const std::optional<BTINResultStore::Result> w = BTINResultStore::ReadReply(Reply(kDocument, "C:\\Tmp\\r.txt"));
    EXPECT_EQ(w->DocName, QStringLiteral("r.txt"));
}

TEST(BTINResultReply, RefusesAReplyWithoutAResultOrWithGarbage)
{
    struct Case
    {
        QByteArray reply;
        QString message;
    };
    // The three ways to have no result, each with its own message: no SubmittedFile at all,
    // content that is not Base64, and content that is blank.
    const Case cases[] = {
        {"<TWKDoc><Header/></TWKDoc>", QStringLiteral("Import BTIN File Error: ")},
        {"<TWKDoc><SubmittedFile>\r\n%%%%not*base64!!\r\n</SubmittedFile></TWKDoc>",
            QStringLiteral("Failed to convert file from Base64 to Binary! Please try again!")},
        {"<TWKDoc><SubmittedFile>\r\n\r\n</SubmittedFile></TWKDoc>",
            QStringLiteral("Failed to load Response doc into DB stream. Please try again.")},
    };
    for (const Case& c : cases) {
        // A new prompter for each case, so that the count of one message below starts from zero.
        TestPrompter prompter;
        EXPECT_FALSE(BTINResultStore::ReadReply(c.reply)) << c.reply.toStdString();
        ASSERT_EQ(prompter.texts().size(), 1);
        // Compared by its beginning, because a message may go on with details.
        EXPECT_TRUE(prompter.texts()[0].startsWith(c.message)) << prompter.texts()[0].toStdString();
    }
}

using BTINResultStoreTest = BTINTest;

TEST_P(BTINResultStoreTest, StoresTheResultAndMarksTheOrderRetrievedTogether)
{
    AddOrder(QStringLiteral("PAYER1"), 1000, QStringLiteral("P"));
    // The clock is moved well past the date of the order, so the receive date written by Store can
    // be told from the stamps already there.
    clock_.set(QDateTime(QDate(2013, 2, 1), QTime(8, 15, 0)));
    ASSERT_TRUE(
        BTINResultStore::Store(QStringLiteral("PAYER1"), QStringLiteral("1000"), {QStringLiteral("r.txt"), kDocument}))
        << prompter_.said.join('\n').toStdString();

    EXPECT_EQ(OrderValue(1000, "Status"), QStringLiteral("R"));
    EXPECT_EQ(OrderValue(1000, "RecvDate"), QStringLiteral("2013-02-01 08:15:00"));
    // Marking the order retrieved leaves its original DateStamp alone.
    EXPECT_EQ(OrderValue(1000, "DateStamp"), QStringLiteral("2013-01-10 09:00:00"));
    // Compared as bytes: the document has to come back exactly as it went in, line ends included.
    EXPECT_EQ(Value(QStringLiteral("SELECT \"XMLSourceDoc\" FROM \"BTINResultDocs\" WHERE \"OrderID\" = 1000 AND "
                                   "\"CompanyID\" = 'PAYER1'"))
                  .toByteArray(),
        kDocument);
    EXPECT_EQ(Value(QStringLiteral("SELECT \"DocName\" FROM \"BTINResultDocs\"")).toString(), QStringLiteral("r.txt"));

    // Fetched again: the stored result is replaced, not added a second time.
    ASSERT_TRUE(BTINResultStore::Store(
        QStringLiteral("PAYER1"), QStringLiteral("1000"), {QStringLiteral("s.txt"), "x|1,0\r\n"}));
    // The order was already "R" at the second call, so Store does not insist on a pending order. A
    // result can be fetched again without leaving two documents for one number.
    EXPECT_EQ(Count(QStringLiteral("BTINResultDocs")), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT \"XMLSourceDoc\" FROM \"BTINResultDocs\"")).toByteArray(), "x|1,0\r\n");
    EXPECT_EQ(Value(QStringLiteral("SELECT \"DocName\" FROM \"BTINResultDocs\"")).toString(), QStringLiteral("s.txt"));
}

TEST_P(BTINResultStoreTest, AnOrderOfAnotherCompanyIsNotTouched)
{
    // The number exists but belongs to another company. Store has to look for company and number
    // together, find nothing to update and give up.
    AddOrder(QStringLiteral("OTHER"), 1000, QStringLiteral("P"));
    EXPECT_FALSE(BTINResultStore::Store(QStringLiteral("PAYER1"), QStringLiteral("1000"), {QString(), kDocument}));
    EXPECT_EQ(OrderValue(1000, "Status"), QStringLiteral("P"));
    // No document may be left for an order that was not updated.
    EXPECT_EQ(Count(QStringLiteral("BTINResultDocs")), 0);
    EXPECT_EQ(prompter_.texts(), QStringList {QStringLiteral("Failed to update order data. Please try again.")});
}

TEST_P(BTINResultStoreTest, AFailedDocumentWriteLeavesTheOrderPending)
{
    AddOrder(QStringLiteral("PAYER1"), 1000, QStringLiteral("P"));
    // The document row cannot be written: its table refuses every insert.
    ASSERT_TRUE(db().exec({QStringLiteral("DROP TABLE \"BTINResultDocs\""), {}}));
    // The new table has the columns Store writes, so that the CHECK is what refuses the row:
    // OrderID 1000 is not below 0.
    ASSERT_TRUE(db().exec({QStringLiteral("CREATE TABLE \"BTINResultDocs\" (\"CompanyID\" TEXT, \"OrderID\" INTEGER, "
                                          "\"DocName\" TEXT, \"XMLSourceDoc\" TEXT, \"WhoStamp\" TEXT, \"DateStamp\" "
                                          "TEXT, CHECK (\"OrderID\" < 0))"),
        {}}));
    EXPECT_FALSE(BTINResultStore::Store(QStringLiteral("PAYER1"), QStringLiteral("1000"), {QString(), kDocument}));
    // If the order were marked without its document, it would count as retrieved with nothing to
    // process.
    EXPECT_EQ(OrderValue(1000, "Status"), QStringLiteral("P"));
    EXPECT_EQ(OrderValue(1000, "RecvDate"), QString());
    // Looks for the message among all of them, since others may be shown beside it.
    EXPECT_TRUE(prompter_.texts().contains(QStringLiteral("Unable to insert XML Doc into DB. Please try again.")));
}

INSTANTIATE_TEST_SUITE_P(Engines, BTINResultStoreTest, TestEngines(), TestEngineName);

} // namespace
