/*
 * Checks how confirmation e-mails go out for the members of a batch: one request per member
 * through a fake processing service, followed by a note on the order. The first test follows a
 * FIRE and a print-and-mail batch through to the request XML, the stored notes and the closing
 * message. The second covers headers that are refused before anything is sent, and a run that the
 * service's error reply cuts short. Both run once for each database engine.
 */
#include "processing/BatchEMails.h"

#include "BatchFixture.h"
#include "support/FakeProcessingService.h"

namespace {

class BatchEMailsTest : public BatchTest
{
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        service.use();
        // The names hold &, < and > so that the expected XML shows them escaped; the apostrophe
        // goes out as it is.
        Insert(
            "TWKCustomers", {{"CustomerID", "ann@example.com"}, {"FirstName", "Ann & Co"}, {"LastName", "<O'Neil>"}});
    }
    // A header that Dispatch accepts although its state is in lower case and its date is unpadded:
    // 1/5/2013 goes out as 01/05/2013.
    cTWKFBatches Transmitted()
    {
        cTWKFBatches b;
        b.BatchID = "FB1";
        b.TransState = "t";
        b.TransDate = "1/5/2013";
        b.IRSOrderID = "IRS<7>";
        return b;
    }
    QStringList Notes()
    {
        return Column(
            R"(SELECT "OrderID" || '|' || "Seq" || '|' || "Message0" FROM "TWKOrderNotes" ORDER BY "OrderID", "Seq")");
    }
    FakeProcessingService service;
};

} // namespace

TEST_P(BatchEMailsTest, OneEscapedRequestPerMemberEachNotedOnMemberAndMaster)
{
    // Order 100 is not in the batch; it is reached only as the master of 101, whose own customer,
    // bob, gets no request.
    Order(100, "2012", {}, "ann@example.com");
    Order(101, "2012", {{"RefOrderID", "100"}}, "bob@example.com");
    Order(102, "2012", {}, "ann@example.com");
    // With Seq 7 already taken on order 102, the note of this run must come out as 8, while orders
    // without notes start at 1.
    Insert("TWKOrderNotes", {{"OrderID", 102}, {"Seq", 7}, {"Message0", "earlier"}});

    ASSERT_TRUE(
        BatchEMails::Dispatch(db(), BatchKind::Fire(), Transmitted(), Members("FB1", {"101", "102", "999"}), "OPER"))
        << prompter.said.join('\n').toStdString();
    const auto sent = service.emails();
    ASSERT_EQ(sent.size(), 3);
    // The member with a master confirms the master's order to the master's customer, with its own company.
    EXPECT_EQ(sent[0].xml.toStdString(),
        "<TWKDoc><Type>OrderTransConf</Type><FirstName>Ann &amp; Co</FirstName><LastName>&lt;O'Neil&gt;</LastName>"
        "<TWKOrderID>100</TWKOrderID><TWKCompanyID>P101</TWKCompanyID><TWKTransDate>01/05/2013</TWKTransDate>"
        "<IRSFileID>IRS&lt;7&gt;</IRSFileID><EMailAddr>ann@example.com</EMailAddr><WhoStamp>OPER</WhoStamp>"
        "<DateStamp>01-15-2013 10:30:00</DateStamp></TWKDoc>");
    // An order that is not stored goes out with empty values.
    EXPECT_TRUE(sent[2].xml.contains(
        "<FirstName></FirstName><LastName></LastName><TWKOrderID>999</TWKOrderID><TWKCompanyID></TWKCompanyID>"));
    const QString text = "Sent Order Transmission E-Mail confirmation to customer: ";
    // Member 101 leaves two notes: its own, and one on master 100 that begins by naming the
    // member. Order 999 is noted too, with no address after the text.
    EXPECT_EQ(Notes(),
        (QStringList {"100|1|Master Order: 101\r\n" + text + "ann@example.com", "101|1|" + text + "ann@example.com",
            "102|7|earlier", "102|8|" + text + "ann@example.com", "999|1|" + text}));
    EXPECT_EQ(prompter.texts().last(), "Sent Print and Mail Message Success!");

    // The print-and-mail confirmation.
    cTWKPMBatches pm;
    pm.BatchID = "PM1";
    pm.TransState = "T";
    pm.TransDate = "01/06/2013";
    pm.PMOrderID = "V&1";
    ASSERT_TRUE(BatchEMails::Dispatch(db(), BatchKind::PrintMail(), pm, Members("PM1", {"102"}), "OPER"));
    // The fake still holds the three FIRE requests, so the new one is the last.
    EXPECT_EQ(service.emails().last().xml.toStdString(),
        "<TWKDoc><Type>PrintConf</Type><EMail>ann@example.com</EMail><Notes>File ID: V&amp;1</Notes>"
        "<OrderNumber>102</OrderNumber><WhoStamp>OPER</WhoStamp><DateStamp>01-15-2013 10:30:00</DateStamp></TWKDoc>");
}

TEST_P(BatchEMailsTest, RefusesAnUnfinishedBatchAndStopsAtTheFirstRefusedRequest)
{
    Order(101);
    Order(102);
    Order(103);
    struct Case
    {
        const char* name;
        std::function<void(cTWKFBatches&)> change;
        QString says;
    };
    // Each case spoils one field of a header that is otherwise accepted. The state is compared
    // with its leading blank, so " T" is refused; a file id or date of blanks alone counts as
    // missing.
    const QList<Case> cases {
        {"state", [](cTWKFBatches& b) { b.TransState = " T"; }, "Transmission state is not 'T'!"},
        {"file id", [](cTWKFBatches& b) { b.IRSOrderID = "  "; }, "Irs File ID for this batch is not specified!"},
        {"date", [](cTWKFBatches& b) { b.TransDate = " "; }, "Irs Transmission Date is not Specified"},
    };
    for (const Case& c : cases) {
        cTWKFBatches b = Transmitted();
        c.change(b);
        prompter.said.clear();
        EXPECT_FALSE(BatchEMails::Dispatch(db(), BatchKind::Fire(), b, Members("FB1", {"101"}), "OPER"));
        EXPECT_EQ(prompter.texts(), QStringList {c.says}) << c.name;
    }
    EXPECT_FALSE(BatchEMails::Dispatch(db(), BatchKind::Fire(), Transmitted(), {}, "OPER"));
    // Covers the three refused headers and the empty member list together: none of them reached
    // the service.
    EXPECT_TRUE(service.emails().isEmpty());

    int calls = 0;
    // Only the second call is answered with an error, so 101 succeeds, 102 is refused and 103
    // shows whether the run goes on.
    service.setHandler("SendEM", [&](const FakeProcessingService::Request&) -> QByteArray {
        return ++calls == 2 ? "<TWKDoc><Error><Code>7</Code><Text>mailbox full</Text></Error></TWKDoc>"
                            : "<TWKDoc><OK>Y</OK></TWKDoc>";
    });
    prompter.said.clear();
    EXPECT_FALSE(
        BatchEMails::Dispatch(db(), BatchKind::Fire(), Transmitted(), Members("FB1", {"101", "102", "103"}), "OPER"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(prompter.texts(), (QStringList {"Error: 7-mailbox full", "Failed to Dispatch E-Mails"}));
    // The note of 101 outlives the failure, because its e-mail had already gone out; the refused
    // 102 gets none.
    EXPECT_EQ(Column(R"(SELECT "OrderID" FROM "TWKOrderNotes")"), QStringList {"101"});
    // The status line ends up blank after a failed run as well.
    EXPECT_EQ(status.texts.last(), "");
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchEMailsTest, TestEngines(), TestEngineName);
