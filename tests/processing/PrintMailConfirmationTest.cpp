/*
 * Runs PrintMailConfirmation's Send and SendMessage against a fake service and a scripted
 * prompter, for each engine in TestEngines(). Send takes the next scripted answer as the typed
 * message. The tests then read the e-mail XML the fake received, the notes gathered by the
 * callback and the prompter's messages. A refused send has to leave notes empty, and a successful
 * one adds a note for its order.
 */
#include "processing/PrintMailConfirmation.h"

#include "app/TextHelpers.h"
#include "support/FakeProcessingService.h"
#include "xml/DocumentFixture.h"

namespace {

class PrintMailConfirmationTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The environment belongs to the whole process, so TearDown unsets this again; otherwise
        // the value would reach later tests.
        qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "3000");
        fake.use();
    }
    void TearDown() override
    {
        qunsetenv("TARNWICK_SERVICE_TIMEOUT_MS");
        DocumentTest::TearDown();
    }
    // The callback records "id|text" and reports success, so a false result here comes from some
    // step other than the note.
    bool Send(const QString& orderId, const QString& customerId)
    {
        return PrintMailConfirmation::Send(orderId, customerId, [this](const QString& id, const QString& text) {
            notes << id + QStringLiteral("|") + text;
            return true;
        });
    }

    FakeProcessingService fake;
    QStringList notes;
};

TEST_P(PrintMailConfirmationTest, TheTypedMessageGoesToTheCustomerAndIsNoted)
{
    // One answer for each send below. The second is empty, yet it still sends: an empty message is
    // not the same as a cancelled box.
    prompter_.inputAnswers = {QStringLiteral("Mailed <today> & tomorrow"), QString()};
    ASSERT_TRUE(Send(QStringLiteral("1234"), QStringLiteral("ann@example.com")))
        << prompter_.said.join('\n').toStdString();
    ASSERT_TRUE(Send(QStringLiteral("1234"), QStringLiteral("ann@example.com")));

    const QList<FakeProcessingService::Request> sent = fake.emails();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].xml,
        QStringLiteral("<TWKDoc><Type>PrintConf</Type><EMail>ann@example.com</EMail><Notes>Mailed &lt;today&gt; &amp; "
                       "tomorrow</Notes><OrderNumber>1234</OrderNumber><WhoStamp>")
            + twk().CurrentUser.UserID
            + QStringLiteral("</WhoStamp><DateStamp>01-15-2013 10:30:00</DateStamp></TWKDoc>"));
    EXPECT_EQ(GetTagValue(sent[1].xml, QStringLiteral("Notes")), QString());
    // The note keeps the text as typed, with < > and &, while the XML above carries it escaped.
    EXPECT_EQ(notes,
        (QStringList {
            QStringLiteral("1234|Sent Print and Mail e-mail confirmation to customer. Notes:Mailed <today> & tomorrow"),
            QStringLiteral("1234|Sent Print and Mail e-mail confirmation to customer. Notes:")}));
    EXPECT_TRUE(prompter_.said.last().endsWith(QStringLiteral("Sent Print and Mail Message Success!")));
}

TEST_P(PrintMailConfirmationTest, NothingIsSentOrNotedWhenCancelledWithoutCustomerOrRefused)
{
    // No answer is scripted yet, which counts as cancelling the box.
    EXPECT_FALSE(Send(QStringLiteral("1234"), QStringLiteral("ann@example.com"))) << "input box cancelled";
    prompter_.inputAnswers = {QStringLiteral("hi")};
    prompter_.said.clear();
    EXPECT_FALSE(Send(QStringLiteral("1234"), QString()));
    // The prompter records the input box itself, so a count of 1 means that no message followed
    // it.
    EXPECT_EQ(prompter_.said.size(), 1) << "only the input box, no message";
    EXPECT_TRUE(fake.emails().isEmpty());

    fake.setFault(FakeProcessingService::Fault::ErrorReply);
    prompter_.inputAnswers = {QStringLiteral("hi")};
    EXPECT_FALSE(Send(QStringLiteral("1234"), QStringLiteral("ann@example.com")));
    // Checked after the error reply too: a note may only follow an e-mail the service accepted.
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_EQ(status_.disabled, 0);
}

// A cancelled order was left out of the print-and-mail batches: its customer is not told it was
// printed and mailed, and the operator is told why before typing a message.
TEST_P(PrintMailConfirmationTest, ACancelledOrderGetsNoConfirmation)
{
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"TWKOrders\" (\"OrderID\", \"CustomerID\", \"OrderStatus\") "
                                          "VALUES (1234, 'ann@example.com', 'X')"),
        {}}));
    prompter_.inputAnswers = {QStringLiteral("hi")};
    EXPECT_FALSE(Send(QStringLiteral("1234"), QStringLiteral("ann@example.com")));
    EXPECT_EQ(prompter_.texts(),
        QStringList {
            "Order 1234 is cancelled (Order State X), so no print-and-mail confirmation was sent to its customer."});
    // The unused answer shows that the order's state is checked before the box opens.
    EXPECT_EQ(prompter_.inputAnswers.size(), 1) << "no message asked for";
    // SendMessage is handed its text directly, so it has to refuse a cancelled order without
    // relying on the input box step.
    EXPECT_FALSE(
        PrintMailConfirmation::SendMessage(QStringLiteral("1234"), QStringLiteral("ann@example.com"), "hi", {}));
    EXPECT_TRUE(fake.emails().isEmpty());
    EXPECT_TRUE(notes.isEmpty());

    // Made pending again, it is confirmed as any other.
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"OrderStatus\" = 'P'"), {}}));
    // This send uses up the "hi" left over from the refusal above.
    EXPECT_TRUE(Send(QStringLiteral("1234"), QStringLiteral("ann@example.com")))
        << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(fake.emails().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintMailConfirmationTest, TestEngines(), TestEngineName);

} // namespace
