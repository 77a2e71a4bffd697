// Every field of the 28 forms the FIRE file carries is either written at a named position of the
// payee record, through the real writer, or listed with the reason the file does not carry it. A
// field in neither list, or in both, fails.

#include "FireTestRow.h"
#include "fire/FirePayeeLayouts.h"
#include "fire/FireRecordWriter.h"
#include "forms/FormCatalogue.h"

#include <gtest/gtest.h>

namespace {

using FormCatalogue::toQString;

// Each form's fields with the first position of the payee record's unit that writes them; the
// 1098-C vehicle's make, model and year share the unit at 549.
const QList<std::pair<QString, QString>> kWrittenAt {
    {"1097BTC",
        "IssuerIsInd@547 Total@55 Code@556 UniqueID@560 BondType@599 JanAmt@67 FebAmt@79 MarAmt@91 "
        "AprilAmt@103 MayAmt@115 JuneAmt@127 JulyAmt@139 AugAmt@151 SeptAmt@163 OctAmt@175 NovAmt@187 "
        "DecAmt@199"},
    {"1098", "MortRecvFromPB@55 PointsPaidOnPPR@67 RefundOfOInt@79 MortInsPrem@91"},
    {"1098C",
        "GrossProcFromSale@91 ValueOfGoodsOrServ@115 TransIndicator@546 TransAftImpInd@547 TransBelFMVInd@548 "
        "VYear@549 Make@549 Model@549 VehicleOrOthID@588 VehicleDescrip@613 DateOfContribution@652 "
        "DoneeInd@660 IntangReligBenInd@661 Deduct500orLessInd@662 DateOfSale@723 GoodsAndServices@731"},
    {"1098E", "StudentLoanIRBL@55 OrigFeesCapIntInd@547"},
    {"1098T",
        "PayRecQTRE@55 AmtBillQTRE@67 AdjMadeForPYear@79 ScholOrGrants@91 AdjScholOrGFPYear@103 "
        "RemRefQTREIC@127 HalfStudentInd@547 GradStudentInd@548 AcademicPerInd@549 MethodOfRepPriorAmtInd@550"},
    {"1099A",
        "BalanceOfPO@67 FairMarketVOfP@91 PersonalLiabInd@547 DateOfLAcqOrKnowAbnd@548 "
        "DescriptionOfProperty@556"},
    {"1099B",
        "StocksBondsEtc@67 Bartering@79 FedIncomeTaxWith@91 ProfitOrLossCur@115 UnProfitOrLossPrior@127 "
        "UnProfitOrLossCur@139 AggregrateProfitOrLoss@151 SecondTINNotice@544 GrossProcInd@547 "
        "DateOfSaleOrExchange@548 CUSIPNum@556 Description@569 RecipientInd@626 StateIncTaxWith@723 "
        "LocalIncTaxWith@735 DateOfAquisition@608 CostOrOtherBasis@163 WashSaleLossDisallowed@175 "
        "NonCoverSecInd@545 TypeOfGainInd@546"},
    {"1099C",
        "AmtDebtCanc@67 InterestIfIncAmt2@79 FairMarketValue@127 IdentEventCode@547 DateCanceled@548 "
        "DebtDescription@556 PersonalLiabInd@595"},
    {"1099CAP", "AggregateAmtReceived@67 DateOfSaleOrExch@548 NumSharesExch@608 ClassesOfStockExch@616"},
    {"1099DIV",
        "TotalOrdDiv@55 QualifiedDiv@67 TotalCapGainDist@79 UnreSec1250Gain@115 Section1202Gain@127 "
        "Coll28RateGain@139 NonDivDist@151 FedIncomeTaxWith@163 InvestmentExpense@175 ForeignTaxPaid@187 "
        "CashLiqDist@199 NonCashLiqDist@211 SecondTINNot@544 ForeignCOrUSPoss@547 StateIncTaxWith@723 "
        "LocalIncTaxWith@735"},
    {"1099G",
        "UnempComp@55 StateOrLocalITRCO@67 FedIncomeTaxWith@91 AltTradeAdjAss@103 TaxableGrants@115 "
        "AgriculturePayments@127 TradeOrBizInd@547 TaxYearRefund@548 StateIncTaxWith@723 LocalIncTaxWith@735 "
        "MarketGain@151"},
    {"1099H",
        "GrossAmtHIAP@55 AmtAdvPayJan@67 AmtAdvPayFeb@79 AmtAdvPayMar@91 AmtAdvPayApr@103 AmtAdvPayMay@115 "
        "AmtAdvPayJune@127 AmtAdvPayJuly@139 AmtAdvPayAug@151 AmtAdvPaySep@163 AmtAdvPayOct@175 "
        "AmtAdvPayNov@187 AmtAdvPayDec@199 NoMonthsElig@547"},
    {"1099INT",
        "IntIncNotAmtCode3@55 EarlyWithPenalty@67 IntOnUSSavBTO@79 FedIncomeTaxWith@91 InvExp@103 "
        "ForeignTaxPaid@115 TaxExemptInterest@139 SpecPriActBondInt@151 SecondTINNot@544 ForeignCOrUSPoss@547 "
        "StateIncTaxWith@723 LocalIncTaxWith@735 CUSIPNumber@587"},
    {"1099K",
        "TypeOfFilerInd@547 PSENameAndTelNumber@565 GrossAmtOfMerchTPNetPay@55 JanAmt@103 FebAmt@115 "
        "MarAmt@127 AprAmt@139 MayAmt@151 JuneAmt@163 JulAmt@175 AugAmt@187 SeptAmt@199 OctAmt@211 NovAmt@223 "
        "DecAmt@235 MerchCatCode@605"},
    {"1099LTC",
        "GrossLongTCarBen@55 AccelDeathBenPaid@67 TypeOfPayInd@547 SSNOfInsured@548 NameOfInsured@557 "
        "AddressOfInsured@597 CityOfInsured@637 StateOfInsured@677 ZipCodeOfInsured@679 StatusOfIllInd@688 "
        "DateCertified@689 QualContractInd@697 StateIncTaxWith@723 LocalIncTaxWith@735"},
    {"1099MISC",
        "Rents@55 Royalties@67 OtherIncome@79 FedIncomeTaxWith@91 FishingBoatProc@103 MedicalAndHealthCP@115 "
        "NonemployeeComp@127 SubPayInLieuDOI@139 CropsInsProc@163 ExcessGoldParaPay@175 GrossProcPaidAtt@187 "
        "Section409ADef@199 Section409AInc@211 SecondTINNot@544 DirectSalesInd@547 StateIncTaxWith@723 "
        "LocalIncTaxWith@735"},
    {"1099OID",
        "OriginalIssueDiscCur@55 OtherPerInt@67 EarlyWithPen@79 FedIncomeTaxWith@91 OrigIssueDiscOnUST@115 "
        "InvestmentExpense@127 SecondTINNot@544 Description@547 StateIncTaxWith@723 LocalIncTaxWith@735"},
    {"1099PATR",
        "PatronageDiv@55 NonPatronageDiv@67 PerUnitRetAlloc@79 FedIncomeTaxWith@91 RedNonNotRetAlloc@103 "
        "DecQualProActInc@115 InvestmentCredit@127 WorkOppCredit@139 PatAltMinTaxAdj@151 "
        "PassThroughCredDed@163 SecondTINNot@544 StateIncTaxWith@723 LocalIncTaxWith@735"},
    {"1099Q", "GrossDistribution@55 Earnings@67 Basis@79 TtoTTransInd@547 TypeOfTuitionPayment@548 DesigBenefic@549"},
    {"1099R",
        "GrossDistribution@55 TaxableAmount@67 CapitalGain@79 FedIncomeTaxWith@91 EmpContInsPrem@103 "
        "NetUnrelAppEmpSec@115 Other@139 TotalEmpCont@151 TradIRASEPSIMPLE@163 DistribCode@545 "
        "TaxAmtNotDetInd@547 IRSSEPSIMPInd@548 TotalDistribInd@549 PercentTotalDistrib@550 "
        "DateDesigRothContrib@552 StateIncTaxWith@723 LocalIncTaxWith@735 AmountAllocToIRRW5Year@175"},
    {"1099S",
        "GrossProceeds@67 BuyerPartRelTaxes@103 PropServInd@547 DateOfClosing@548 AddressOrLegalDescrip@556 "
        "StateIncTaxWith@723 LocalIncTaxWith@735"},
    {"1099SA",
        "GrossDistribution@55 EarningsOnExcCont@67 FairMktVOADOD@91 DistribCode@545 MediAdvMSAInd@547 "
        "HSAInd@548 ArcherMSAInd@549 StateIncTaxWith@723 LocalIncTaxWith@735"},
    {"5498",
        "IRAContrib@55 RolloverContrib@67 RothConvAmt@79 RecharContrib@91 FairMarkVOA@103 LifeInsCostAmt1@115 "
        "SEPContrib@139 SIMPLEContrib@151 RothIRAContrib@163 IRAInd@547 SEPInd@548 SIMPLEInd@549 "
        "RothIRAInd@550 RMDInd@551 RMDDate@562 RMDAmount@175 PostPonContrib@187 PostPonYear@552 "
        "PostPonCode@556 Repay@199 RepayCode@558 OtherContrib@211 OtherContribCode@560"},
    {"5498ESA", "CoverESAContrib@55 RolloverContrib@67"},
    {"5498SA",
        "EmpSelfMSACCurFuCur@55 TotalCur@67 TotalHSAMSAContribForCur@79 RolloverContrib@91 FairMktVHSAMSA@103 "
        "MedicAdvMSAInd@547 HSAInd@548 ArcherMSAInd@549"},
    {"W2G",
        "GrossWinnings@55 FedIncomeTaxWith@67 WinningsFIW@127 TypeOfWagerCode@547 DateWon@548 "
        "TransactionNum@556 Race@571 Cashier@576 Window@581 FirstID@586 SecondID@601 StateIncTaxWith@723 "
        "LocalIncTaxWith@735"},
    {"3921",
        "ExPricePerShare@79 FMVOfShareOnExDate@91 DateGrantOption@547 DateOptionExercised@555 "
        "NumSharesTran@563 IfOtherThanTransInfo@575"},
    {"3922",
        "FMVPShareOnGrantDate@79 FMVOfShareOnExDate@91 ExPricePerShare@103 ExPricePerShareDet@139 "
        "DateOptGrantToTrans@547 NumSharesTrans@563 DateOptionExByTrans@555 DateLegalTitleTransByTrans@571"},
};

// The record of a payee the writer files (fileablePayee) whose field holds the value; empty when
// the writer refuses it.
QByteArray record(const QString& formId, const QString& key, const QString& value)
{
    FireRecordWriter w(testTransmitter());
    w.beginPayer("C1", "2012");
    w.beginGroup(formId);
    FireTestRow row = fileablePayee(formId.toStdString());
    if (!key.isEmpty())
        row.set("FormDetail." + key, value);
    QByteArray b;
    if (!w.GetBRecord(row, b) || !w.problems().isEmpty())
        return {};
    return b;
}

const cSpecUnit* unitAt(FireRecordSpec units, int start)
{
    for (const cSpecUnit& u : units)
        if (u.start == start && u.source == FireSource::FormDetail)
            return &u;
    return nullptr;
}

} // namespace

TEST(FireFieldCoverage, EveryFormFieldIsWrittenAtItsPositionOrSaysWhyNot)
{
    // Values of every kind a field holds: one of them is written where the field stands.
    const QStringList kinds {"Y", "2", "12.34", "03/05/2012", "2011", "A", "C", "101", "Text", "123456789", "TX"};
    QStringList forms;
    for (const fire::FirePayeeLayout& layout : fire::kPayeeLayouts) {
        const QString formId = toQString(layout.formId);
        forms << formId;
        const FormEntry* form = FormCatalogue::find(layout.formId);
        ASSERT_TRUE(form);
        QHash<QString, int> written;
        for (const auto& [id, list] : kWrittenAt)
            if (id == formId)
                for (const QString& item : list.split(' '))
                    written.insert(item.section('@', 0, 0), item.section('@', 1, 1).toInt());
        QHash<QString, QString> notFiled;
        for (const fire::FireFieldNotFiled& n : fire::kFieldsNotFiled)
            if (n.formId == layout.formId)
                notFiled.insert(toQString(n.key), toQString(n.reason));
        const QByteArray blank = record(formId, {}, {});
        ASSERT_EQ(blank.size(), 750) << formId.toStdString();

        for (const FormField& field : form->fields) {
            const QString key = toQString(field.key);
            SCOPED_TRACE((formId + u'.' + key).toStdString());
            EXPECT_NE(written.contains(key), notFiled.contains(key)) << "in neither list, or in both";
            if (written.contains(key)) {
                const cSpecUnit* u = unitAt(layout.units, written.value(key));
                ASSERT_TRUE(u) << "no unit of the form starts at " << written.value(key);
                bool lands = false;
                for (const QString& value : kinds) {
                    const QByteArray b = record(formId, key, value);
                    if (b.isEmpty() || b == blank)
                        continue;
                    lands = true;
                    for (int p = 0; p < 750; ++p) {
                        if (b[p] != blank[p]) {
                            EXPECT_TRUE(p + 1 >= u->start && p + 1 <= u->end())
                                << value.toStdString() << " changes " << p + 1;
                        }
                    }
                }
                EXPECT_TRUE(lands) << "no value of the field reaches the record";
            } else if (notFiled.contains(key)) {
                EXPECT_FALSE(notFiled.value(key).isEmpty());
                for (const QString& value : kinds) {
                    const QByteArray b = record(formId, key, value);
                    EXPECT_TRUE(b.isEmpty() || b == blank) << value.toStdString() << " reaches the record";
                }
            }
        }
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            EXPECT_TRUE(form->field(it.key().toStdString()))
                << formId.toStdString() << " has no field " << it.key().toStdString();
    }
    EXPECT_EQ(forms.size(), 28);
}
