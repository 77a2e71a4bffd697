/*
 * Round-trips the order processing records through cTWK on every engine from TestEngines():
 * receipts, payments, orders, documents, batch headers, notes, customers, envelopes and account
 * numbers. Records are written with Insert, CompareAndUpdate or Delete plus a RecordKind, then
 * checked either through the typed getters or by raw SQL where the stored form matters. The
 * recurring rules are that a refused write leaves the tables as they were, that card numbers are
 * not stored in plain form, and that a lookup without a match returns a record with an empty key.
 */
#include "DataFixture.h"
#include "TestCipher.h"
#include "data/cOrder.h"

namespace {

// Adds nothing to DataTest; the separate type gives these tests a suite of their own to
// instantiate per engine.
class ProcessingRecords : public DataTest
{
};

TEST_P(ProcessingRecords, CardNumbersAreMaskedOrEnciphered)
{
    cOrder payment;
    payment.OrderID = QStringLiteral("501");
    payment.OrderSeq = QStringLiteral("0");
    payment.CompanyID = QStringLiteral("GLOBAL");
    payment.FormID = payment.BatchID = payment.OrderType = QStringLiteral("PP");
    payment.Price = QStringLiteral("25.00");
    cOrderReceipts receipt;
    receipt.OrderID = QStringLiteral("501");
    receipt.OrderSeq = receipt.Seq = QStringLiteral("0");
    // Typed with spaces: the stored mask drops them, keeps the last four digits and puts an X for
    // each of the other twelve.
    receipt.CardNumber = QStringLiteral("4111 1111 1111 1234");
    receipt.CardCVV = QStringLiteral("987");
    payment.Receipts = {receipt};
    ASSERT_TRUE(twk().Insert(payment, RecordKind::Receipt, false));
    EXPECT_EQ(Value(QStringLiteral("SELECT \"CardNumber\" FROM \"OrderReceipts\"")).toString(),
        QStringLiteral("XXXXXXXXXXXX1234"));
    EXPECT_TRUE(payment.GetXML().contains(QStringLiteral("<CardCVV>987</CardCVV>")));

    cTWKPayments p;
    p.OrderID = QStringLiteral("501");
    p.CCNum = QStringLiteral("5500000000000004");
    p.Amount = QStringLiteral("50");
    // Payments are masked on the way in too, so the full number cannot be read back, and the
    // amount "50" returns with two decimals as "50.00".
    ASSERT_TRUE(twk().Insert(p, RecordKind::Payment, false));
    const std::optional<cTWKPayments> loadedPayment = twk().GetTWKPayment(QStringLiteral("501"));
    ASSERT_TRUE(loadedPayment);
    EXPECT_EQ(loadedPayment->CCNum, QStringLiteral("XXXXXXXXXXXX0004"));
    EXPECT_EQ(loadedPayment->Amount, QStringLiteral("50.00"));

    // An order's card number needs a cipher, and is stored only enciphered.
    cTWKOrders order;
    order.OrderID = QStringLiteral("777");
    order.CCNumber = QStringLiteral("4111111111111111");
    order.TTLPrices = QStringLiteral("12.5");
    // Without a cipher the whole insert is refused, rather than saving the order with a plain or
    // missing card number.
    EXPECT_FALSE(twk().Insert(order, RecordKind::Order, false));
    EXPECT_EQ(Count(QStringLiteral("TWKOrders")), 0);
    TestCipher cipher;
    // The cipher is passed by address, so it has to outlive the insert and the load that follow.
    twk().SetCardCipher(&cipher);
    ASSERT_TRUE(twk().Insert(order, RecordKind::Order, false));
    // Raw SQL shows the enciphered text; GetTWKOrder below deciphers it, so the caller gets the
    // original number.
    EXPECT_NE(Value(QStringLiteral("SELECT \"CCNumber\" FROM \"TWKOrders\"")).toString(), order.CCNumber);
    const std::optional<cTWKOrders> loaded = twk().GetTWKOrder(QStringLiteral("777"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->CCNumber, order.CCNumber);
    EXPECT_EQ(loaded->TTLPrices, QStringLiteral("12.50"));
    // An unknown order still yields a filled optional, so callers have to test OrderID and not
    // just the optional.
    EXPECT_TRUE(twk().GetTWKOrder(QStringLiteral("778"))->OrderID.isEmpty());
}

TEST_P(ProcessingRecords, RowAndDocumentAreOneWrite)
{
    cTWKXMLDocs doc;
    doc.OrderID = QStringLiteral("9001");
    // The length is given because the data holds a zero byte: 22 characters of markup, the zero
    // and 6 more make 29. Without it the array would end at the zero.
    doc.XMLSourceDoc = QByteArray("<TWKDoc>order</TWKDoc>\0binary", 29);
    ASSERT_TRUE(twk().Insert(doc, RecordKind::XmlDoc, false));
    auto q = db().select({QStringLiteral("SELECT * FROM \"TWKXMLDocs\" WHERE \"OrderID\" = 9001"), {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(cTWK::GetTWKXMLDoc(*q).XMLSourceDoc, doc.XMLSourceDoc);

    // Without a document the update clears the stored one.
    cTWKXMLDocs cleared = doc;
    // An unset optional is written as NULL, so an update made from a record without its document
    // erases the stored one.
    cleared.XMLSourceDoc.reset();
    cleared.DocName = QStringLiteral("attachment.pdf");
    ASSERT_TRUE(twk().CompareAndUpdate(doc, cleared, RecordKind::XmlDoc, false));
    EXPECT_TRUE(Value(QStringLiteral("SELECT \"XMLSourceDoc\" FROM \"TWKXMLDocs\"")).isNull());

    // A result file of a company's Bulk TIN order, and a second one of the same order refused.
    cTWKBTINResultDocs result;
    result.CompanyID = QStringLiteral("ACME");
    result.OrderID = QStringLiteral("77");
    result.XMLSourceDoc = QByteArray("results");
    ASSERT_TRUE(twk().Insert(result, RecordKind::BTINResultDoc, false));
    cTWKBTINResultDocs again = result;
    again.XMLSourceDoc = QByteArray("other");
    // The same CompanyID and OrderID are taken, and the refused insert must not replace the first
    // file's bytes.
    EXPECT_FALSE(twk().Insert(again, RecordKind::BTINResultDoc, false));
    EXPECT_EQ(
        Value(QStringLiteral("SELECT \"XMLSourceDoc\" FROM \"BTINResultDocs\"")).toByteArray(), QByteArray("results"));
}

TEST_P(ProcessingRecords, HeadersNotesAndMessagesRoundTrip)
{
    cTWKFBatches batch;
    batch.BatchID = QStringLiteral("F2012-01");
    batch.IRSOrderID = QStringLiteral("12345");
    ASSERT_TRUE(twk().Insert(batch, RecordKind::FireBatch, false));
    cTWKFBatches sent = batch;
    sent.BatchID = QStringLiteral("F2012-01b");
    sent.TransState = QStringLiteral("T");
    // The old record finds the row and the new one supplies the values, so even the key BatchID
    // can change, here from F2012-01 to F2012-01b.
    ASSERT_TRUE(twk().CompareAndUpdate(batch, sent, RecordKind::FireBatch, false));
    const std::optional<cTWKFBatches> loaded = twk().GetTWKFBatch(QStringLiteral("F2012-01b"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->TransState, QStringLiteral("T"));
    EXPECT_EQ(loaded->IRSOrderID, QStringLiteral("12345"));
    // The id of a fire batch means nothing to GetTWKPMBatch: the two kinds of header are looked up
    // apart.
    EXPECT_TRUE(twk().GetTWKPMBatch(QStringLiteral("F2012-01b"))->BatchID.isEmpty());
    // An update of a header that is gone is a failure, not a silent success.
    EXPECT_FALSE(twk().CompareAndUpdate(batch, sent, RecordKind::FireBatch, false));

    for (const QString& seq : {QStringLiteral("1"), QStringLiteral("2")}) {
        cTWKOrderNotes note;
        note.OrderID = QStringLiteral("1042");
        note.Seq = seq;
        // The percent sign and quotes would spoil the text if it were used as a format or pasted
        // into the SQL.
        note.Message0 = QStringLiteral("Note ") + seq + QStringLiteral(": 100% 'done'");
        ASSERT_TRUE(twk().Insert(note, RecordKind::OrderNote, false));
    }
    EXPECT_EQ(twk().GetTWKOrderNote(QStringLiteral("1042"), QStringLiteral("2"))->Message0,
        QStringLiteral("Note 2: 100% 'done'"));
    EXPECT_TRUE(twk().GetTWKOrderNote(QStringLiteral("1042"), QStringLiteral("3"))->OrderID.isEmpty());

    cTWKCustomers customer;
    customer.CustomerID = QStringLiteral("cust1");
    customer.EMailAddress = QStringLiteral("c@example.com");
    ASSERT_TRUE(twk().Insert(customer, RecordKind::Customer, false));
    EXPECT_EQ(twk().GetTWKCustomer(QStringLiteral("cust1"))->EMailAddress, QStringLiteral("c@example.com"));
    ASSERT_TRUE(twk().Delete(customer, RecordKind::Customer, false));
    EXPECT_EQ(Count(QStringLiteral("TWKCustomers")), 0);
}

// The detail lives in the EnvelopeDetail table but is saved, renamed and deleted through its
// envelope.
TEST_P(ProcessingRecords, EnvelopeLayoutWithItsDetail)
{
    cEnvelope env;
    env.EnvID = QStringLiteral("WIN10");
    env.Description = QStringLiteral("Double window #10");
    env.Detail.RecipName1Y = QStringLiteral("2880");
    ASSERT_TRUE(twk().Insert(env, RecordKind::Envelope, false));
    std::optional<cEnvelope> cur = twk().GetEnvelope(QStringLiteral("WIN10"));
    ASSERT_TRUE(cur);
    EXPECT_EQ(cur->Detail.RecipName1Y, QStringLiteral("2880"));
    // Starts from the loaded record so that only EnvID and one position differ. The detail has to
    // follow the envelope to its new id, or the lookup of WIN10B would come back without it.
    cEnvelope renamed = *cur;
    renamed.EnvID = QStringLiteral("WIN10B");
    renamed.Detail.RecipName1X = QStringLiteral("720");
    ASSERT_TRUE(twk().CompareAndUpdate(*cur, renamed, RecordKind::Envelope, false))
        << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(twk().GetEnvelope(QStringLiteral("WIN10B"))->Detail.RecipName1X, QStringLiteral("720"));
    ASSERT_TRUE(twk().Delete(renamed, RecordKind::Envelope, false));
    EXPECT_EQ(Count(QStringLiteral("EnvelopeDetail")), 0);
}

TEST_P(ProcessingRecords, AccountNumbersAllOrNothing)
{
    cCompany acme = Company(QStringLiteral("ACME"));
    ASSERT_TRUE(twk().Insert(acme, RecordKind::Company, false));
    twk().CurrentCompany = acme;
    for (int seq = 1; seq <= 3; ++seq) {
        cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), seq);
        // Status S takes this recipient out of the numbering.
        if (seq == 2)
            b.Recipient->EFileStatus = QStringLiteral("S");
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    }
    // The start "2.5" is cut to 2. Seq 1 gets AC-2, seq 2 is passed over without using up a
    // number, and seq 3 gets AC-3.
    ASSERT_TRUE(twk().ApplyAccountNumbers(QStringLiteral("AC-"), QString(), QStringLiteral("2.5"), false));
    auto account = [&](int seq) {
        return Value(QStringLiteral("SELECT \"AccountNum\" FROM \"Recipient\" WHERE \"Seq\" = ?"), {seq}).toString();
    };
    EXPECT_EQ(account(1), QStringLiteral("AC-2"));
    EXPECT_EQ(account(2), QString());
    EXPECT_EQ(account(3), QStringLiteral("AC-3"));

    // A number too long for the column changes nothing at all.
    EXPECT_FALSE(
        twk().ApplyAccountNumbers(QStringLiteral("A-VERY-LONG-PREFIX-"), QString(), QStringLiteral("9"), true));
    EXPECT_EQ(account(1), QStringLiteral("AC-2"));
    EXPECT_EQ(account(3), QStringLiteral("AC-3"));

    // Recipients 1 and 3 are numbered and 2 is excluded, so no row is left; that counts as success
    // with a message.
    ASSERT_TRUE(twk().ApplyAccountNumbers(QStringLiteral("X"), QString(), QStringLiteral("1"), false));
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Nothing to update!"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ProcessingRecords, TestEngines(), TestEngineName);

} // namespace
