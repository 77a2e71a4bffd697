// One FIRE file of all 28 forms filed through FIRE, made from the database the way an operator's
// run makes it: one payer per form, three payees with every field of the form filled, each amount
// distinct. The file must pass the validator, and every amount must stand under the amount code the
// IRS gives its box.

#include "FireBatchRun.h"
#include "FireFileValidator.h"
#include "FireTestRow.h"
#include "fire/FirePayeeLayouts.h"
#include "fire/cFIREFormat.h"
#include "forms/FormCatalogue.h"
#include "support/TestDatabase.h"
#include "support/TestSeams.h"
#include "validation/FormRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using FormCatalogue::toQString;

// Each form's payment amounts by field and amount code, as the publication lists the boxes.
const QMap<QString, QString> kBoxCodes {
    {"1097BTC",
        "Total=1 JanAmt=2 FebAmt=3 MarAmt=4 AprilAmt=5 MayAmt=6 JuneAmt=7 JulyAmt=8 AugAmt=9 SeptAmt=A OctAmt=B "
        "NovAmt=C DecAmt=D"},
    {"1098", "MortRecvFromPB=1 PointsPaidOnPPR=2 RefundOfOInt=3 MortInsPrem=4"},
    {"1098C", "GrossProcFromSale=4 ValueOfGoodsOrServ=6"},
    {"1098E", "StudentLoanIRBL=1"},
    {"1098T", "PayRecQTRE=1 AmtBillQTRE=2 AdjMadeForPYear=3 ScholOrGrants=4 AdjScholOrGFPYear=5 RemRefQTREIC=7"},
    {"1099A", "BalanceOfPO=2 FairMarketVOfP=4"},
    {"1099B",
        "StocksBondsEtc=2 Bartering=3 FedIncomeTaxWith=4 ProfitOrLossCur=6 UnProfitOrLossPrior=7 UnProfitOrLossCur=8 "
        "AggregrateProfitOrLoss=9 CostOrOtherBasis=A WashSaleLossDisallowed=B"},
    {"1099C", "AmtDebtCanc=2 InterestIfIncAmt2=3 FairMarketValue=7"},
    {"1099CAP", "AggregateAmtReceived=2"},
    {"1099DIV",
        "TotalOrdDiv=1 QualifiedDiv=2 TotalCapGainDist=3 UnreSec1250Gain=6 Section1202Gain=7 Coll28RateGain=8 "
        "NonDivDist=9 FedIncomeTaxWith=A InvestmentExpense=B ForeignTaxPaid=C CashLiqDist=D NonCashLiqDist=E"},
    {"1099G",
        "UnempComp=1 StateOrLocalITRCO=2 FedIncomeTaxWith=4 AltTradeAdjAss=5 TaxableGrants=6 AgriculturePayments=7 "
        "MarketGain=9"},
    {"1099H",
        "GrossAmtHIAP=1 AmtAdvPayJan=2 AmtAdvPayFeb=3 AmtAdvPayMar=4 AmtAdvPayApr=5 AmtAdvPayMay=6 AmtAdvPayJune=7 "
        "AmtAdvPayJuly=8 AmtAdvPayAug=9 AmtAdvPaySep=A AmtAdvPayOct=B AmtAdvPayNov=C AmtAdvPayDec=D"},
    {"1099INT",
        "IntIncNotAmtCode3=1 EarlyWithPenalty=2 IntOnUSSavBTO=3 FedIncomeTaxWith=4 InvExp=5 ForeignTaxPaid=6 "
        "TaxExemptInterest=8 SpecPriActBondInt=9"},
    {"1099K",
        "GrossAmtOfMerchTPNetPay=1 JanAmt=5 FebAmt=6 MarAmt=7 AprAmt=8 MayAmt=9 JuneAmt=A JulAmt=B AugAmt=C SeptAmt=D "
        "OctAmt=E NovAmt=F DecAmt=G"},
    {"1099LTC", "GrossLongTCarBen=1 AccelDeathBenPaid=2"},
    {"1099MISC",
        "Rents=1 Royalties=2 OtherIncome=3 FedIncomeTaxWith=4 FishingBoatProc=5 MedicalAndHealthCP=6 "
        "NonemployeeComp=7 SubPayInLieuDOI=8 CropsInsProc=A ExcessGoldParaPay=B GrossProcPaidAtt=C Section409ADef=D "
        "Section409AInc=E"},
    {"1099OID",
        "OriginalIssueDiscCur=1 OtherPerInt=2 EarlyWithPen=3 FedIncomeTaxWith=4 OrigIssueDiscOnUST=6 "
        "InvestmentExpense=7"},
    {"1099PATR",
        "PatronageDiv=1 NonPatronageDiv=2 PerUnitRetAlloc=3 FedIncomeTaxWith=4 RedNonNotRetAlloc=5 DecQualProActInc=6 "
        "InvestmentCredit=7 WorkOppCredit=8 PatAltMinTaxAdj=9 PassThroughCredDed=A"},
    {"1099Q", "GrossDistribution=1 Earnings=2 Basis=3"},
    {"1099R",
        "GrossDistribution=1 TaxableAmount=2 CapitalGain=3 FedIncomeTaxWith=4 EmpContInsPrem=5 NetUnrelAppEmpSec=6 "
        "Other=8 TotalEmpCont=9 TradIRASEPSIMPLE=A AmountAllocToIRRW5Year=B"},
    {"1099S", "GrossProceeds=2 BuyerPartRelTaxes=5"},
    {"1099SA", "GrossDistribution=1 EarningsOnExcCont=2 FairMktVOADOD=4"},
    {"5498",
        "IRAContrib=1 RolloverContrib=2 RothConvAmt=3 RecharContrib=4 FairMarkVOA=5 LifeInsCostAmt1=6 SEPContrib=8 "
        "SIMPLEContrib=9 RothIRAContrib=A RMDAmount=B PostPonContrib=C Repay=D OtherContrib=E"},
    {"5498ESA", "CoverESAContrib=1 RolloverContrib=2"},
    {"5498SA", "EmpSelfMSACCurFuCur=1 TotalCur=2 TotalHSAMSAContribForCur=3 RolloverContrib=4 FairMktVHSAMSA=5"},
    {"W2G", "GrossWinnings=1 FedIncomeTaxWith=2 WinningsFIW=7"},
    {"3921", "ExPricePerShare=3 FMVOfShareOnExDate=4"},
    {"3922", "FMVPShareOnGrantDate=3 FMVOfShareOnExDate=4 ExPricePerShare=5 ExPricePerShareDet=8"},
};

// Finds the first unit of a layout that takes its value from the form's detail row under `key`.
// Units with another source are passed over even when their key is the same. The result is null
// for a field that no such unit writes, so valueFor tests it before each use.
const cSpecUnit* unitOf(FireRecordSpec units, std::string_view key)
{
    // Taken by reference because the address of the element itself is returned; a copy would be
    // gone once the loop ends.
    for (const cSpecUnit& u : units)
        if (u.source == FireSource::FormDetail && u.key == key)
            return &u;
    return nullptr;
}

// A stored value for field `index` of payee `p` (1-3), of the kind its unit writes or its box's
// reading takes; amounts are distinct over the whole file.
QString valueFor(std::string_view formId, const FormField& field, const cSpecUnit* unit, int p, int index)
{
    using Kind = FormRules::BoxReading::Kind;
    // The box's reading comes first and wins over everything below: the special values, the
    // amounts and the unit's type are looked at only for a field whose reading is none of the
    // kinds listed here.
    switch (FormRules::BoxReadingOf(formId, field.key).kind) {
    case Kind::CheckBox:
        return p == 2 ? QStringLiteral("N") : QStringLiteral("Y");
    case Kind::NineDigits:
        return QStringLiteral("41234567%1").arg(p);
    // Payees 1 and 3 get a lower-case state, so the run also meets one that is not stored in
    // capitals.
    case Kind::State:
        return p == 2 ? QStringLiteral("ME") : QStringLiteral("ny");
    // arg() replaces both %1 marks at once: payee 2 gets 45402-1232.
    case Kind::ZipCode:
        return QStringLiteral("4540%1-123%1").arg(p);
    // 4, 8 and 12 for the three payees, so the highest is still a month count within a year.
    case Kind::Months:
        return QString::number(p * 4);
    default:
        break;
    }
    // What the layout reads of these fields beyond their own unit, or from a code list.
    static const QHash<QString, QString> special {
        {"VYear", "01/01/200%1"}, {"Code", "C"}, {"BondType", "199"}, {"IdentEventCode", "A"}, {"DistribCode", "1"}};
    // Looked up by field name alone, whatever the form. value() returns a copy, so the replacement
    // leaves the shared table as it is: VYear becomes 01/01/2002 for payee 2, and the entries
    // without %1 are the same for every payee.
    if (special.contains(toQString(field.key)))
        return special.value(toQString(field.key)).replace(QStringLiteral("%1"), QString::number(p));
    // Within a form the payee gives the thousands and the field's index the rest, so an amount
    // found under the wrong code or payee does not match. Payee 3, index 12: 3 * 1000 + 12 = 3012
    // and (93 + 12) % 100 = 5, padded to two digits, gives 3012.05. The padding matters, as
    // cents() reads what follows the point as a whole number of cents.
    if (field.amount)
        return QStringLiteral("%1.%2").arg(p * 1000 + index).arg((p * 31 + index) % 100, 2, 10, QLatin1Char('0'));
    if (field.xml == XmlTreatment::Date || (unit && unit->type == FireType::Date))
        return QStringLiteral("03/0%1/2012").arg(p);
    // A unit whose translation begins with Y= reads a yes/no value, so it gets Y or N rather than
    // text.
    if (unit && unit->translation.starts_with("Y="))
        return p == 2 ? QStringLiteral("N") : QStringLiteral("Y");
    if (unit) {
        // The values follow the unit's type: 101 to 103 for Numeric, nine digits for
        // NumericPadBlank, 21 to 23 for Percent, and 2010 to 2012 for DateYear. For other types a
        // unit one character long gets 2, 1, 2; a longer one leaves the switch and takes the text
        // at the end.
        switch (unit->type) {
        case FireType::Numeric:
            return QString::number(100 + p);
        case FireType::NumericPadBlank:
            return QStringLiteral("12345678%1").arg(p);
        case FireType::Percent:
            return QString::number(20 + p);
        case FireType::DateYear:
            return QStringLiteral("201%1").arg(p - 1);
        default:
            if (unit->length == 1)
                return QString::number(p % 2 + 1);
        }
    }
    // The field's name with the payee's number, so text that lands in another field or payee can
    // be told apart.
    return QStringLiteral("%1 %2").arg(toQString(field.key)).arg(p);
}

// An amount as whole cents, worked out in integers so that no rounding enters the comparison:
// 3012.05 becomes 301205. Without a point the cents count as 0. The fraction must have two digits,
// since a single 5 would be read as 5 cents.
qint64 cents(const QString& amount)
{
    const QStringList parts = amount.split('.');
    return parts[0].toLongLong() * 100 + parts.value(1).toLongLong();
}

class FireAllForms : public testing::TestWithParam<DbEngine>
{
};

} // namespace

// Works in three steps: it stores the rows and keeps each value written, runs the batch over all
// the orders, then walks the file record by record and compares it with the values kept. Expected
// amounts come from those values and kBoxCodes, not from the layouts the file is written with.
TEST_P(FireAllForms, EveryAmountStandsUnderTheCodeOfItsBox)
{
    TestDatabase tdb(GetParam());
    DbConnection& db = tdb.db();
    if (!db.hasTable("TWKOrders"))
        GTEST_SKIP() << "the database has no processing tables yet";

    // Payer n files form n; its payees are in a combined federal/state state, another one and one
    // outside the program.
    QHash<QString, QList<QHash<QString, QString>>> stored; // form -> payee -> field -> value
    // Keeps the order of the layouts, which the hash above does not; the walk through the file
    // needs it.
    QStringList forms;
    qint64 orderId = 0;
    for (const fire::FirePayeeLayout& layout : fire::kPayeeLayouts) {
        const QString formId = toQString(layout.formId);
        const QString company = "P" + formId;
        forms << formId;
        // The order number is raised here, inside the tax ID, and the order's own row below uses
        // the new value. The first payer thus has order 1 and tax ID 100000001, and the two
        // inserts must stay in this sequence.
        InsertRow(db, "Company",
            {{"CompanyID", company}, {"TaxID", QStringLiteral("%1").arg(100000000 + ++orderId)},
                {"Name1", "Payer of " + formId}, {"Address1", "1 Main St"}, {"City", "Columbus"}, {"State", "OH"},
                {"ZipCode", "43215"}, {"FormYear", "2012"}, {"TransferAgentInd", "N"}, {"LastFilingInd", "N"}});
        InsertRow(db, "TWKOrders", {{"OrderID", orderId}, {"CompanyID", company}, {"OrderType", "SOFTWARE"}});
        const QString batch = formId + "_Base";
        InsertRow(db, "Batch", {{"CompanyID", company}, {"FormID", formId}, {"BatchID", batch}});
        const FormEntry* form = FormCatalogue::find(layout.formId);
        ASSERT_TRUE(form);
        const char* states[] = {"OH", "CA", "TX"};
        for (int p = 1; p <= 3; ++p) {
            InsertRow(db, "Recipient",
                {{"CompanyID", company}, {"FormID", formId}, {"BatchID", batch}, {"Seq", p},
                    {"TaxID", QStringLiteral("40000000%1").arg(p)}, {"TINType", "2"},
                    {"Name1", QStringLiteral("Payee %1 of %2").arg(p).arg(formId)}, {"Name2", "In care of"},
                    {"Address1", QStringLiteral("%1 Elm St").arg(p)}, {"City", "Town"}, {"State", states[p - 1]},
                    {"ZipCode", QStringLiteral("1234%1").arg(p)}, {"AccountNum", QStringLiteral("A-%1").arg(p)}});
            QList<std::pair<QString, QVariant>> detail {
                {"CompanyID", company}, {"FormID", formId}, {"BatchID", batch}, {"Seq", p}};
            QHash<QString, QString> values;
            for (size_t i = 0; i < form->fields.size(); ++i) {
                const FormField& f = form->fields[i];
                // The index is the field's place in the catalogue's form, which is what sets the
                // amounts of one payee apart.
                const QString v = valueFor(layout.formId, f, unitOf(layout.units, f.key), p, int(i));
                values.insert(toQString(f.key), v);
                detail << std::pair {toQString(f.key), QVariant(v)};
            }
            InsertRow(db, formId + "Detail", detail);
            // Appended in payee order, so payee 1 is at index 0 in the checks further down.
            stored[formId] << values;
        }
    }

    TestPrompter prompter;
    TestClock clock;
    TestStatus status;
    QTemporaryDir out;
    QList<qint64> orders;
    for (qint64 id = 1; id <= orderId; ++id)
        orders << id;
    const FireBatchRun fire = RunFireBatch(db, prompter, orders, out.path(), testTransmitter(), "ALL");
    ASSERT_TRUE(fire.written()) << prompter.said.join('\n').toStdString();
    // 28 forms with three payees each.
    EXPECT_EQ(fire.payees, 84);
    QFile f(fire.original);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    // Joined into one string so that a failure prints every message the validator returned.
    EXPECT_EQ(FireFileValidator::validate(file).join('\n').toStdString(), "");

    // The payer groups in order: A, three B, C, then K records for the combined program's forms.
    qsizetype at = 750;
    // Each record is 750 bytes, and the walk starts behind the file's first one. It expects the
    // payer groups in the order in which the payers were stored.
    for (const QString& formId : forms) {
        const QByteArray a = file.mid(at, 750);
        ASSERT_EQ(a.at(0), 'A') << formId.toStdString();
        QList<QByteArray> payees;
        for (int p = 0; p < 3; ++p)
            payees << file.mid(at + 750 * (p + 1), 750);
        const QByteArray c = file.mid(at + 750 * 4, 750);
        ASSERT_EQ(c.at(0), 'C') << formId.toStdString();
        at += 750 * 5;
        // A form may have no K record or several; the next payer's A or the closing F ends the
        // loop.
        while (file.at(at) == 'K')
            at += 750;

        QString codes;
        for (const QString& pair : kBoxCodes.value(formId).split(' ')) {
            const QString field = pair.section('=', 0, 0);
            const QChar code = pair.section('=', 1, 1).at(0);
            codes += code;
            // The code's place in this list is its amount slot, counted from 0: code 3 is slot 2,
            // code A is slot 9. A code added to kBoxCodes must occur in the list, or indexOf gives
            // -1 and the offsets point before the first slot.
            const int slot = int(QByteArrayView("123456789ABCDEFG").indexOf(code.toLatin1()));
            qint64 total = 0;
            for (int p = 0; p < 3; ++p) {
                const qint64 expected = cents(stored[formId][p].value(field));
                total += expected;
                // Twelve digits of cents without a point, zero-filled: 3012.05 stands as
                // 000000301205. For code 3 they begin at offset 54 + 12 * 2 = 78.
                EXPECT_EQ(payees[p].mid(54 + 12 * slot, 12), QByteArray::number(expected).rightJustified(12, '0'))
                    << formId.toStdString() << " " << field.toStdString() << " payee " << p + 1;
            }
            // The C record holds the sum over the three payees in 18 digits. For index 12 that is
            // 101243 + 201274 + 301205 = 603722 cents.
            EXPECT_EQ(c.mid(15 + 18 * slot, 18), QByteArray::number(total).rightJustified(18, '0'))
                << formId.toStdString() << " " << field.toStdString();
        }
        // The codes are joined in the order kBoxCodes lists them, so each entry there must keep
        // the order the A record uses. A code too many in the record fails here as well as a
        // missing one.
        EXPECT_EQ(a.mid(27, 16).trimmed().toStdString(), codes.toStdString()) << formId.toStdString();

        // Values the IRS would misread when written otherwise: the 1097-BTC identifier stands
        // right-justified, the 1098-C vehicle is its make, model and year, the 1099-C event code
        // is filed, share counts are whole.
        for (int p = 0; p < 3; ++p) {
            const auto& v = stored[formId][p];
            // Hides the file offset of the same name inside this loop. It takes positions counted
            // from 1, unlike the offsets from 0 used for the amounts above.
            const auto at = [&](int from, int length) { return payees[p].mid(from - 1, length); };
            if (formId == "1097BTC") {
                EXPECT_EQ(at(556, 1), "C");
                EXPECT_EQ(at(560, 39), v.value("UniqueID").toUpper().toLatin1().rightJustified(39, ' '));
                EXPECT_EQ(at(599, 3), "199");
            } else if (formId == "1098C") {
                // Of the stored VYear date only the year is expected: 01/01/2001 for payee 1 ends
                // the text as 2001.
                EXPECT_EQ(at(549, 39),
                    QStringLiteral("%1 %2 200%3")
                        .arg(v.value("Make"), v.value("Model"))
                        .arg(p + 1)
                        .toUpper()
                        .toLatin1()
                        .leftJustified(39, ' '));
            } else if (formId == "1099C") {
                EXPECT_EQ(at(547, 1), "A"); // the event code of a bankruptcy
            } else if (formId == "3921" || formId == "3922") {
                // The loop counts from 0, so this is valueFor's 100 + p for a Numeric unit: payee
                // 1 has 00000101.
                EXPECT_EQ(at(563, 8), QByteArray::number(101 + p).rightJustified(8, '0'));
            }
        }
    }
    // The offset now stands behind the last group, so an F here shows that the groups filled the
    // file without a gap or an extra record.
    EXPECT_EQ(file.mid(at, 1), "F");
}

INSTANTIATE_TEST_SUITE_P(Engines, FireAllForms, TestEngines(), TestEngineName);
