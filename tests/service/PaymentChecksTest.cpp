/*
 * Checks how a card payment is judged and how amounts and quotes are read and shown.
 * PaymentChecks::Check takes the boxes, the contact and a date and returns one text with a line
 * per problem, or an empty text when it finds none. Most cases start from a payment that passes,
 * change one box and compare the resulting lines. The date is passed in and fixed, so the expiry
 * results do not depend on the day of the run.
 */
#include "service/PaymentChecks.h"

#include "data/cRegistration.h"
#include "service/PriceQuote.h"

#include <gtest/gtest.h>

namespace {

cRegistration Contact()
{
    cRegistration r;
    r.FirstName = QStringLiteral("Ann");
    r.LastName = QStringLiteral("Lee");
    r.EmailAddr = QStringLiteral("ann@example.com");
    return r;
}

// Gives no line at all on kToday, so a line seen in a test comes from the box that test changed.
// The expiry 1214 is month 12 of year 14, two years after kToday.
PaymentEntry Complete()
{
    PaymentEntry e;
    e.cardType = QStringLiteral("Visa");
    e.boxes = {{"ContactFirstName", "Ann"}, {"ContactLastName", "Lee"}, {"ContactAddress1", "1 Main St"},
        {"ContactCity", "Salem"}, {"ContactState", "OR"}, {"ContactZipCode", "97301"},
        {"CardNumber", "4111111111111111"}, {"CardExp", "1214"}, {"TTLPrice", "25"}, {"CardZip", "97301"},
        {"CardCVV", "123"}};
    return e;
}

const QDate kToday(2012, 12, 15);

// Also checks that a message with content closes its last line with a line break, because
// SkipEmptyParts would hide a missing one.
QStringList Lines(const QString& message)
{
    EXPECT_TRUE(message.isEmpty() || message.endsWith(QLatin1String("\r\n")));
    return message.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

TEST(PaymentChecks, EmptyBoxesGiveEveryLineInOrder)
{
    PaymentEntry empty;
    empty.cardType = QStringLiteral("Visa");
    // One empty box can give several lines: the amount is both required and not above 0, and the
    // expiry is required and wrong in month and year. An empty card number gives only the required
    // line, not the invalid one. The contact passed in is complete, so its line is absent.
    EXPECT_EQ(Lines(PaymentChecks::Check(empty, Contact(), kToday)),
        (QStringList {"-First Name Is Required", "-Last Name Is Required", "-Address Is Required", "-State Is Required",
            "-ZipCode Is Required", "-Card Number Is Required", "-Card Expiriation Date Is Required",
            "-Card ZipCode Is Required", "-Amount Is Required", "-Amount must be greater than 0.",
            "-CardCVV Is missing or invalid", "-Credit Card Exp Month is Invalid",
            "-Credit Card Exp Year is Invalid"}));
}

TEST(PaymentChecks, ACompletePaymentPassesAndAMissingContactIsTheOnlyLine)
{
    EXPECT_EQ(PaymentChecks::Check(Complete(), Contact(), kToday), QString());
    // Blanks count as content; the city is not required.
    PaymentEntry blanks = Complete();
    blanks.boxes["ContactFirstName"] = QStringLiteral(" ");
    blanks.boxes.remove(QStringLiteral("ContactCity"));
    EXPECT_EQ(PaymentChecks::Check(blanks, Contact(), kToday), QString());

    cRegistration noMail = Contact();
    noMail.EmailAddr.clear();
    EXPECT_EQ(
        Lines(PaymentChecks::Check(Complete(), noMail, kToday)), QStringList {PaymentChecks::ContactDetailsLine()});
    EXPECT_FALSE(PaymentChecks::ContactComplete(noMail));
}

TEST(PaymentChecks, CardRules)
{
    struct Case
    {
        const char* key;
        const char* value;
        QStringList lines;
    };
    // Expiry is MMYY, judged against December 2012. A month before 12 is refused unless the year
    // is later, so 1112 gives the month line and 0113 passes. The year line looks at the year
    // alone: 1211 gives just that one, 0111 gives both. For the number, 4111111111111111 has a
    // Luhn sum of 30; ending it in 2 makes 31, which is no multiple of 10, and it is refused. A
    // CVV of two digits is too short, while five still pass.
    const Case cases[] = {
        // A card is good through its expiry month.
        {"CardExp", "1212", {}},
        {"CardExp", "1112", {"-Credit Card Exp Month is Invalid"}},
        {"CardExp", "1211", {"-Credit Card Exp Year is Invalid"}},
        {"CardExp", "0111", {"-Credit Card Exp Month is Invalid", "-Credit Card Exp Year is Invalid"}},
        {"CardExp", "0113", {}},
        {"CardCVV", "12", {"-CardCVV Is missing or invalid"}},
        {"CardCVV", "123", {}},
        {"CardCVV", "1234", {}},
        {"CardCVV", "12345", {}},
        {"CardNumber", "4111111111111112", {"-Credit Card Number is Invalid"}},
        {"CardNumber", "378282246310005", {}},
        // A number a caller preset with other characters is refused, not sent.
        {"CardNumber", "4111-1111-1111-1111", {"-Credit Card Number is Invalid"}},
        {"TTLPrice", "0.00", {"-Amount must be greater than 0."}},
        {"TTLPrice", "abc", {"-Amount must be greater than 0."}},
        {"TTLPrice", "0.01", {}},
    };
    for (const Case& c : cases) {
        PaymentEntry e = Complete();
        e.boxes[QLatin1String(c.key)] = QLatin1String(c.value);
        EXPECT_EQ(Lines(PaymentChecks::Check(e, Contact(), kToday)), c.lines) << c.key << " " << c.value;
    }
}

// An amount set by code (a preset from an order or a quote) is read as the box reads it when
// left: the check, the confirmation and the charge read one amount, or the check names the text.
TEST(PaymentChecks, AmountsAreReadAsTheBoxReadsThemOrNamed)
{
    struct Case
    {
        const char* in;
        const char* money; // AmountText
        const char* currency; // CurrencyText
        const char* line; // the check's line of the amount; "" for none
    };
    // Commas must part the digits in threes, so 1,250.00 is read and 1,25 is not. A text that
    // cannot be read, such as 12O0 with its letter O, comes back unchanged from both functions, so
    // the confirmation shows what was typed and not another sum. Blanks and x read as zero
    // instead. A third decimal is rounded: 1234.567 gives 1234.57.
    const Case cases[] = {
        {"25", "25.00", "$25.00", ""},
        {"12.5", "12.50", "$12.50", ""},
        {"1234.567", "1234.57", "$1,234.57", ""},
        {"1,250.00", "1250.00", "$1,250.00", ""},
        {" $1,250.5 ", "1250.50", "$1,250.50", ""},
        {"12,345,678.90", "12345678.90", "$12,345,678.90", ""},
        {"  ", "0.00", "$0.00", "-Amount must be greater than 0."}, // blanks count as content: no "Is Required"
        {"x", "0.00", "$0.00", "-Amount must be greater than 0."},
        {"1.234,56", "1.234,56", "1.234,56", "-Amount \"1.234,56\" is not an amount such as 1,250.00."},
        {"1,25", "1,25", "1,25", "-Amount \"1,25\" is not an amount such as 1,250.00."},
        {"12O0", "12O0", "12O0", "-Amount \"12O0\" is not an amount such as 1,250.00."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(PaymentChecks::AmountText(QLatin1String(c.in)), QLatin1String(c.money));
        EXPECT_EQ(PaymentChecks::CurrencyText(QLatin1String(c.in)), QLatin1String(c.currency));
        PaymentEntry e = Complete();
        e.boxes[QStringLiteral("TTLPrice")] = QLatin1String(c.in);
        const QStringList lines = Lines(PaymentChecks::Check(e, Contact(), kToday)).filter(QStringLiteral("-Amount "));
        // *c.line is the first character, which is zero for an empty text, so "" stands for no
        // amount line at all.
        EXPECT_EQ(lines, *c.line ? QStringList {QLatin1String(c.line)} : QStringList())
            << lines.join(u'|').toStdString();
    }
}

TEST(PriceQuote, RequestCountAndPrice)
{
    EXPECT_FALSE(PriceQuote::HasCount(QString()));
    EXPECT_FALSE(PriceQuote::HasCount(QStringLiteral("0")));
    EXPECT_FALSE(PriceQuote::HasCount(QStringLiteral("boxes")));
    // A number other than zero counts as a count, even a negative one.
    EXPECT_TRUE(PriceQuote::HasCount(QStringLiteral("-2")));

    // The number at the start of the text is sent and the rest dropped, so "3 boxes" goes out as
    // 3. The flags become Y or N in the order PrintMail, BulkTIN, SecureFileDeliv.
    EXPECT_EQ(PriceQuote::RequestBody(QStringLiteral("3 boxes"), true, false, true),
        "<Order><NumRecipients>3</NumRecipients><PrintMail>Y</PrintMail><BulkTIN>N</BulkTIN>"
        "<SecureFileDeliv>Y</SecureFileDeliv></Order>");
    EXPECT_TRUE(PriceQuote::RequestBody(QStringLiteral("2.5"), false, false, false).contains("<NumRecipients>2.5<"));
    EXPECT_TRUE(PriceQuote::RequestBody(QStringLiteral("-2"), false, false, false).contains("<NumRecipients>-2<"));

    // A price of zero is a real quote and differs from nullopt, which stands for a text that is no
    // amount. Unlike the count, a price followed by words is refused whole.
    EXPECT_EQ(PriceQuote::QuotedPrice(QStringLiteral("0.00")), QStringLiteral("$0.00"));
    EXPECT_EQ(PriceQuote::QuotedPrice(QStringLiteral(" 1250.5 ")), QStringLiteral("$1,250.50"));
    EXPECT_EQ(PriceQuote::QuotedPrice(QStringLiteral("12 dollars")), std::nullopt);
    EXPECT_EQ(PriceQuote::QuotedPrice(QStringLiteral("../../etc")), std::nullopt);
}
