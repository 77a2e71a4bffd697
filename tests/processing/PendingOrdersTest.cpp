/*
 * Checks how the service's list of pending orders is read, counted and priced, and how an order is
 * then passed to the operation for its type. The first tests parse replies built in memory, the
 * dispatch test uses recording lambdas, and the last ones send a real request to the fake service.
 * A list without orders is a success, while an unreadable one gives no list at all.
 */
#include "processing/PendingOrders.h"

#include "processing/OrderImports.h"
#include "service/ServiceFixture.h"
#include "xml/SimpleDOMParser.h"
#include "xml/SimpleElement.h"

#include <gtest/gtest.h>

namespace {

std::optional<PendingOrderList> ReadReply(const QString& items, QString* error = nullptr)
{
    SimpleDOMParser parser;
    const std::unique_ptr<SimpleElement> root
        = parser.Parse(QStringLiteral("<TWKDoc><Orders>") + items + QStringLiteral("</Orders></TWKDoc>"));
    return PendingOrders::Read(*root, error);
}

// A null type leaves the element out, whereas an empty one would write it empty. ORDERID comes
// first because the reader refuses values that arrive before it. The escaped ampersand and the
// extra Other element check decoding and the skipping of unknown tags.
QString Item(const QString& id, const QString& type, const QString& price)
{
    QString out = QStringLiteral("<Order><ORDERID>") + id + QStringLiteral("</ORDERID>");
    if (!type.isNull())
        out += QStringLiteral("<SubmissionType>") + type + QStringLiteral("</SubmissionType>");
    return out + QStringLiteral("<TTLPrices>") + price + QStringLiteral("</TTLPrices><NumPayees>3</NumPayees>")
        + QStringLiteral("<WhoStamp>a&amp;b@example.com</WhoStamp><Other>x</Other></Order>");
}

TEST(PendingOrderList, CountsEachKindExactlyAndSumsTheLeadingNumberOfEachPrice)
{
    // Reading a price stops at the first character that cannot continue the number, so 1,000
    // counts as 1 and abc as 0.
    const std::optional<PendingOrderList> list
        = ReadReply(Item("1", "SOFTWARE", "12.50") + Item("2", "EXCEL", "abc") + Item("3", "excel", "12.34567")
            + Item("4", "BTIN", "1,000") + Item("5", "PREPAY", "-2") + Item("6", QString(), "0.004"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->orders.size(), 6u);
    EXPECT_EQ(list->softwareOrders, 2) << "a type in lower case is a software order";
    EXPECT_EQ(list->excelOrders, 1);
    EXPECT_EQ(list->btinOrders, 1);
    EXPECT_EQ(list->payments, 1);
    EXPECT_EQ(list->orders[5].SubmissionType, "") << "an order without a type is listed, counted nowhere";
    // 12.50 + 0 + 12.3457 + 1 - 2 + 0.004
    EXPECT_EQ(list->value, 125000 + 123457 + 10000 - 20000 + 40);
    // The sum is kept in ten-thousandths and rounded to cents only here: 238497 is 23.8497, shown
    // as $23.85.
    EXPECT_EQ(list->EstimatedValue(), "$23.85");
    const PendingOrder& first = list->orders[0];
    EXPECT_EQ(first.OrderID, "1");
    EXPECT_EQ(first.TTLPrices, "12.50");
    EXPECT_EQ(first.NumRecip, "3");
    EXPECT_EQ(first.WhoStamp, "a&b@example.com");
}

TEST(PendingOrderList, EmptyReplyAndValuesBeforeAnyOrder)
{
    const std::optional<PendingOrderList> empty = ReadReply(QString());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->orders.empty());
    EXPECT_EQ(empty->EstimatedValue(), "$0.00");

    QString error;
    // The price precedes the order number, so there is no order yet to put it in, and the whole
    // reply is refused.
    EXPECT_FALSE(ReadReply(QStringLiteral("<Order><TTLPrices>5</TTLPrices><ORDERID>1</ORDERID></Order>"), &error));
    EXPECT_TRUE(error.contains("TTLPrices")) << error.toStdString();
}

TEST(PendingOrderList, PriceUnits)
{
    // Units are ten-thousandths, rounded at the fifth decimal: 12.34567 gives 123457 and 12.34564
    // gives 123456. Leading blanks are skipped and exponents are not read, so 1e3 is 1.
    const std::pair<const char*, qint64> cases[] = {{"12.50", 125000}, {"12.34567", 123457}, {"12.34564", 123456},
        {"abc", 0}, {"", 0}, {" 7USD", 70000}, {".5", 5000}, {"-1.25", -12500}, {"1e3", 10000}};
    for (const auto& [text, units] : cases)
        EXPECT_EQ(PendingOrders::PriceUnits(QLatin1String(text)), units) << text;
}

TEST(OrderImports, ChoosesTheOperationByTheExactSubmissionType)
{
    QStringList ran;
    OrderImports imports;
    imports.ImportSoftwareOrder = [&](const QString& id, const QString&, const QString&, const QString& count, int* r) {
        ran << "software " + id + " " + count;
        *r = count.toInt();
        return true;
    };
    const auto named = [&](const char* kind) {
        // The returned lambda outlives this call, so it copies the kind pointer, which refers to a
        // string literal, and refers to the list in the enclosing test.
        return [&ran, kind](const QString& id, const QString&, const QString&) {
            ran << QLatin1String(kind) + QLatin1Char(' ') + id;
            return true;
        };
    };
    imports.ImportBTINOrder = named("btin");
    imports.ImportExcelOrder = named("excel");
    imports.ImportPrePayOrder = named("prepay");
    int recipients = -1;
    // The type doubles as the order number, so the log shows which type reached which operation.
    // Matching is case-sensitive and software is the fallback, taken by Excel and by an empty
    // type.
    for (const char* type : {"EXCEL", "BTIN", "PREPAY", "Excel", "SOFTWARE", ""})
        EXPECT_TRUE(imports.Import(PendingOrder {type, type, "1.00", {}, {}, "4"}, recipients));
    EXPECT_EQ(ran,
        QStringList(
            {"excel EXCEL", "btin BTIN", "prepay PREPAY", "software Excel 4", "software SOFTWARE 4", "software  4"}));
    EXPECT_EQ(recipients, 4);

    // Clearing the operation must make Import return false rather than call an empty function.
    imports.ImportExcelOrder = {};
    EXPECT_FALSE(imports.Import(PendingOrder {"9", "EXCEL", {}, {}, {}, {}}, recipients))
        << "an operation the program lacks imports nothing";
    EXPECT_TRUE(OrderImports().ProcessingKey().isEmpty());
}

class ListingPendingOrders : public ServiceFixture
{
protected:
    TestPrompter prompter;
    TestStatus status;
};

TEST_F(ListingPendingOrders, AsksTheServiceWithTheBareListRequest)
{
    // The recipient count arrives as NumRecipients here and as NumPayees in the parsed replies
    // above. Both end up in NumRecip.
    fake.addPendingOrder({"1001", {}, "25.00", {}, "SOFTWARE", "<NumRecipients>2</NumRecipients>", {}, {}});
    fake.addPendingOrder({"1002", {}, "9.5", {}, "BTIN", {}, {}, {}});
    const std::optional<PendingOrderList> list = PendingOrders::GetPendingOrders(QString());
    ASSERT_TRUE(list);
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests()[0].action, "ListPOrders");
    EXPECT_EQ(fake.requests()[0].xml, "<TWKDoc><ListOrders>Y</ListOrders></TWKDoc>") << "no contact block";
    ASSERT_EQ(list->orders.size(), 2u);
    EXPECT_EQ(list->orders[0].NumRecip, "2");
    EXPECT_EQ(list->orders[1].SubmissionType, "BTIN");
    EXPECT_EQ(list->EstimatedValue(), "$34.50");
    EXPECT_EQ(status.texts.value(0), "Calculating Quote Amount...");
    EXPECT_EQ(status.disabled, 0);
    EXPECT_TRUE(prompter.said.isEmpty());
}

TEST_F(ListingPendingOrders, FailuresAreShownOnceAndGiveNoList)
{
    fake.setFault(FakeProcessingService::Fault::ErrorReply);
    EXPECT_FALSE(PendingOrders::GetPendingOrders(QString()));
    EXPECT_EQ(prompter.said,
        QStringList({"info||Error: " + FakeProcessingService::kErrorCode + "-" + FakeProcessingService::kErrorText}));

    // Cleared so that the size check below counts messages from the second failure alone.
    prompter.said.clear();
    fake.setFault(FakeProcessingService::Fault::None);
    // This reply is well-formed but has a price without an order number, so the refusal comes from
    // reading the list and is shown under the exchange's title.
    fake.setReply("ListPOrders", "<TWKDoc><Orders><Order><TTLPrices>1</TTLPrices></Order></Orders></TWKDoc>");
    EXPECT_FALSE(PendingOrders::GetPendingOrders(QString()));
    ASSERT_EQ(prompter.said.size(), 1);
    EXPECT_TRUE(prompter.said[0].startsWith("info|GetPendingOrders()|Transmit File Error: 1003-"));
    EXPECT_EQ(status.disabled, 0);
}

} // namespace
