#include "validation/FormFieldRules.h"

#include <QHash>
#include <initializer_list>
#include <string_view>

namespace {

using H = FieldHandling;
using Keys = std::initializer_list<std::string_view>;

constexpr FieldRule kDatabaseText {H::DatabaseText};
constexpr FieldRule kDigits {H::Digits};
constexpr FieldRule kMoney {H::Money};
constexpr FieldRule kSignedMoney {H::SignedMoney};
constexpr FieldRule kDate {H::Date};
constexpr FieldRule kYear {H::Year};
constexpr FieldRule kIndicator {H::Indicator};
constexpr FieldRule kDecimal {H::Decimal};
constexpr FieldRule kStateCode {H::StateCode};
constexpr FieldRule kOneOrTwo {H::CodeList, "12"};

// Which recipient boxes a form's section names beyond AccountNum, TaxID and State: a 1042-S
// recipient may have a foreign postal code, and neither 1042-S nor 1098 turns ForeignCountry into
// an indicator.
enum class RecipientKeys
{
    Foreign1042S,
    NoForeignIndicator,
    Full
};

class Builder
{
public:
    explicit Builder(QHash<QString, FieldSection>& sections)
        : m_sections(sections)
    { }

    Builder& Form(const char* formId, RecipientKeys recipient)
    {
        m_current = &*m_sections.insert(QString::fromLatin1(formId), FieldSection());
        Rule(kDatabaseText, {"AccountNum"});
        Rule(kDigits, {"TaxID"});
        Rule(kStateCode, {"State"});
        if (recipient != RecipientKeys::Foreign1042S)
            Rule(kDigits, {"ZipCode"});
        if (recipient == RecipientKeys::Full)
            Rule(kIndicator, {"ForeignCountry"});
        return *this;
    }

    Builder& Rule(FieldRule rule, Keys keys)
    {
        for (std::string_view key : keys)
            m_current->Add(key, rule);
        return *this;
    }

private:
    QHash<QString, FieldSection>& m_sections;
    FieldSection* m_current = nullptr;
};

QHash<QString, FieldSection> BuildSections()
{
    QHash<QString, FieldSection> sections;
    Builder b(sections);
    const RecipientKeys full = RecipientKeys::Full;

    b.Form("1042S", RecipientKeys::Foreign1042S)
        .Rule(kDigits, {"PayersUSTIN"})
        .Rule({H::WholeDollar},
            {"GrossIncome", "WithholdAllow", "NetIncome", "AmountRepaid", "USFedTaxWith", "WithByOtherAgents",
                "TotalWithCredit", "StateIncomeTaxWith"})
        .Rule(kIndicator, {"ProRataBasis"})
        .Rule({H::TaxRate}, {"TaxRate"})
        .Rule({H::CodeList, "012"}, {"USFedTaxWithInd"})
        // The entry panel offers the five recipient TIN types 0 to 4.
        .Rule({H::CodeList, "01234"}, {"RecipUSTINType"})
        .Rule(kStateCode, {"PayersStateCode", "NQIFlowThroughPTPStateCode"});

    b.Form("1097BTC", full)
        .Rule(kOneOrTwo, {"IssuerIsInd"})
        .Rule(kSignedMoney,
            {"Total", "JanAmt", "FebAmt", "MarAmt", "AprilAmt", "MayAmt", "JuneAmt", "JulyAmt", "AugAmt", "SeptAmt",
                "OctAmt", "NovAmt", "DecAmt"});

    b.Form("1098", RecipientKeys::NoForeignIndicator)
        .Rule(kDatabaseText, {"Box4Info"})
        .Rule(kMoney, {"MortRecvFromPB", "PointsPaidOnPPR", "RefundOfOInt"});

    b.Form("1098C", full)
        .Rule(kMoney, {"GrossProcFromSale", "ValueOfGoodsOrServ"})
        .Rule(kIndicator,
            {"TransIndicator", "TransAftImpInd", "TransBelFMVInd", "IntangReligBenInd", "Deduct500orLessInd",
                "DoneeInd"})
        .Rule(kDate, {"DateOfContribution", "DateOfSale"})
        .Rule(kYear, {"VYear"});

    b.Form("1098E", full).Rule(kIndicator, {"OrigFeesCapIntInd"}).Rule(kMoney, {"StudentLoanIRBL"});

    b.Form("1098T", full)
        .Rule(kIndicator, {"HalfStudentInd", "GradStudentInd", "AcademicPerInd", "MethodOfRepPriorAmtInd"})
        .Rule(kMoney,
            {"PayRecQTRE", "AmtBillQTRE", "AdjMadeForPYear", "ScholOrGrants", "AdjScholOrGFPYear", "RemRefQTREIC"});

    b.Form("1099A", full)
        .Rule(kIndicator, {"PersonalLiabInd"})
        .Rule(kMoney, {"BalanceOfPO", "FairMarketVOfP"})
        .Rule(kDate, {"DateOfLAcqOrKnowAbnd"});

    b.Form("1099B", full)
        .Rule(kDecimal, {"QuantitySold"}) // fractional shares keep their point
        .Rule(kSignedMoney,
            {"StocksBondsEtc", "Bartering", "FedIncomeTaxWith", "ProfitOrLossCur", "UnProfitOrLossPrior",
                "UnProfitOrLossCur", "AggregrateProfitOrLoss", "StateIncTaxWith", "LocalIncTaxWith", "CostOrOtherBasis",
                "WashSaleLossDisallowed"})
        .Rule(
            kIndicator, {"SecondTINNotice", "RecipientInd", "LossNotAllowBox2aInd", "NonCoverSecInd", "BasisRepIrsInd"})
        .Rule(kOneOrTwo, {"GrossProcInd", "TypeOfGainInd"})
        .Rule(kDate, {"DateOfSaleOrExchange", "DateOfAquisition"})
        .Rule(kStateCode, {"State"});

    b.Form("1099C", full)
        .Rule(kIndicator, {"PersonalLiabInd"})
        .Rule(kMoney, {"AmtDebtCanc", "InterestIfIncAmt2", "FairMarketValue"})
        .Rule(kDate, {"DateCanceled"});

    b.Form("1099CAP", full)
        .Rule(kIndicator, {"ShareholderInd"})
        .Rule(kMoney, {"AggregateAmtReceived"})
        .Rule(kDate, {"DateOfSaleOrExch"});

    b.Form("1099DIV", full)
        .Rule(kIndicator, {"SecondTINNot"})
        .Rule(kMoney,
            {"TotalOrdDiv", "QualifiedDiv", "TotalCapGainDist", "UnreSec1250Gain", "Section1202Gain", "Coll28RateGain",
                "NonDivDist", "FedIncomeTaxWith", "InvestmentExpense", "ForeignTaxPaid", "CashLiqDist",
                "NonCashLiqDist", "StateIncTaxWith", "LocalIncTaxWith", "SpecPrivBIntDiv", "ExemptIntDiv"});

    b.Form("1099G", full)
        .Rule(kIndicator, {"TradeOrBizInd"})
        .Rule(kYear, {"TaxYearRefund"})
        .Rule(kMoney,
            {"UnempComp", "StateOrLocalITRCO", "FedIncomeTaxWith", "AltTradeAdjAss", "TaxableGrants",
                "AgriculturePayments", "StateIncTaxWith", "LocalIncTaxWith", "MarketGain"})
        .Rule(kStateCode, {"StateCode"});

    b.Form("1099H", full)
        .Rule(kMoney,
            {"GrossAmtHIAP", "AmtAdvPayJan", "AmtAdvPayFeb", "AmtAdvPayMar", "AmtAdvPayApr", "AmtAdvPayMay",
                "AmtAdvPayJune", "AmtAdvPayJuly", "AmtAdvPayAug", "AmtAdvPaySep", "AmtAdvPayOct", "AmtAdvPayNov",
                "AmtAdvPayDec"});

    b.Form("1099INT", full)
        .Rule(kIndicator, {"SecondTINNot"})
        .Rule(kMoney,
            {"IntIncNotAmtCode3", "EarlyWithPenalty", "IntOnUSSavBTO", "FedIncomeTaxWith", "InvExp", "ForeignTaxPaid",
                "TaxExemptInterest", "SpecPriActBondInt", "StateIncTaxWith", "LocalIncTaxWith"})
        .Rule({H::Alphanumeric}, {"CUSIPNumber"}) // a CUSIP such as 38259P508 holds letters
        .Rule(kStateCode, {"State"});

    b.Form("1099K", full)
        .Rule(kDigits, {"MerchCatCode"})
        .Rule(kMoney,
            {"GrossAmtOfMerchTPNetPay", "JanAmt", "FebAmt", "MarAmt", "AprAmt", "MayAmt", "JuneAmt", "JulAmt", "AugAmt",
                "SeptAmt", "OctAmt", "NovAmt", "DecAmt"})
        .Rule(kOneOrTwo, {"TransRepInd", "TypeOfFilerInd"});

    b.Form("1099LTC", full)
        .Rule(kDigits, {"SSNOfInsured", "ZipCodeOfInsured"})
        .Rule(kIndicator, {"QualContractInd"})
        .Rule(kOneOrTwo, {"StatusOfIllInd", "TypeOfPayInd"})
        .Rule(kDate, {"DateCertified"})
        .Rule(kMoney, {"GrossLongTCarBen", "AccelDeathBenPaid", "StateIncTaxWith", "LocalIncTaxWith"})
        .Rule(kStateCode, {"StateOfInsured"});

    b.Form("1099MISC", full)
        .Rule(kIndicator, {"SecondTINNot", "DirectSalesInd"})
        .Rule(kMoney,
            {"Rents", "Royalties", "OtherIncome", "FedIncomeTaxWith", "FishingBoatProc", "MedicalAndHealthCP",
                "NonemployeeComp", "SubPayInLieuDOI", "CropsInsProc", "ExcessGoldParaPay", "GrossProcPaidAtt",
                "Section409ADef", "Section409AInc", "StateIncTaxWith", "LocalIncTaxWith", "StateIncome",
                "LocalIncome"});

    b.Form("1099OID", full)
        .Rule(kIndicator, {"SecondTINNot"})
        .Rule(kMoney,
            {"OriginalIssueDiscCur", "OtherPerInt", "EarlyWithPen", "FedIncomeTaxWith", "OrigIssueDiscOnUST",
                "InvestmentExpense", "StateIncTaxWith", "LocalIncTaxWith"})
        .Rule(kStateCode, {"State"});

    b.Form("1099PATR", full)
        .Rule(kIndicator, {"SecondTINNot"})
        .Rule(kMoney,
            {"PatronageDiv", "NonPatronageDiv", "PerUnitRetAlloc", "FedIncomeTaxWith", "RedNonNotRetAlloc",
                "DecQualProActInc", "InvestmentCredit", "WorkOppCredit", "PatAltMinTaxAdj", "PassThroughCredDed",
                "StateIncTaxWith", "LocalIncTaxWith"});

    b.Form("1099Q", full)
        .Rule(kIndicator, {"TtoTTransInd", "DesigBenefic"})
        .Rule({H::CodeList, "123"}, {"TypeOfTuitionPayment"})
        .Rule(kSignedMoney, {"GrossDistribution", "Earnings", "Basis"});

    b.Form("1099R", full)
        .Rule(kIndicator, {"IRSSEPSIMPInd", "TaxAmtNotDetInd", "TotalDistribInd"})
        .Rule(kMoney,
            {"GrossDistribution", "TaxableAmount", "CapitalGain", "FedIncomeTaxWith", "EmpContInsPrem",
                "NetUnrelAppEmpSec", "Other", "TotalEmpCont", "TradIRASEPSIMPLE", "StateIncTaxWith", "LocalIncTaxWith",
                "StateDistrib", "LocalDistrib", "AmountAllocToIRRW5Year"})
        .Rule(kYear, {"DateDesigRothContrib"})
        .Rule(kDecimal, {"PercentTotalDistrib", "OtherPerc"}); // 12.5% stays 12.5

    b.Form("1099S", full)
        .Rule(kIndicator, {"PropServInd"})
        .Rule(kMoney, {"GrossProceeds", "BuyerPartRelTaxes", "StateIncTaxWith", "LocalIncTaxWith"})
        .Rule(kDate, {"DateOfClosing"});

    b.Form("1099SA", full)
        .Rule(kIndicator, {"HSAInd", "ArcherMSAInd", "MediAdvMSAInd"})
        .Rule(
            kMoney, {"GrossDistribution", "EarningsOnExcCont", "FairMktVOADOD", "StateIncTaxWith", "LocalIncTaxWith"});

    b.Form("5498", full)
        .Rule(kIndicator, {"IRAInd", "SEPInd", "SIMPLEInd", "RothIRAInd"})
        .Rule(kMoney,
            {"IRAContrib", "RolloverContrib", "RothConvAmt", "RecharContrib", "FairMarkVOA", "LifeInsCostAmt1",
                "SEPContrib", "SIMPLEContrib", "RothIRAContrib", "RMDAmount", "PostPonContrib", "Repay",
                "OtherContrib"})
        .Rule(kDate, {"RMDDate"})
        .Rule(kYear, {"PostPonYear"});

    b.Form("5498ESA", full).Rule(kMoney, {"CoverESAContrib", "RolloverContrib"});

    b.Form("5498SA", full)
        .Rule(kIndicator, {"MedicAdvMSAInd", "HSAInd", "ArcherMSAInd"})
        .Rule(kMoney,
            {"EmpSelfMSACCurFuCur", "TotalCur", "TotalHSAMSAContribForCur", "RolloverContrib", "FairMktVHSAMSA"});

    b.Form("W2G", full)
        .Rule(kMoney, {"GrossWinnings", "FedIncomeTaxWith", "WinningsFIW", "StateIncTaxWith", "LocalIncTaxWith"})
        .Rule(kDate, {"DateWon"});

    b.Form("3921", full)
        .Rule(kDecimal, {"NumSharesTran"})
        .Rule(kMoney, {"ExPricePerShare", "FMVOfShareOnExDate"})
        .Rule(kDate, {"DateGrantOption", "DateOptionExercised"});

    b.Form("3922", full)
        .Rule(kDecimal, {"NumSharesTrans"})
        .Rule(kMoney, {"FMVPShareOnGrantDate", "FMVOfShareOnExDate", "ExPricePerShare", "ExPricePerShareDet"})
        .Rule(kDate, {"DateOptGrantToTrans", "DateOptionExByTrans", "DateLegalTitleTransByTrans"});

    return sections;
}

const QHash<QString, FieldSection>& Sections()
{
    static const QHash<QString, FieldSection> sections = BuildSections();
    return sections;
}

} // namespace

namespace FormFieldRules {

const FieldSection* Section(const QString& formId)
{
    const auto it = Sections().constFind(formId);
    return it == Sections().cend() ? nullptr : &*it;
}

QStringList FormIds()
{
    return Sections().keys();
}

} // namespace FormFieldRules
