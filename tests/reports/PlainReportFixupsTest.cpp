#include "reports/PlainReportFixups.h"

#include "reports/ReportFieldsFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

FieldRow recipientRow(const QString& report, const QString& encrypted, const QString& tin, const QString& name1,
    const QString& name2 = {}, const QString& address = QStringLiteral("enc:1 Main St"))
{
    return FieldRow(report,
        {{"Encrypted", encrypted}, {"RecipientTaxID", tin}, {"RecipientName1", name1}, {"RecipientName2", name2},
            {"RecipientAddress1", address}});
}

TEST(PlainReportFixups, RecipientReportsDecipherEachFieldAndMaskByTheSwitch)
{
    const PrefixCipher cipher;
    struct Case
    {
        const char* report;
        bool mask;
        const FieldCipher* cipher;
        const char* encrypted;
        const char* tin;
        const char* expectTin;
        const char* expectName;
    };
    const Case cases[] = {
        {"Recipient", true, &cipher, "Y", "enc:123456789", "XXXXX6789", "Ann"},
        {"Recipient", false, &cipher, "Y", "enc:123456789", "123456789", "Ann"},
        // Masking follows the switch with encryption off too.
        {"Recipient", true, nullptr, "N", "123456789", "XXXXX6789", "enc:Ann"},
        {"recipient", true, &cipher, "Y", "enc:987654321", "XXXXX4321", "Ann"},
        // The area and totals reports print no cipher text either.
        {"RecipientByArea", true, &cipher, "Y", "enc:123456789", "XXXXX6789", "Ann"},
        {"1099MISC_Totals", false, &cipher, "Y", "enc:123456789", "123456789", "Ann"},
        // A blank TIN leaves the TIN alone; the names are deciphered all the same.
        {"Recipient", true, &cipher, "Y", "  ", "  ", "Ann"},
        // Enciphered text the session cannot read prints blank.
        {"Recipient", false, nullptr, "Y", "enc:123456789", "", ""},
        {"Recipient", false, &cipher, "Y", "garbled", "", "Ann"},
        // Reports without fix-ups print as stored.
        {"OrderDetail", true, &cipher, "Y", "enc:123456789", "enc:123456789", "enc:Ann"},
    };
    for (const Case& c : cases) {
        FieldRow row = recipientRow(
            QLatin1String(c.report), QLatin1String(c.encrypted), QLatin1String(c.tin), QStringLiteral("enc:Ann"));
        if (QLatin1String(c.encrypted) == QLatin1String("N"))
            row.SetFieldValue(row.FindField("RecipientAddress1"), "1 Main St");
        PlainReportFixups(c.mask, c.cipher).FormatReportSection(row);
        const std::string at = std::string(c.report) + " " + c.tin;
        EXPECT_EQ(row["RecipientTaxID"], QLatin1String(c.expectTin)) << at;
        EXPECT_EQ(row["RecipientName1"], QLatin1String(c.expectName)) << at;
        EXPECT_EQ(row["RecipientName2"], "") << at; // empty stays empty
    }
}

TEST(PlainReportFixups, LabelsDecipherNamesAndNothingElse)
{
    const PrefixCipher cipher;
    FieldRow row("RecipientLabels5161",
        {{"Encrypted", "Y"}, {"RecipientName1", "enc:Ann"}, {"RecipientName2", "enc:c/o Bo"},
            {"RecipientAddress1", "enc:1 Main St"}, {"RecipientCity", "Salem"}});
    PlainReportFixups(true, &cipher).FormatReportSection(row);
    EXPECT_EQ(row["RecipientName1"], "Ann");
    EXPECT_EQ(row["RecipientName2"], "c/o Bo");
    EXPECT_EQ(row["RecipientAddress1"], "1 Main St");
    EXPECT_EQ(row["RecipientCity"], "Salem");

    // A row stored in the clear is printed as it is, though the session enciphers.
    FieldRow plain("RECIPIENTLABELS5162", {{"Encrypted", "N"}, {"RecipientName1", "enc:looks like cipher"}});
    PlainReportFixups(false, &cipher).FormatReportSection(plain);
    EXPECT_EQ(plain["RecipientName1"], "enc:looks like cipher");
}

// A label without a second name line leaves no blank line: the street and the lines under it come
// up one, deciphered first.
TEST(PlainReportFixups, LabelsCloseUpAnEmptyName2)
{
    const PrefixCipher cipher;
    FieldRow row("RecipientLabels5161",
        {{"Encrypted", "Y"}, {"RecipientName1", "enc:Ann"}, {"RecipientName2", ""},
            {"RecipientAddress1", "enc:1 Main St"}, {"RecipientCity", "Salem"}, {"RecipientState", "OR"},
            {"RecipientZipCode", "97301"}, {"RecipientLine4", ""}, {"RecipientLine5", ""}, {"RecipientLine6", ""}});
    PlainReportFixups(false, &cipher).FormatReportSection(row);
    EXPECT_EQ(row["RecipientName1"], "Ann");
    EXPECT_EQ(row["RecipientName2"], "1 Main St");
    EXPECT_EQ(row["RecipientAddress1"], "Salem, OR 97301");
    EXPECT_EQ(row["RecipientLine4"], "");
}

TEST(PlainReportFixups, ReceiptShowsTheLastFourDigitsOfTheCard)
{
    FieldRow row("TWKReceipts", {{"CardNumber", "4111111111111111"}});
    PlainReportFixups(false, nullptr).FormatReportSection(row);
    EXPECT_EQ(row["CardNumber"], "XXXXXXXXXXXX1111");
}

} // namespace
