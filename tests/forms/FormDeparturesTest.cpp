#include "forms/FormFieldNames.h"
#include "forms/cIRSFormOf.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The element names of an XML text, in order.
QStringList elements(const QString& xml)
{
    QStringList names;
    static const QRegularExpression open(QStringLiteral("^<(\\w+)>"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& m : open.globalMatch(xml))
        names << m.captured(1);
    return names;
}

QString element(const QString& xml, const FieldRef& field)
{
    const QString key = field.keyText();
    const qsizetype begin = xml.indexOf(u'<' + key + u'>');
    if (begin < 0)
        return QStringLiteral("<none>");
    const qsizetype from = begin + key.size() + 2;
    return xml.mid(from, xml.indexOf(QStringLiteral("</") + key, from) - from);
}

struct IraCase
{
    const char* mark;
    const char* trad;
    const char* expected;
};

// The traditional IRA/SEP/SIMPLE element reports the gross distribution only for a mark of
// exactly "Y", and leaves the field itself as it was in that case.
TEST(Form1099R, IraElementCarriesTheGrossDistributionWhenMarked)
{
    for (const IraCase& c :
        {IraCase {"Y", "0.00", "2500.00"}, IraCase {"N", "300.00", "300.00"}, IraCase {"", "300.00", "300.00"},
            IraCase {"y", "300.00", "300.00"}, IraCase {"Y ", "300.00", "300.00"}, IraCase {"N", "", ""}}) {
        cIRSF1099R record;
        record.SetField(f1099R::GrossDistribution, QStringLiteral("2500.00"));
        record.SetField(f1099R::IRSSEPSIMPInd, QString::fromLatin1(c.mark));
        record.SetField(f1099R::TradIRASEPSIMPLE, QString::fromLatin1(c.trad));
        const std::optional<QString> xml = record.GetXML();
        ASSERT_TRUE(xml);
        EXPECT_EQ(element(*xml, f1099R::TradIRASEPSIMPLE), QString::fromLatin1(c.expected)) << '"' << c.mark << '"';
        EXPECT_EQ(record.Field(f1099R::TradIRASEPSIMPLE), QString::fromLatin1(c.trad));
        EXPECT_EQ(element(*xml, f1099R::GrossDistribution), u"2500.00");
    }
}

// Percentages stay whole ("100" is a percentage, not "10"), losing only their blanks.
TEST(Form1099R, TrimmingKeepsPercentagesWhole)
{
    cIRSF1099R record;
    record.SetField(f1099R::PercentTotalDistrib, QStringLiteral(" 100 "));
    record.SetField(f1099R::OtherPerc, QStringLiteral("100"));
    record.SetField(f1099R::DistribCode, QStringLiteral("7GX"));
    record.SetField(f1099R::IRSSEPSIMPInd, QStringLiteral("Y "));
    record.TrimFields();
    EXPECT_EQ(record.Field(f1099R::PercentTotalDistrib), u"100");
    EXPECT_EQ(record.Field(f1099R::OtherPerc), u"100");
    EXPECT_EQ(record.Field(f1099R::DistribCode), u"7G");
    EXPECT_EQ(record.Field(f1099R::IRSSEPSIMPInd), u"Y");
}

TEST(Form1042S, TrimmingKeepsTheForeignTaxNumberWhole)
{
    cIRSF1042S record;
    const QString number = QStringLiteral("AB-1234567890-1234567890");
    record.SetField(f1042S::RecipForeignTaxID, QStringLiteral("  ") + number + QStringLiteral("  "));
    record.SetField(f1042S::PayersName, QString(45, u'n'));
    record.TrimFields();
    EXPECT_EQ(record.Field(f1042S::RecipForeignTaxID), number);
    EXPECT_EQ(record.Field(f1042S::PayersName), QString(40, u'n'));
}

// 1099-G's state and local withholding are amounts for the amount routines but travel to the XML
// document as held.
TEST(Form1099G, StateAndLocalWithholdingAreWrittenAsHeld)
{
    cIRSF1099G record;
    record.SetField(f1099G::UnempComp, QStringLiteral("1,234.56"));
    record.SetField(f1099G::StateIncTaxWith, QStringLiteral("1,234.56"));
    const std::optional<QString> xml = record.GetXML();
    ASSERT_TRUE(xml);
    EXPECT_EQ(element(*xml, f1099G::UnempComp), u"1234.56");
    EXPECT_EQ(element(*xml, f1099G::StateIncTaxWith), u"1,234.56");
    EXPECT_EQ(record.Field(f1099G::StateIncTaxWith), u"1,234.56");
    EXPECT_EQ(element(*xml, f1099G::LocalIncTaxWith), QString());

    record.BlankToZero();
    EXPECT_EQ(record.Field(f1099G::LocalIncTaxWith), u"0.00");
    record.FormatMoney();
    EXPECT_EQ(record.Field(f1099G::StateIncTaxWith), u"1234.56");
}

struct OrderCase
{
    cIRSForm record;
    QStringList xmlTail; // the last body elements, in XML order
    QStringList insertOrder; // two columns in Insert order
};

TEST(FormXmlOrder, FormsWithTheirOwnElementOrder)
{
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    const OrderCase cases[] = {
        {cIRSF1099INT(), {s("CUSIPNumber"), s("State"), s("StateIDNo")}, {s("StateIDNo"), s("State")}},
        {cIRSF1099OID(), {s("CombFedStateCode"), s("State"), s("StateIDNo")}, {s("StateIDNo"), s("State")}},
        {cIRSF1099G(), {s("MarketGain"), s("StateCode"), s("StateIDNo")}, {s("StateIDNo"), s("StateCode")}},
        {cIRSF1099K(), {s("DecAmt"), s("MerchCatCode"), s("NumPurchTrans")}, {s("PSENameAndTelNumber"), s("DecAmt")}},
    };
    for (OrderCase c : cases) {
        for (const QString& key : c.record.FieldKeys())
            c.record.SetField(key, c.record.Form().field(key.toStdString())->amount ? s("1.00") : s("x"));
        const std::optional<QString> xml = c.record.GetXML();
        ASSERT_TRUE(xml);
        const QStringList names = elements(*xml);
        EXPECT_EQ(names.mid(names.size() - 2 - c.xmlTail.size(), c.xmlTail.size()), c.xmlTail)
            << c.record.Form().formId;
        const QString insert = c.record.Insert().sql;
        EXPECT_LT(insert.indexOf(u'"' + c.insertOrder.at(0) + u'"'), insert.indexOf(u'"' + c.insertOrder.at(1) + u'"'))
            << c.record.Form().formId;
    }
    const QStringList k = elements(*cIRSF1099K().GetXML());
    EXPECT_EQ(k.mid(4, 4),
        (QStringList {s("TypeOfFilerInd"), s("TransRepInd"), s("PSENameAndTelNumber"), s("GrossAmtOfMerchTPNetPay")}));
}

// Fields left out of the XML document are still stored, compared and copied.
TEST(FormXmlOrder, OmittedFieldsStayInTheRowButNotInTheDocument)
{
    cIRSF1099B broker;
    broker.SetField(f1099B::CorpName, QStringLiteral("Acme"));
    broker.SetField(f1099B::NumberOfSharesExch, QStringLiteral("10"));
    broker.SetField(f1099B::Description, QStringLiteral("Shares"));
    const QStringList names = elements(*broker.GetXML());
    EXPECT_FALSE(names.contains(u"CorpName"));
    EXPECT_FALSE(names.contains(u"NumberOfSharesExch"));
    EXPECT_EQ(names.at(names.indexOf(u"Description") + 1), u"StateIncTaxWith");
    EXPECT_EQ(names.at(names.indexOf(u"LocalIncTaxWith") + 1), u"DateOfAquisition");
    EXPECT_TRUE(broker.Insert().sql.contains(u"\"CorpName\""));
    EXPECT_EQ(broker.Clone().Field(f1099B::NumberOfSharesExch), u"10");

    cIRSF5498 ira;
    ira.SetField(f5498::OtherContrib, QStringLiteral("1,5"));
    ira.SetField(f5498::OtherContribCode, QStringLiteral("X"));
    const QStringList iraNames = elements(*ira.GetXML());
    EXPECT_EQ(iraNames.at(iraNames.size() - 3), u"RepayCode");
    EXPECT_EQ(ira.Field(f5498::OtherContrib), u"1,5") << "an amount left out is not normalised either";
    cIRSForm changed = ira.Clone();
    changed.SetField(f5498::OtherContribCode, QStringLiteral("Y"));
    EXPECT_TRUE(ira.Update(changed).sql.contains(u"\"OtherContribCode\" = ?"));
}

TEST(Form1098C, DatesTravelAsText)
{
    cIRSF1098C record;
    record.SetField(f1098C::DateOfSale, QStringLiteral("1/5/2012"));
    const std::optional<QString> xml = record.GetXML();
    ASSERT_TRUE(xml);
    EXPECT_EQ(element(*xml, f1098C::DateOfSale), u"1/5/2012");
    EXPECT_EQ(element(*xml, f1098C::DateOfContribution), QString());
    EXPECT_EQ(record.Field(f1098C::DateOfSale), u"1/5/2012");
}

TEST(FormImportList, OffersOnlyLabelledFieldsInTheFormsOrder)
{
    const QStringList w2g = cIRSFW2G().GetImportFieldNames().split(QStringLiteral("//"));
    EXPECT_EQ(w2g.size(), 13);
    EXPECT_FALSE(cIRSFW2G().GetImportFieldNames().contains(u"LocalIncTaxWith"));
    EXPECT_EQ(cIRSF1098E().GetImportFieldNames(), u"StudentLoanIRBL|Box 1//OrigFeesCapIntInd|Box 2");
    EXPECT_EQ(cIRSF1099H().GetImportFieldNames().split(QStringLiteral("//")).at(1), u"NoMonthsElig|Box 2");
    const QStringList patr = cIRSF1099PATR().GetImportFieldNames().split(QStringLiteral("//"));
    EXPECT_EQ(patr.size(), 11);
    EXPECT_EQ(patr.last(), u"SecondTINNot|Second TIN Notice");
}

} // namespace
