#include "validation/FormRules.h"

#include "app/AppGlobals.h"
#include "app/AsciiSpelling.h"
#include "app/UsDate.h"
#include "forms/cIRSForm.h"
#include "validation/CodeLists.h"
#include "validation/DecimalText.h"
#include "validation/FieldRule.h"
#include "validation/FormFieldRules.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <string_view>

namespace {

const QString kNoAmount
    = QStringLiteral("//AMT0-You must specify at least ONE amount, and that amount MUST be greater than 0.");
const QString kNoAmountShort = QStringLiteral("//AMT0-You must specify at least ONE amount.");
const QString kAboveUpperBound = QStringLiteral("//Amount fields cannot exceed 9999999999.99");
const QString kBelowZero = QStringLiteral("//Amount fields cannot be less than 0.");
const QString kBelowLowerBound = QStringLiteral("//Amount fields cannot be less than -999999999.99");
const QString kNoPaymentAmount = QStringLiteral(" is no payment amount of the IRS file, so it cannot be the record's "
                                                "only amount.");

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
    std::string_view amountCheckBox = {}; // a check box that meets the no-amount rule when ticked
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

// A code that the list refuses, said in the form rule's own words: "//", the code as stored and
// what kind of code it is not. An empty code passes unless the list needs one.
void CheckCode(const cIRSForm& form, QStringView key, const FormRules::CodeList& list, QString& messages)
{
    // Blanks around a code are no part of it, as the save and the FIRE file read it; a code of
    // blanks alone is said as "Blank".
    const QString code = Text(form, key);
    if (!list.blankRefused && code.isEmpty())
        return;
    QString copy = code.trimmed().isEmpty() ? code : code.trimmed();
    if (!list.isValid(copy)) {
        messages += QStringLiteral("//") + Shown(code) + QStringLiteral(" is not a valid ")
            + QLatin1String(list.kind.data(), qsizetype(list.kind.size()))
            + QStringLiteral(" code. Please review instructions for a list of valid codes.");
    }
}

void Rules1042S(const cIRSForm& form, QString& messages)
{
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
    // The box 8 percentage keeps its decimal point, so one that cannot be a share of the whole is
    // refused here rather than cut to fit. The share of the total distribution, which the FIRE file
    // carries, is held to a whole percentage with the field faults.
    if (Number(form, u"OtherPerc") > 100)
        messages += QStringLiteral("//Percentage fields cannot exceed 100.");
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

void TotalOrdinaryDividends(const cIRSForm& form, QString& messages)
{
    if (Number(form, u"TotalOrdDiv") == 0 && !(Number(form, u"NonCashLiqDist") > 0)
        && !(Number(form, u"CashLiqDist") > 0)) {
        messages += QStringLiteral("//Total Ordinary Dividends requires an amount greater than 0.");
    }
}

// The code boxes whose lists are the program's own code lists; every box whose field rule is a
// code list is held against that rule's codes besides (CodeListOf). The 1042-S codes, the
// distribution codes and the wager code are said in their form rules' own words; a 1099-R, 1099-SA
// or W-2G record needs its code.
struct CodeField
{
    std::string_view formId;
    std::string_view key;
    FormRules::CodeList list;
};

constexpr CodeField kCodeFields[] = {
    {"1042S", "IncomeCode", {&CodeLists::IsValidIncomeCode, &CodeLists::GetValid1042SIncomeCode, {}, false, "income"}},
    {"1042S", "ExemptionCode",
        {&CodeLists::IsValidExemptionCode, &CodeLists::GetValid1042SExemptionCode, {}, false, "exemption"}},
    {"1042S", "RecipCode",
        {&CodeLists::IsValidRecipientCode, &CodeLists::GetValid1042SRecipientCode, {}, false, "recipient"}},
    {"1097BTC", "Code", {&CodeLists::IsValid1097BTCCode, &CodeLists::GetValid1097BTCCode}},
    {"1097BTC", "BondType", {&CodeLists::IsValid1097BTCBondType, &CodeLists::GetValid1097BTCBondType}},
    {"1099C", "IdentEventCode", {&CodeLists::IsValid1099CEventCode, &CodeLists::GetValid1099CEventCode}},
    {"1099R", "DistribCode",
        {&CodeLists::IsValid1099RDistribCode, &CodeLists::GetValid1099RDistribCode, {}, true, "distribution"}},
    {"1099SA", "DistribCode",
        {&CodeLists::IsValid1099SADistribCode, &CodeLists::GetValid1099SADistribCode, {}, true, "distribution"}},
    {"W2G", "TypeOfWagerCode", {&CodeLists::IsValidW2GWagerCode, &CodeLists::GetValidW2GWagerCode, {}, true, "wager"}},
};

// The code lists of the field rules (H::CodeList), keyed "FormID|key".
const QHash<QString, FormRules::CodeList>& FieldRuleCodeLists()
{
    static const QHash<QString, FormRules::CodeList> lists = [] {
        QHash<QString, FormRules::CodeList> out;
        for (const FormFieldRules::Row& row : FormFieldRules::Rows())
            if (row.rule.handling == FieldHandling::CodeList)
                out.insert(FormCatalogue::toQString(row.formId) + u'|' + FormCatalogue::toQString(row.key),
                    FormRules::CodeList {nullptr, nullptr, row.rule.codes});
        return out;
    }();
    return lists;
}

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
    {"1099MISC", NoAmountRule::Standard, false, {}, nullptr, "DirectSalesInd"},
    {"1099Q", NoAmountRule::Short, true},
    {"1099R", NoAmountRule::Standard, false, "AmountAllocToIRRW5Year", &Rules1099R},
    {"1099S", NoAmountRule::None},
    {"5498", NoAmountRule::Standard, false, {}, &Rules5498},
};

FormRuleSet RuleSetOf(std::string_view formId)
{
    for (const FormRuleSet& set : kRuleSets) {
        if (set.formId == formId)
            return set;
    }
    return {formId};
}

// The trimmed text of a whole number without its zero fraction ("12.00" is "12": a zero fraction is
// no fraction); nullopt when a digit other than 0 follows the point, or nothing stands before it.
std::optional<QStringView> WithoutZeroFraction(const QString& value)
{
    QStringView text = QStringView(value).trimmed();
    if (const qsizetype point = text.indexOf(u'.'); point >= 0) {
        for (QChar c : text.mid(point + 1))
            if (c != u'0')
                return std::nullopt;
        text = text.left(point);
        if (text.isEmpty())
            return std::nullopt;
    }
    return text;
}

// What a count, a quantity or a percentage that is no plain number is, said after its box's name
// by the save and the validation alike.
QString NumberFault(const QString& value)
{
    return QStringLiteral("holds \"%1\", which is not a number. Please type %2")
        .arg(value.trimmed(), QLatin1String(kNumberShape));
}

} // namespace

namespace FormRules {

bool AllowsNegativeAmounts(std::string_view formId)
{
    return RuleSetOf(formId).negativeAllowed;
}

bool IsNoAmountNote(const QString& piece)
{
    return piece.trimmed().endsWith(kNoPaymentAmount.trimmed());
}

bool RequiresAnAmount(std::string_view formId)
{
    return RuleSetOf(formId).noAmount != NoAmountRule::None;
}

bool CountsAsAmount(std::string_view formId, std::string_view key)
{
    return key != RuleSetOf(formId).notCountedAsAmount && !IsAmountOutsidePayments(formId, key);
}

std::string_view AmountCheckBox(std::string_view formId)
{
    return RuleSetOf(formId).amountCheckBox;
}

BoxReading BoxReadingOf(std::string_view formId, std::string_view key)
{
    for (const BoxReadingRow& row : kBoxReadings)
        if (row.formId == formId && row.key == key)
            return row.reading;
    const FieldSection* section = FormFieldRules::Section(FormCatalogue::toQString(formId));
    if (section && section->RuleFor(FormCatalogue::toQString(key)).handling == FieldHandling::Indicator)
        return {BoxReading::Kind::CheckBox};
    return {};
}

std::optional<QString> ReadBox(const BoxReading& reading, const QString& value)
{
    using Kind = BoxReading::Kind;
    QString text = value.trimmed();
    if (text.isEmpty())
        return text;
    switch (reading.kind) {
    case Kind::None:
        return value;
    case Kind::CheckBox:
        text = text.toUpper();
        return text == u"Y" || text == u"N" ? std::optional(text) : std::nullopt;
    case Kind::IdentifierWithoutPoints:
        text.remove(u'.');
        [[fallthrough]];
    case Kind::Identifier:
        return AsciiSpelling::FileText(text).size() <= reading.width ? std::optional(text) : std::nullopt;
    case Kind::Digits:
        if (text.size() > reading.width || !std::all_of(text.cbegin(), text.cend(), IsDigit))
            return std::nullopt;
        return text;
    case Kind::NineDigits:
    case Kind::ZipCode: {
        // Most are stored as their digits alone, and are read as they are.
        QString digits;
        if (std::all_of(text.cbegin(), text.cend(), IsDigit))
            digits = text;
        else
            for (QChar c : text)
                if (c != u'-' && !c.isSpace())
                    digits += c;
        const bool sized
            = reading.kind == Kind::ZipCode ? digits.size() == 5 || digits.size() == 9 : digits.size() == 9;
        if (!sized || !std::all_of(digits.cbegin(), digits.cend(), IsDigit))
            return std::nullopt;
        return digits;
    }
    case Kind::State:
        text = text.toUpper();
        return CodeLists::ValidState(text) ? std::optional(text) : std::nullopt;
    case Kind::NameControl: {
        const auto allowed = [](QChar c) {
            return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-' || c == u'&';
        };
        if (text.size() > reading.width || !std::all_of(text.cbegin(), text.cend(), allowed))
            return std::nullopt;
        return text.toUpper();
    }
    case Kind::Months: {
        if (text.size() > 2 || !std::all_of(text.cbegin(), text.cend(), IsDigit))
            return std::nullopt;
        const int months = text.toInt();
        return months >= 1 && months <= 12 ? std::optional(QString::number(months)) : std::nullopt;
    }
    case Kind::PastYear: {
        // A year that is none at all is the year rule's to name.
        const std::optional<int> year = UsDate::ReadYear(text);
        if (year && *year > sProgramYear.toInt())
            return std::nullopt;
        return text;
    }
    }
    return value;
}

QString BoxFault(const BoxReading& reading, const QString& value)
{
    using Kind = BoxReading::Kind;
    const QString text = value.trimmed();
    switch (reading.kind) {
    case Kind::None:
        break;
    case Kind::CheckBox:
        return QStringLiteral("holds \"%1\"; a check box holds Y or N").arg(text);
    case Kind::Identifier:
    case Kind::IdentifierWithoutPoints:
        return QStringLiteral("is longer than its %1 positions (%2)").arg(reading.width).arg(text);
    case Kind::Digits:
        return std::all_of(text.cbegin(), text.cend(), IsDigit)
            ? QStringLiteral("has more digits than the %1 its field holds (%2)").arg(reading.width).arg(text)
            : QStringLiteral("is not a code of digits (%1)").arg(text);
    case Kind::NineDigits:
        return QStringLiteral("is not nine digits");
    case Kind::State:
        return QStringLiteral("holds \"%1\", which is not a state abbreviation").arg(text);
    case Kind::ZipCode:
        return QStringLiteral("is not a ZIP code of five or nine digits (%1)").arg(text);
    case Kind::NameControl:
        return QStringLiteral("holds \"%1\"; a name control is at most %2 letters, digits, hyphens and ampersands")
            .arg(text)
            .arg(reading.width);
    case Kind::Months:
        return QStringLiteral("is not a number of months from 1 to 12 (%1)").arg(text);
    case Kind::PastYear:
        return QStringLiteral("is a year after %1 (%2)").arg(sProgramYear, text);
    }
    return {};
}

std::optional<QString> WholeCountDigits(const QString& value)
{
    const std::optional<QStringView> whole = WithoutZeroFraction(value);
    if (!whole)
        return std::nullopt;
    const QStringView text = *whole;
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

std::optional<int> WholePercent(const QString& value)
{
    const std::optional<QStringView> whole = WithoutZeroFraction(value);
    if (!whole)
        return std::nullopt;
    int percent = 0; // stays above 100 once past it, however many digits follow
    for (QChar c : *whole) {
        if (!IsDigit(c))
            return std::nullopt;
        percent = std::min(percent * 10 + c.digitValue(), 1000);
    }
    if (whole->isEmpty() || percent > 100)
        return std::nullopt;
    return percent;
}

bool CodeList::Accepts(QString& code) const
{
    code = code.trimmed();
    if (isValid)
        return isValid(code);
    return FieldRule::InCodeList(oneOf, code);
}

QString CodeList::Codes() const
{
    if (validCodes)
        return validCodes();
    QStringList codes;
    for (char c : oneOf)
        codes << QString(QLatin1Char(c));
    return codes.join(QStringLiteral(", "));
}

const CodeList* CodeListOf(std::string_view formId, std::string_view key)
{
    for (const CodeField& code : kCodeFields)
        if (code.formId == formId && code.key == key)
            return &code.list;
    const QHash<QString, CodeList>& lists = FieldRuleCodeLists();
    const auto it = lists.constFind(FormCatalogue::toQString(formId) + u'|' + FormCatalogue::toQString(key));
    return it == lists.cend() ? nullptr : &*it;
}

QList<FieldFault> FieldFaults(const cIRSForm& form)
{
    const FormEntry& entry = form.Form();
    const FieldSection* section = FormFieldRules::Section(FormCatalogue::toQString(entry.formId));
    const bool negativeAllowed = AllowsNegativeAmounts(entry.formId);
    QList<FieldFault> faults;
    for (std::size_t i = 0; i < entry.fields.size(); ++i) {
        // Most boxes of a form are blank: those are passed over without naming them.
        const QString value = form.Value(qsizetype(i)).trimmed();
        if (value.isEmpty())
            continue;
        const FormField& field = entry.fields[i];
        const QString key = FormCatalogue::toQString(field.key);
        if (field.amount && !DecimalText::IsPlainAmount(value))
            faults.append({FieldFault::Kind::Amount, BoxOf(field), value, {}});
        else if (field.amount && !negativeAllowed && DecimalText::Read(value).isNegative())
            faults.append({FieldFault::Kind::Negative, BoxOf(field), value, {}});
        const FieldHandling handling = section ? section->RuleFor(key).handling : FieldHandling::Text;
        // A count, a quantity or a percentage that is no plain number ("2.000.000") is named as
        // such before any reading of it as a count or a percentage.
        if (FieldRule::IsNumber(handling) && !FieldRule::KeepsNumber(value)) {
            faults.append({FieldFault::Kind::Box, BoxOf(field), value, {}, NumberFault(value)});
        } else if (handling == FieldHandling::WholeCount) {
            const std::optional<QString> digits = WholeCountDigits(value);
            if (!digits)
                faults.append({FieldFault::Kind::Fraction, BoxOf(field), value, {}});
            else if (digits->size() > kShareCountDigits)
                faults.append({FieldFault::Kind::TooManyDigits, BoxOf(field), value, {}});
        } else if (handling == FieldHandling::WholePercent && !WholePercent(value)) {
            faults.append({FieldFault::Kind::Percent, BoxOf(field), value, {}});
        }
        if (handling == FieldHandling::Date && !UsDate::Read(value))
            faults.append({FieldFault::Kind::Date, BoxOf(field), value, {}});
        if (handling == FieldHandling::Year && !UsDate::ReadYear(value))
            faults.append({FieldFault::Kind::Year, BoxOf(field), value, {}});
        if (handling == FieldHandling::TaxRate && !FieldRule::KeepsTaxRate(value))
            faults.append({FieldFault::Kind::TaxRate, BoxOf(field), value, {}});
        // A code the form's own rule names in its own words is said there (Validate, the save).
        if (const CodeList* list = CodeListOf(entry.formId, field.key); list && list->kind.empty()) {
            QString copy = value;
            if (!list->Accepts(copy))
                faults.append({FieldFault::Kind::Code, BoxOf(field), value, list->Codes()});
        }
        if (const BoxReading reading = BoxReadingOf(entry.formId, field.key); reading && !ReadBox(reading, value))
            faults.append({FieldFault::Kind::Box, BoxOf(field), value, {}, BoxFault(reading, value)});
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
        // Only an amount the IRS file carries as a payment counts: a record whose amounts are all
        // state figures or boxes the file has no place for would be filed carrying none.
        bool anyAmount = !rules.amountCheckBox.empty()
            && ReadBox(kCheckBox, Text(form, FormCatalogue::toQString(rules.amountCheckBox))) == u"Y";
        for (const Amount& a : amounts)
            anyAmount = anyAmount || (a.value != 0 && CountsAsAmount(entry.formId, a.key));
        if (!anyAmount) {
            messages += rules.noAmount == NoAmountRule::Short ? kNoAmountShort : kNoAmount;
            for (const Amount& a : amounts)
                if (a.value != 0 && IsAmountOutsidePayments(entry.formId, a.key))
                    messages += QStringLiteral("//") + BoxOf(*entry.field(a.key)) + kNoPaymentAmount;
        }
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
    // The codes a form's own rule names in its own words, in the order of its rule.
    for (const CodeField& code : kCodeFields)
        if (code.formId == entry.formId && !code.list.kind.empty())
            CheckCode(form, FormCatalogue::toQString(code.key), code.list, messages);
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
        else if (fault.kind == FieldFault::Kind::Percent)
            messages
                += QStringLiteral("//%1 must be a whole percentage from 0 to 100, not %2.").arg(fault.box, fault.value);
        else if (fault.kind == FieldFault::Kind::Date)
            messages += QStringLiteral("//%1: \"%2\" is not a date (MM/DD/YYYY).").arg(fault.box, fault.value);
        else if (fault.kind == FieldFault::Kind::Year)
            messages += QStringLiteral("//%1: \"%2\" is not a year (YYYY).").arg(fault.box, fault.value);
        else if (fault.kind == FieldFault::Kind::TaxRate)
            messages += QStringLiteral("//%1: \"%2\" is not a tax rate (%3).")
                            .arg(fault.box, fault.value, QLatin1String(kTaxRateShape));
        else if (fault.kind == FieldFault::Kind::Amount)
            messages += QStringLiteral("//%1: \"%2\" is not an amount (%3).")
                            .arg(fault.box, fault.value, QLatin1String(kAmountShape));
        else if (fault.kind == FieldFault::Kind::Box)
            messages += QStringLiteral("//%1 %2.").arg(fault.box, fault.reason);
    }
    return messages;
}

} // namespace FormRules
