#include "validation/FormRules.h"

#include "forms/cIRSForm.h"
#include "validation/CodeLists.h"
#include "validation/DecimalText.h"
#include "validation/FormFieldRules.h"
#include "validation/UsDate.h"

#include <functional>
#include <string_view>

namespace {

const QString kNoAmount
    = QStringLiteral("//AMT0-You must specify at least ONE amount, and that amount MUST be greater than 0.");
const QString kNoAmountShort = QStringLiteral("//AMT0-You must specify at least ONE amount.");
const QString kAboveUpperBound = QStringLiteral("//Amount fields cannot exceed 9999999999.99");
const QString kBelowZero = QStringLiteral("//Amount fields cannot be less than 0.");
const QString kBelowLowerBound = QStringLiteral("//Amount fields cannot be less than -999999999.99");

constexpr double kUpperBound = 9999999999.99;
constexpr double kLowerBound = -999999999.99;

enum class NoAmountRule
{
    Standard,
    Short,
    None
};

// How a form varies the amount rules, and its further rules.
struct FormRuleSet
{
    std::string_view formId;
    NoAmountRule noAmount = NoAmountRule::Standard;
    bool negativeAllowed = false; // down to -999999999.99 instead of down to 0
    std::string_view notCountedAsAmount = {}; // an amount the no-amount rule leaves out
    void (*further)(const cIRSForm&, QString&) = nullptr;
};

QString Text(const cIRSForm& form, QStringView key)
{
    return form.Field(key).value_or(QString());
}

double Number(const cIRSForm& form, QStringView key)
{
    return DecimalText::Read(Text(form, key)).toDouble();
}

QString Shown(const QString& code)
{
    return code.trimmed().isEmpty() ? QStringLiteral("Blank") : code;
}

// A code that the list refuses: "//", the code as stored and what kind of code it is not.
void CheckCode(const cIRSForm& form, QStringView key, bool (*isValid)(QString&), bool emptyPasses, const char* what,
    QString& messages)
{
    const QString code = Text(form, key);
    if (emptyPasses && code.isEmpty())
        return;
    QString copy = code;
    if (!isValid(copy)) {
        messages += QStringLiteral("//") + Shown(code) + QStringLiteral(" is not a valid ") + QLatin1String(what)
            + QStringLiteral(" code. Please review instructions for a list of valid codes.");
    }
}

void Rules1042S(const cIRSForm& form, QString& messages)
{
    CheckCode(form, u"IncomeCode", &CodeLists::IsValidIncomeCode, true, "income", messages);
    CheckCode(form, u"ExemptionCode", &CodeLists::IsValidExemptionCode, true, "exemption", messages);
    CheckCode(form, u"RecipCode", &CodeLists::IsValidRecipientCode, true, "recipient", messages);
    const QString indicator = Text(form, u"USFedTaxWithInd");
    if (indicator != u"0" && indicator != u"1" && indicator != u"2") {
        messages += QStringLiteral("//US Federal Tax Withheld indicator must be set. You must select either "
                                   "either, correctly reported, over withheld, or underwithheld. ");
    }
}

void Rules1098T(const cIRSForm& form, QString& messages)
{
    if (Number(form, u"PayRecQTRE") > 0 && Number(form, u"AmtBillQTRE") > 0) {
        messages += QStringLiteral("//1098T Box 1 and Box 2 cannot both be specified. You must specified one or "
                                   "the other, not both.");
    }
}

void Rules1099K(const cIRSForm& form, QString& messages)
{
    // Whole cents, so that 0.10 and 0.20 make 0.30 as they do on paper.
    static constexpr std::u16string_view months[] = {u"JanAmt", u"FebAmt", u"MarAmt", u"AprAmt", u"MayAmt", u"JuneAmt",
        u"JulAmt", u"AugAmt", u"SeptAmt", u"OctAmt", u"NovAmt", u"DecAmt"};
    qint64 total = 0;
    for (std::u16string_view month : months)
        total += DecimalText::Read(Text(form, month)).toCents();
    if (DecimalText::Read(Text(form, u"GrossAmtOfMerchTPNetPay")).toCents() != total) {
        messages += QStringLiteral(
            "//Gross Amount of Payments must be equal to the sum of all individual monthly payments.");
    }
}

void Rules1099R(const cIRSForm& form, QString& messages)
{
    CheckCode(form, u"DistribCode", &CodeLists::IsValid1099RDistribCode, false, "distribution", messages);
    // A percentage keeps its decimal point, so one that cannot be a share of the whole is refused
    // here rather than cut to fit.
    for (QStringView key : {QStringView(u"PercentTotalDistrib"), QStringView(u"OtherPerc")}) {
        if (Number(form, key) > 100)
            messages += QStringLiteral("//Percentage fields cannot exceed 100.");
    }
}

void Rules1099SA(const cIRSForm& form, QString& messages)
{
    CheckCode(form, u"DistribCode", &CodeLists::IsValid1099SADistribCode, false, "distribution", messages);
}

void Rules5498(const cIRSForm& form, QString& messages)
{
    if (Number(form, u"FairMarkVOA") <= 0 && Number(form, u"RolloverContrib") <= 0)
        return;
    for (QStringView key : {u"IRAInd", u"SEPInd", u"SIMPLEInd", u"RothIRAInd"}) {
        if (Text(form, key) == u"Y")
            return;
    }
    messages += QStringLiteral("//Rollover Contributions or Fair Market Value have an amount. You must indicate "
                               "either an IRA, SEP, SIMPLE, or ROTHIRA indicator.");
}

void RulesW2G(const cIRSForm& form, QString& messages)
{
    CheckCode(form, u"TypeOfWagerCode", &CodeLists::IsValidW2GWagerCode, false, "wager", messages);
}

void TotalOrdinaryDividends(const cIRSForm& form, QString& messages)
{
    if (Number(form, u"TotalOrdDiv") == 0 && !(Number(form, u"NonCashLiqDist") > 0)
        && !(Number(form, u"CashLiqDist") > 0)) {
        messages += QStringLiteral("//Total Ordinary Dividends requires an amount greater than 0.");
    }
}

// The codes a form's rules hold a field against, beyond the distribution and wager codes above.
struct CodeField
{
    std::string_view formId;
    std::string_view key;
    FormRules::CodeList list;
};

constexpr CodeField kCodeFields[] = {
    {"1097BTC", "Code", {&CodeLists::IsValid1097BTCCode, &CodeLists::GetValid1097BTCCode}},
    {"1097BTC", "BondType", {&CodeLists::IsValid1097BTCBondType, &CodeLists::GetValid1097BTCBondType}},
    {"1099C", "IdentEventCode", {&CodeLists::IsValid1099CEventCode, &CodeLists::GetValid1099CEventCode}},
};

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString BoxOf(const FormField& field)
{
    const QString key = FormCatalogue::toQString(field.key);
    return field.importLabel.empty() ? key
                                     : QStringLiteral("%1 (%2)").arg(FormCatalogue::toQString(field.importLabel), key);
}

constexpr FormRuleSet kRuleSets[] = {
    {"1042S", NoAmountRule::Standard, false, {}, &Rules1042S},
    {"1098C", NoAmountRule::None},
    {"1098T", NoAmountRule::Standard, false, {}, &Rules1098T},
    {"1099B", NoAmountRule::Short, true},
    {"1099K", NoAmountRule::Standard, false, {}, &Rules1099K},
    {"1099Q", NoAmountRule::Short, true},
    {"1099R", NoAmountRule::Standard, false, "AmountAllocToIRRW5Year", &Rules1099R},
    {"1099S", NoAmountRule::None},
    {"1099SA", NoAmountRule::Standard, false, {}, &Rules1099SA},
    {"5498", NoAmountRule::Standard, false, {}, &Rules5498},
    {"W2G", NoAmountRule::Standard, false, {}, &RulesW2G},
};

FormRuleSet RuleSetOf(std::string_view formId)
{
    for (const FormRuleSet& set : kRuleSets) {
        if (set.formId == formId)
            return set;
    }
    return {formId};
}

} // namespace

namespace FormRules {

bool AllowsNegativeAmounts(std::string_view formId)
{
    return RuleSetOf(formId).negativeAllowed;
}

std::optional<QString> WholeCountDigits(const QString& value)
{
    QStringView text = QStringView(value).trimmed();
    // A zero fraction is no fraction: "12.00" counts twelve.
    if (const qsizetype point = text.indexOf(u'.'); point >= 0) {
        for (QChar c : text.mid(point + 1))
            if (c != u'0')
                return std::nullopt;
        text = text.left(point);
        if (text.isEmpty())
            return std::nullopt;
    }
    // Digits, or groups of three after commas with one to three digits in front.
    QString digits;
    qsizetype sinceComma = -1; // digits since the last comma; -1 before the first
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsDigit(c)) {
            digits += c;
            if (sinceComma >= 0)
                ++sinceComma;
        } else if (c == u',' && i > 0 && (sinceComma < 0 ? i <= 3 : sinceComma == 3)) {
            sinceComma = 0;
        } else {
            return std::nullopt;
        }
    }
    if (sinceComma >= 0 && sinceComma != 3)
        return std::nullopt;
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits[first] == u'0')
        ++first;
    return digits.mid(first);
}

const CodeList* CodeListOf(std::string_view formId, std::string_view key)
{
    for (const CodeField& code : kCodeFields)
        if (code.formId == formId && code.key == key)
            return &code.list;
    return nullptr;
}

QList<FieldFault> FieldFaults(const cIRSForm& form)
{
    const FormEntry& entry = form.Form();
    const FieldSection* section = FormFieldRules::Section(FormCatalogue::toQString(entry.formId));
    const bool negativeAllowed = AllowsNegativeAmounts(entry.formId);
    QList<FieldFault> faults;
    for (const FormField& field : entry.fields) {
        const QString key = FormCatalogue::toQString(field.key);
        const QString value = Text(form, key).trimmed();
        if (value.isEmpty())
            continue;
        if (field.amount && !negativeAllowed && DecimalText::Read(value).isNegative())
            faults.append({FieldFault::Kind::Negative, BoxOf(field), value, {}});
        if (section && section->RuleFor(key).handling == FieldHandling::WholeCount) {
            const std::optional<QString> digits = WholeCountDigits(value);
            if (!digits)
                faults.append({FieldFault::Kind::Fraction, BoxOf(field), value, {}});
            else if (digits->size() > kShareCountDigits)
                faults.append({FieldFault::Kind::TooManyDigits, BoxOf(field), value, {}});
        }
        if (section && section->RuleFor(key).handling == FieldHandling::Date && !UsDate::Read(value))
            faults.append({FieldFault::Kind::Date, BoxOf(field), value, {}});
        if (const CodeList* list = CodeListOf(entry.formId, field.key)) {
            QString copy = value;
            if (!list->isValid(copy))
                faults.append({FieldFault::Kind::Code, BoxOf(field), value, list->validCodes()});
        }
    }
    return faults;
}

QString Validate(const cIRSForm& form)
{
    const FormEntry& entry = form.Form();
    const FormRuleSet rules = RuleSetOf(entry.formId);

    struct Amount
    {
        std::string_view key;
        double value;
    };
    std::vector<Amount> amounts;
    for (const FormField& field : entry.fields) {
        if (field.amount)
            amounts.push_back({field.key, Number(form, FormCatalogue::toQString(field.key))});
    }

    QString messages;
    if (rules.noAmount != NoAmountRule::None) {
        bool anyAmount = false;
        for (const Amount& a : amounts)
            anyAmount = anyAmount || (a.key != rules.notCountedAsAmount && a.value != 0);
        if (!anyAmount)
            messages += rules.noAmount == NoAmountRule::Short ? kNoAmountShort : kNoAmount;
    }
    // 1099-DIV checks its total ordinary dividends right after that amount's upper bound.
    const bool dividends = entry.formId == "1099DIV";
    for (const Amount& a : amounts) {
        if (a.value > kUpperBound)
            messages += kAboveUpperBound;
        if (dividends && a.key == "TotalOrdDiv")
            TotalOrdinaryDividends(form, messages);
    }
    for (const Amount& a : amounts) {
        if (rules.negativeAllowed ? a.value < kLowerBound : a.value < 0)
            messages += rules.negativeAllowed ? kBelowLowerBound : kBelowZero;
    }
    if (rules.further)
        rules.further(form, messages);
    // A negative amount is said by the amount rules above.
    for (const FieldFault& fault : FieldFaults(form)) {
        if (fault.kind == FieldFault::Kind::Fraction)
            messages += QStringLiteral("//%1 must be a whole number of shares, not %2.").arg(fault.box, fault.value);
        else if (fault.kind == FieldFault::Kind::TooManyDigits)
            messages += QStringLiteral("//%1 cannot hold more than %2 digits: %3.")
                            .arg(fault.box)
                            .arg(kShareCountDigits)
                            .arg(fault.value);
        else if (fault.kind == FieldFault::Kind::Code)
            messages += QStringLiteral("//%1 is not a valid %2 code. Valid codes are: %3.")
                            .arg(fault.value, fault.box, fault.validCodes);
        else if (fault.kind == FieldFault::Kind::Date)
            messages += QStringLiteral("//%1: \"%2\" is not a date (MM/DD/YYYY).").arg(fault.box, fault.value);
    }
    return messages;
}

} // namespace FormRules
