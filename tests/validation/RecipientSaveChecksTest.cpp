#include "validation/RecipientSaveChecks.h"

#include "data/cRecipient.h"
#include "validation/cValidator.h"

#include <gtest/gtest.h>

namespace {

cRecipient Domestic()
{
    cRecipient r;
    r.TaxID = "123456789";
    r.Name1 = "Ada";
    r.Address1 = "1 Elm";
    r.City = "Salem";
    r.State = "or";
    r.ZipCode = "97301";
    r.ForeignCountry = "N";
    return r;
}

TEST(RecipientSaveChecks, RecipientLinesByFormAndAddress)
{
    EXPECT_EQ(RecipientSaveChecks::RecipientLines(Domestic(), "1099MISC"), "");
    cRecipient empty;
    EXPECT_EQ(RecipientSaveChecks::RecipientLines(empty, "1099MISC"),
        "-You must specify a Recipient TaxID.\n-TaxID must be 9 digits long.\n-You must specify a Recipient Name.\n"
        "-You must specify a Recipient Address.\n-You must specify a Recipient City.\n"
        "-You must specify a Recipient State.\n-You must specify a Valid State Abbreviation code.\n"
        "-You must specify a Recipient ZipCode.\n-Zip Codes must be 5 or 9 digits in length.\n");
    // 1042-S: no TIN needed, a short one refused; no state or ZIP either way. Foreign: no state or ZIP.
    cRecipient foreign = Domestic();
    foreign.State.clear();
    foreign.ZipCode.clear();
    foreign.ForeignCountry = "Y";
    EXPECT_EQ(RecipientSaveChecks::RecipientLines(foreign, "1099MISC"), "");
    foreign.ForeignCountry = "N";
    foreign.TaxID.clear();
    EXPECT_EQ(RecipientSaveChecks::RecipientLines(foreign, "1042S"), "");
    foreign.TaxID = "12345678";
    EXPECT_EQ(RecipientSaveChecks::RecipientLines(foreign, "1042S"), "-TaxID must be 9 digits long.\n");
}

TEST(RecipientSaveChecks, FormLines)
{
    std::optional<cIRSForm> k = cIRSForm::Create(u"1099K");
    k->SetField(u"GrossAmtOfMerchTPNetPay", "0.30");
    k->SetField(u"JanAmt", "0.10");
    k->SetField(u"FebAmt", "0.20");
    // 0.1 + 0.2 is not 0.3 in binary fractions; in cents it is.
    EXPECT_EQ(RecipientSaveChecks::FormLines(*k, "1099K"), "");
    k->SetField(u"FebAmt", "0.21");
    EXPECT_EQ(RecipientSaveChecks::FormLines(*k, "1099K"),
        "-Gross amount of payments must equal the sum of all individual payment fields. \n");

    std::optional<cIRSForm> ira = cIRSForm::Create(u"5498");
    ira->SetField(u"FairMarkVOA", "100.00");
    EXPECT_TRUE(RecipientSaveChecks::FormLines(*ira, "5498").startsWith("-Rollover Contributions"));
    ira->SetField(u"SEPInd", "Y");
    EXPECT_EQ(RecipientSaveChecks::FormLines(*ira, "5498"), "");

    std::optional<cIRSForm> r = cIRSForm::Create(u"1099R");
    r->SetField(u"DistribCode", "Z");
    EXPECT_EQ(RecipientSaveChecks::FormLines(*r, "1099R"), "-Invalid 1099R Distribution Code\n");
    std::optional<cIRSForm> s = cIRSForm::Create(u"1042S");
    s->SetField(u"IncomeCode", "99");
    EXPECT_TRUE(
        RecipientSaveChecks::FormLines(*s, "1042S").startsWith("-Invalid 1042-S Income Code \nValid codes are:"));
}

// What the FIRE file could not carry as meant is refused at the save, each box named with its value.
TEST(RecipientSaveChecks, FractionsNegativesAndCodesTheFileCannotCarry)
{
    std::optional<cIRSForm> btc = cIRSForm::Create(u"1097BTC");
    btc->SetField(u"Total", "10.00");
    btc->SetField(u"Code", "C");
    btc->SetField(u"BondType", "101");
    EXPECT_EQ(RecipientSaveChecks::FormLines(*btc, "1097BTC"), "");
    btc->SetField(u"JanAmt", "-5.00");
    btc->SetField(u"Code", "X");
    btc->SetField(u"BondType", "102");
    EXPECT_EQ(RecipientSaveChecks::FormLines(*btc, "1097BTC").toStdString(),
        "-Invalid Box 2a (Code): X. Valid codes are: A (account number), C (CUSIP number), O (other identifier).\n"
        "-Invalid Box 3 (BondType): 102. Valid codes are: 101 (clean renewable energy bond), 199 (other).\n"
        "-Box 5a (JanAmt) cannot be less than 0 (-5.00).\n");

    std::optional<cIRSForm> iso = cIRSForm::Create(u"3921");
    iso->SetField(u"NumSharesTran", "10.5");
    EXPECT_EQ(RecipientSaveChecks::FormLines(*iso, "3921"),
        "-Box 5 (NumSharesTran) must be a whole number of shares, not 10.5.\n");
    iso->SetField(u"NumSharesTran", "10.0");
    EXPECT_EQ(RecipientSaveChecks::FormLines(*iso, "3921"), "");

    // A tax rate whose four digits would be another rate is named, never saved as that rate.
    std::optional<cIRSForm> foreign = cIRSForm::Create(u"1042S");
    for (const auto& [key, code] : {std::pair {u"IncomeCode", "17"}, {u"ExemptionCode", "04"}, {u"RecipCode", "22"}})
        foreign->SetField(key, code);
    for (const char* rate : {"0450", "4.5", "12.25", "100"}) {
        foreign->SetField(u"TaxRate", rate);
        EXPECT_EQ(RecipientSaveChecks::FormLines(*foreign, "1042S"), "") << rate;
    }
    foreign->SetField(u"TaxRate", "4.125");
    EXPECT_EQ(RecipientSaveChecks::FormLines(*foreign, "1042S").toStdString(),
        "-Box 5 (TaxRate): \"4.125\" is not a tax rate. Please type a percentage such as 30, 4.5 or 12.25, with at "
        "most two digits before a point and one or two after it.\n");

    // An amount with a second point is named, never saved as the amount before it.
    std::optional<cIRSForm> misc = cIRSForm::Create(u"1099MISC");
    misc->SetField(u"Rents", "1.234.56");
    EXPECT_EQ(RecipientSaveChecks::FormLines(*misc, "1099MISC").toStdString(),
        "-Box 1 (Rents): \"1.234.56\" is not an amount. Please type an amount such as 1234.56 or 1,234.56, with one "
        "point at most.\n");

    // A loss stays a loss where the form takes one.
    std::optional<cIRSForm> b = cIRSForm::Create(u"1099B");
    b->SetField(u"ProfitOrLossCur", "-5.00");
    EXPECT_EQ(RecipientSaveChecks::FormLines(*b, "1099B"), "");
}

// The save, the validation and the FIRE file read one TIN: the save counts it without its dashes,
// the validation names a dash as ever, and a TIN short of nine digits is refused by both.
TEST(RecipientSaveChecks, TaxIDCountedWithoutItsDashes)
{
    const QString saveNine = QStringLiteral("-TaxID must be 9 digits long.\n");
    const QString checkNine = QStringLiteral("//TaxID must be 9 digits long!");
    struct Case
    {
        const char* form;
        const char* tin;
        QString saveSays;
        QString validationSays;
    } cases[] = {
        {"1099MISC", "412345671", {}, {}},
        {"1099MISC", "412-34-5671", {}, checkNine},
        {"1099MISC", "41-2345671", {}, checkNine},
        {"1099MISC", "41234567", saveNine, checkNine},
        {"1099MISC", "412-34-567", saveNine, checkNine},
        {"1099MISC", "4123456789", saveNine, checkNine},
        {"1099MISC", "41234567A", saveNine, checkNine},
        {"1042S", "412-34-5671", {}, checkNine},
        {"1042S", "41-234567", saveNine, checkNine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.tin);
        cRecipient r = Domestic();
        r.FormID = QString::fromLatin1(c.form);
        r.TaxID = QString::fromLatin1(c.tin);
        EXPECT_EQ(RecipientSaveChecks::RecipientLines(r, r.FormID), c.saveSays);
        EXPECT_EQ(cValidator::oValidator().ValidateRecip(r), c.validationSays);
    }
}

} // namespace
