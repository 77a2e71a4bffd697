/*
 * Runs the Bulk TIN exchange from end to end against a fake processing service: asking the amount
 * due, sending an order, fetching its result, then processing and exporting it. An order starts as
 * "P"; fetching downloads the result, stores it, sets the order to "R" and after that confirms it
 * to the service with SetBTINOrder. That sequence matters, because a result confirmed before it
 * was stored could be lost. The fake service keeps its requests, and the tests compare them with
 * the rows in the database and the messages shown.
 */
#include "BTINFixture.h"
#include "app/DataFolder.h"
#include "service/BTINOrdering.h"
#include "service/BTINResultProcessing.h"
#include "service/BTINRetrieval.h"
#include "support/FakeProcessingService.h"
#include "support/TestPaths.h"

#include <QBuffer>

namespace {

using Fault = FakeProcessingService::Fault;

// One unmatched recipient, one matched and another unmatched, all present in the fixture: two rows
// when processed, three lines when exported.
const QByteArray kResult = "1099MISC_Base|12,3\r\n1099MISC_Base|13,0\r\n1099INT_Base|1,2\r\n";

// The company's recipients ordered from the fake service, its results fetched back.
class BTINService : public BTINTest
{
protected:
    // The base set-up runs first, because the key is copied into the data folder that the order
    // code reads. The service is put in place last, before any test sends a request.
    void SetUp() override
    {
        BTINTest::SetUp();
        // Orders are sealed with a public key of the fixtures; nothing here opens them again.
        ASSERT_TRUE(QFile::copy(
            QStringLiteral(TARNWICK_TEST_FIXTURES "/keys/public.key"), sDataFolder + QStringLiteral("public.key")));
        service_.use();
    }

    // The requests of one action, in order.
    QList<FakeProcessingService::Request> Sent(const QString& action) const
    {
        // Filters the log by action and keeps its order, so [0] is the first request of that kind
        // and constLast() the latest. The result is a copy and does not grow with later requests.
        QList<FakeProcessingService::Request> out;
        for (const auto& r : service_.requests())
            if (r.action == action)
                out << r;
        return out;
    }
    // An empty string means success and "ERROR" a failure. The argument names the orders to fetch,
    // by default the 1000 used in most tests.
    QString Fetch(const QStringList& listed = {QStringLiteral("1000")})
    {
        return BTINRetrieval::GetPendingOrders(QStringLiteral("PAYER1"), listed);
    }

    FakeProcessingService service_;
};

TEST_P(BTINService, AnOrderIsSentWithItsFileAndRecordedOnce)
{
    service_.setAmountDue(QStringLiteral("12.50"));
    EXPECT_EQ(BTINOrdering::CalcBTINAmtDue(3), QStringLiteral("12.50"));
    ASSERT_EQ(Sent(QStringLiteral("CalcAmtDue")).size(), 1);
    // The question about the amount carries the number of recipients and the BTIN flag, but no
    // hash of an order.
    EXPECT_TRUE(Sent(QStringLiteral("CalcAmtDue"))[0].xml.contains(
        QStringLiteral("</Registration><Order><NumRecipients>3</NumRecipients><BTINOrder>Y</BTINOrder></Order>")));

    // The last argument says whether a duplicate is to be ignored; false is the normal first
    // attempt.
    const BTINOrdering::Outcome outcome = BTINOrdering::TransmitBTINOrder(QStringLiteral("PAYER1"), 3, false);
    ASSERT_EQ(outcome.kind, BTINOrdering::Outcome::Accepted) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(outcome.row->OrderID, QStringLiteral("1000"));
    const auto sent = Sent(QStringLiteral("OrderSub"));
    ASSERT_EQ(sent.size(), 1);
    // The hash goes with the order itself; the service needs something to recognise a repeated
    // order by.
    EXPECT_TRUE(sent[0].xml.contains(QStringLiteral("<Order><NumRecipients>3</NumRecipients><OrderHash>")));
    EXPECT_TRUE(sent[0].xml.contains(QStringLiteral("<BTINOrder>Y</BTINOrder></Order>")));
    // The element is left out altogether unless the user has chosen to ignore the duplicate; it is
    // not sent as "N".
    EXPECT_FALSE(sent[0].xml.contains(QStringLiteral("IgnoreDupeHash")));
    // The attached file is the sealed envelope, not the plain order document, yet the BTIN flag
    // can still be read in it.
    EXPECT_TRUE(sent[0].file.startsWith("<TWKEnvelope>"));
    EXPECT_TRUE(sent[0].file.contains("<BTINOrder>Y</BTINOrder>"));
    EXPECT_EQ(OrderValue(1000, "Status"), QStringLiteral("P"));
    EXPECT_EQ(Count(QStringLiteral("Orders"), QStringLiteral("\"OrderID\" = 1000 AND \"OrderType\" = 'OS'")), 1);
    // The blank before 1000 belongs to the expected text.
    EXPECT_TRUE(prompter_.texts().constLast().startsWith(
        QStringLiteral("Your order has been transmitted to Tarnwick for processing. You Order number is ' 1000'")));
    // A Bulk TIN order must not touch the e-file status of the recipients.
    EXPECT_EQ(Count(QStringLiteral("Recipient"), QStringLiteral("\"EFileStatus\" <> 'P'")), 0);

    // The same order again is a duplicate: nothing is written until the user says to ignore that.
    EXPECT_EQ(
        BTINOrdering::TransmitBTINOrder(QStringLiteral("PAYER1"), 3, false).kind, BTINOrdering::Outcome::Duplicate);
    EXPECT_TRUE(
        prompter_.said.constLast().startsWith(QStringLiteral("error||The Tarnwick Processing server responded")));
    // The refused duplicate adds no result row to the one from the first order.
    EXPECT_EQ(Count(QStringLiteral("BTINResults")), 1);
    EXPECT_EQ(BTINOrdering::TransmitBTINOrder(QStringLiteral("PAYER1"), 3, true).kind, BTINOrdering::Outcome::Accepted);
    EXPECT_TRUE(
        Sent(QStringLiteral("OrderSub"))
            .constLast()
            .xml.contains(QStringLiteral("<BTINOrder>Y</BTINOrder><IgnoreDupeHash>Y</IgnoreDupeHash></Order>")));
    // The repeated order is recorded beside the first, not in place of it.
    EXPECT_EQ(Count(QStringLiteral("BTINResults")), 2);
}

TEST_P(BTINService, AFailedOrderChangesNothing)
{
    // Covers a refused connection, an empty body, an error reply and a reply that lacks its
    // values. All four must end as Failed with no order on record.
    for (Fault fault : {Fault::Refused, Fault::EmptyBody, Fault::ErrorReply, Fault::MissingParts}) {
        service_.setFault(fault);
        // The amount query at the end of the loop may add messages of its own, so the list is
        // emptied before the count of one is made again.
        prompter_.said.clear();
        EXPECT_EQ(
            BTINOrdering::TransmitBTINOrder(QStringLiteral("PAYER1"), 3, false).kind, BTINOrdering::Outcome::Failed);
        EXPECT_EQ(prompter_.said.size(), 1) << prompter_.said.join('\n').toStdString();
        EXPECT_EQ(Count(QStringLiteral("Orders")), 0);
        EXPECT_EQ(Count(QStringLiteral("BTINResults")), 0);
        // A reply without its values is no failure of the amount: it names none, so none is due.
        EXPECT_EQ(BTINOrdering::CalcBTINAmtDue(3),
            fault == Fault::MissingParts ? QStringLiteral("0.00") : QStringLiteral("ERROR"));
    }
}

TEST_P(BTINService, ResultsAreFetchedStoredAndOnlyThenMarkedRetrieved)
{
    // Both companies have a pending order and a waiting result, so a fetch that ignored the
    // company or the listed numbers would show up below.
    AddOrder(QStringLiteral("PAYER1"), 1000, QStringLiteral("P"));
    AddOrder(QStringLiteral("OTHER"), 1001, QStringLiteral("P"));
    service_.addBTINResult(QStringLiteral("1001"), QStringLiteral("F2"), QStringLiteral("other.txt"), "x|1,3\r\n");
    service_.addBTINResult(QStringLiteral("1000"), QStringLiteral("F1"), QStringLiteral("mine & yours.txt"), kResult);

    EXPECT_EQ(Fetch(), QString()) << prompter_.said.join('\n').toStdString();
    // Just the listed order is confirmed; the result for 1001 stays unclaimed at the service.
    EXPECT_EQ(service_.retrievedBTIN(), QStringList {QStringLiteral("1000/F1")});
    EXPECT_EQ(Sent(QStringLiteral("GetBTINResult")).size(), 1);
    // The test passes nothing but the order number, so the FileID F1 has to come from what the
    // service lists for it.
    EXPECT_TRUE(Sent(QStringLiteral("GetBTINResult"))[0].xml.contains(
        QStringLiteral("</Registration><FileID>F1</FileID><OrderID>1000</OrderID></TWKDoc>")));
    // The confirmation names order and file together, the same pair that was downloaded.
    EXPECT_TRUE(Sent(QStringLiteral("SetBTINOrder"))[0].xml.contains(
        QStringLiteral("<Orders><Order><OrderID>1000</OrderID><FileID>F1</FileID></Order></Orders>")));
    EXPECT_EQ(OrderValue(1000, "Status"), QStringLiteral("R"));
    EXPECT_EQ(OrderValue(1001, "Status"), QStringLiteral("P"));
    // The "&" in the name must survive escaping in the reply and come back as a single character.
    EXPECT_EQ(Value(QStringLiteral("SELECT \"DocName\" FROM \"BTINResultDocs\"")).toString(),
        QStringLiteral("mine & yours.txt"));

    // The stored result, processed and exported.
    QList<BTINResultProcessing::Row> rows;
    ASSERT_TRUE(BTINResultProcessing(QStringLiteral("PAYER1"), QStringLiteral("1000")).Process(rows));
    // Seq 13 has code 0 and is matched, so rows[1] is the 1099INT recipient with code 2.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].Problem, QStringLiteral("TIN Not Issued"));
    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    ASSERT_TRUE(BTINResultProcessing(QStringLiteral("PAYER1"), QStringLiteral("1000")).Export(csv));
    // The export also includes the matched recipient, hence 3 lines against 2 rows.
    EXPECT_EQ(csv.data().count('\n'), 3);
}

TEST_P(BTINService, AResultNotMarkedAtTheServiceIsKeptAndReplacedWhenListedAgain)
{
    AddOrder(QStringLiteral("PAYER1"), 1000, QStringLiteral("P"));
    service_.addBTINResult(QStringLiteral("1000"), QStringLiteral("F1"), QStringLiteral("r.txt"), kResult);
    // The service takes the mark but does not confirm it the first time.
    bool confirm = false;
    // The handler holds confirm by reference, so changing the variable later changes the reply.
    // Without NumProcessed in it, the reply does not count as a confirmation.
    service_.setHandler(QStringLiteral("SetBTINOrder"), [&confirm](const FakeProcessingService::Request&) {
        return confirm ? QByteArray("<TWKDoc><Result><NumProcessed>1</NumProcessed></Result></TWKDoc>")
                       : QByteArray("<TWKDoc><Result><Other>1</Other></Result></TWKDoc>");
    });

    EXPECT_EQ(Fetch(), QStringLiteral("ERROR"));
    EXPECT_EQ(prompter_.texts().constLast(), QStringLiteral("Failed to mark order as retrieved. Please try again."));
    // The result was stored before the service was asked to mark it, so the order is "R" here even
    // though the fetch as a whole reports an error.
    EXPECT_EQ(OrderValue(1000, "Status"), QStringLiteral("R"));
    EXPECT_EQ(Count(QStringLiteral("BTINResultDocs")), 1);

    // Listed again: fetched again, stored once.
    confirm = true;
    EXPECT_EQ(Fetch(), QString()) << prompter_.said.join('\n').toStdString();
    // The local "R" does not stop a second download. Going by the local status alone, the service
    // would never get its confirmation.
    EXPECT_EQ(Sent(QStringLiteral("GetBTINResult")).size(), 2);
    EXPECT_EQ(Sent(QStringLiteral("SetBTINOrder")).size(), 2);
    // The second download replaces the first document.
    EXPECT_EQ(Count(QStringLiteral("BTINResultDocs")), 1);
}

TEST_P(BTINService, AGarbagePayloadStoresNothingAndMarksNothing)
{
    AddOrder(QStringLiteral("PAYER1"), 1000, QStringLiteral("P"));
    service_.addBTINResult(QStringLiteral("1000"), QStringLiteral("F1"), QStringLiteral("r.txt"), kResult);
    // The download itself succeeds and the fault shows when the content is decoded, later than
    // with a failed request.
    service_.setFault(Fault::GarbageBase64);

    EXPECT_EQ(Fetch(), QStringLiteral("ERROR"));
    // Still pending, so the order can be fetched again.
    EXPECT_EQ(OrderValue(1000, "Status"), QStringLiteral("P"));
    EXPECT_EQ(Count(QStringLiteral("BTINResultDocs")), 0);
    EXPECT_TRUE(service_.retrievedBTIN().isEmpty());
    // No confirmation is even sent, so the service goes on holding the result.
    EXPECT_TRUE(Sent(QStringLiteral("SetBTINOrder")).isEmpty());
    // Two messages in this order: the decoding names its cause, then the fetch says what the user
    // can do.
    EXPECT_EQ(prompter_.texts(),
        (QStringList {QStringLiteral("Failed to convert file from Base64 to Binary! Please try again!"),
            QStringLiteral("Unable to import result file. Please try again. If you continue to experience problems, "
                           "please contact support@tarnwick.example.")}));
    // The work folder has to be empty after a failure as well; no downloaded file may be left
    // there.
    EXPECT_TRUE(QDir(DataFolder::workFolder()).entryList(QDir::Files).isEmpty());
}

// A result larger than the order's recipients can explain (three recipients: at most 4 x 240
// bytes of request file and 1 MB) is refused as it arrives: nothing stored, nothing marked,
// nothing left in Tmp.
TEST_P(BTINService, AnOversizedResultIsRefusedAndMarksNothing)
{
    AddOrder(QStringLiteral("PAYER1"), 1000, QStringLiteral("P"));
    // kResult has 58 bytes, and 2 MB divided by 58 gives 36157 copies, or 2097106 bytes. That is
    // about twice the limit of 960 bytes plus 1 MB, even before Base64 makes it longer.
    service_.addBTINResult(QStringLiteral("1000"), QStringLiteral("F1"), QStringLiteral("r.txt"),
        kResult.repeated((2 << 20) / kResult.size()));

    EXPECT_EQ(Fetch(), QStringLiteral("ERROR"));
    EXPECT_EQ(OrderValue(1000, "Status"), QStringLiteral("P"));
    EXPECT_EQ(Count(QStringLiteral("BTINResultDocs")), 0);
    EXPECT_TRUE(service_.retrievedBTIN().isEmpty());
    ASSERT_FALSE(prompter_.texts().isEmpty());
    // The limit is shown in MB with one decimal, where the 960 bytes for three recipients
    // disappear. The first message is checked because the general advice may follow it.
    EXPECT_TRUE(prompter_.texts().first().contains(QStringLiteral("The service's reply was larger than 1.0 MB")))
        << prompter_.texts().first().toStdString();
    EXPECT_TRUE(QDir(DataFolder::workFolder()).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, BTINService, TestEngines(), TestEngineName);

} // namespace
