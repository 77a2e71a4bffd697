#include "fire/FireRecordWriter.h"

#include "data/RecipientColumns.h"
#include "fire/FirePayeeLayouts.h"
#include "fire/FireRecordLayouts.h"
#include "fire/FireReturnCodes.h"
#include "fire/FireValue.h"
#include "forms/FormCatalogue.h"
#include "validation/CodeLists.h"
#include "validation/FormFieldRules.h"
#include "validation/FormRules.h"
#include "validation/RecipientRules.h"

#include <algorithm>

namespace {

using FormCatalogue::toQString;

// The totals slot of an amount code: 0-15 for "1" to "G", 16 for "SITW", 17 for "LITW"; -1 else.
int slotOf(std::string_view code)
{
    if (code == "SITW")
        return 16;
    if (code == "LITW")
        return 17;
    const int start = fire::slotStart(code);
    return start ? (start - 55) / 12 : -1;
}

// A stretch of blanks: the record starts out as blanks, so there is nothing to write.
bool isFiller(const cSpecUnit& u)
{
    return u.type == FireType::Blank && u.source == FireSource::Constant;
}

// Identifying numbers that are stored with hyphens or blanks now and then and written as digits.
bool isNumberField(const cSpecUnit& u)
{
    switch (u.source) {
    case FireSource::Company:
    case FireSource::Recipient:
        return u.key == "TaxID" || u.key == "ZipCode";
    case FireSource::Transmitter:
        return u.key == "T_TransTIN" || u.key == "T_CompanyZipCode" || u.key == "T_VendZipCode";
    default: // the insured's SSN and ZIP code are read as their boxes' readings say
        return false;
    }
}

// The payer's telephone number and extension, written as their digits.
bool isPhoneField(const cSpecUnit& u)
{
    return u.source == FireSource::Company && (u.key == "TelephoneNumber" || u.key == "TelephoneExtension");
}

// The positions of a unit of the payer record.
constexpr int payerUnitLength(std::string_view key)
{
    for (const cSpecUnit& u : fire::kPayerLayout)
        if (u.source == FireSource::Company && u.key == key)
            return u.length;
    return 0;
}

// The payer's telephone number and extension as the payer record writes them, and what keeps them
// from being written as meant: an extension typed after the number goes to the extension's
// positions, and a number long enough to fill its positions would run into an extension.
struct PayerPhone
{
    QString number;
    QString extension;
    QStringList issues;
};

PayerPhone payerPhone(const QString& numberText, const QString& extensionText)
{
    constexpr int numberWidth = payerUnitLength("TelephoneNumber");
    constexpr int extensionWidth = payerUnitLength("TelephoneExtension");
    static_assert(numberWidth > 0 && extensionWidth > 0);
    PayerPhone p;
    const std::optional<FireValue::Phone> parts = FireValue::PhoneParts(numberText);
    const std::optional<QString> extension = FireValue::PhoneDigits(extensionText);
    if (!parts)
        p.issues << QStringLiteral("the telephone number \"%1\" is not a telephone number").arg(numberText.trimmed());
    if (!extension)
        p.issues << QStringLiteral("the telephone extension \"%1\" is not an extension of digits")
                        .arg(extensionText.trimmed());
    if (!parts || !extension)
        return p;
    p.number = parts->number;
    p.extension = extension->isEmpty() ? parts->extension : *extension;
    if (!parts->extension.isEmpty() && !extension->isEmpty() && parts->extension != *extension)
        p.issues << QStringLiteral("the telephone number \"%1\" ends in an extension other than the telephone "
                                   "extension \"%2\"")
                        .arg(numberText.trimmed(), extensionText.trimmed());
    if (p.number.size() > numberWidth)
        p.issues << QStringLiteral("the telephone number \"%1\" has more digits than the %2 its field holds")
                        .arg(numberText.trimmed())
                        .arg(numberWidth);
    else if (!p.extension.isEmpty() && p.number.size() == numberWidth)
        p.issues << QStringLiteral("the telephone number \"%1\" has %2 digits, which would run into its extension "
                                   "in the file")
                        .arg(numberText.trimmed())
                        .arg(numberWidth);
    if (p.extension.size() > extensionWidth)
        p.issues << QStringLiteral("the telephone extension \"%1\" has more digits than the %2 its field holds")
                        .arg(extension->isEmpty() ? parts->extension : extensionText.trimmed())
                        .arg(extensionWidth);
    return p;
}

// A number the form record holds that the file writes as digits alone: a count of shares, a code
// of digits, an identifier.
bool isCountField(const cSpecUnit& u)
{
    return u.source == FireSource::FormDetail
        && (u.type == FireType::Numeric || u.type == FireType::NumericBlank || u.type == FireType::NumericPadBlank);
}

// What a payer or payee field is called in a message.
QString captionOf(std::string_view key)
{
    static constexpr std::pair<std::string_view, const char*> captions[] = {
        {"Name1", "name"},
        {"Name2", "second name line"},
        {"Address1", "mailing address"},
        {"City", "city"},
        {"AccountNum", "account number"},
        {"NameControl", "name control"},
        {"ForeignCountry", "foreign country indicator"},
        {"CorrectedReturn", "corrected return mark"},
        {"LastFilingInd", "last filing indicator"},
        {"ForeignEntityInd", "foreign entity indicator"},
        {"TransferAgentInd", "transfer agent indicator"},
    };
    for (const auto& [name, caption] : captions)
        if (name == key)
            return QString::fromLatin1(caption);
    return toQString(key);
}

// A text holding characters without an ASCII spelling, which the file holds as "?": named with
// what the file holds of it in its `width` positions.
void noteUnspelt(QStringList* into, const QString& caption, const QString& value, int width)
{
    if (into && !FireValue::Unspelt(value).isEmpty())
        *into << QStringLiteral("%1 \"%2\" as \"%3\"")
                     .arg(caption, value.trimmed(), QString::fromLatin1(FireValue::GetString(value, width)).trimmed());
}

// How the payer record reads a column of the payer's row: its check boxes hold Y or N (in either
// case), or are blank; anything else is refused, never filed as ticked or not ticked.
FormRules::BoxReading payerReading(const cSpecUnit& u)
{
    const bool checkBox = u.source == FireSource::Company
        && (u.key == "LastFilingInd" || u.key == "ForeignEntityInd" || u.key == "TransferAgentInd");
    return checkBox ? FormRules::kCheckBox : FormRules::BoxReading {};
}

// The number a text's leading digits form; 0 when it has none.
int leadingNumber(const QString& text)
{
    int n = 0;
    for (QChar c : text.trimmed()) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

} // namespace

struct FireRecordWriter::Context
{
    bool payee = false; // a payee record: its amounts feed the group's codes and totals
    bool curCFS = false; // the payee takes part in the combined federal/state program
    QString state; // the payee's state, or the state totals record's state (trimmed, upper case)
    QString stateCode; // the state's code in the combined federal/state program; empty when none
    QString subject; // who a message names
    // A payee is named by its deciphered name, made only when a message needs it.
    std::function<QString()> payeeSubject;
    QString who() const { return payeeSubject ? payeeSubject() : subject; }
    bool foreign = false; // the payer or payee has a foreign address: no US ZIP code
    QStringList* issues = nullptr; // where the record's refusals go; none when not checked
    QStringList* cut = nullptr; // the payer's or payee's texts that were cut to their fields
    QStringList* unspelt = nullptr; // its texts holding characters the file writes as "?"
    const PayerPhone* phone = nullptr; // the payer record's telephone number and extension
};

FireRecordWriter::FireRecordWriter(FireTransmitter transmitter, QString programYear)
    : transmitter_(std::move(transmitter))
    , programYear_(std::move(programYear))
{ }

bool FireRecordWriter::AllowsNegativeAmounts(const QString& formId)
{
    return FormRules::AllowsNegativeAmounts(formId.toStdString());
}

void FireRecordWriter::beginPayer(const QString& companyId, const QString& formYear)
{
    companyId_ = companyId;
    payerChecked_ = false;
    paymentYear_ = formYear;
    if (leadingNumber(programYear_) > leadingNumber(formYear))
        priorYear_ = QStringLiteral("P"); // stays for the rest of the run
}

void FireRecordWriter::beginGroup(const QString& formId)
{
    endGroup();
    if (!anyGroup_)
        ++recordSeq_; // number 1 stays the transmitter record's
    anyGroup_ = true;
    formId_ = formId;
    formKey_ = formId.toStdString();
    form_ = FormCatalogue::find(QStringView(formId));
    negativeAllowed_ = AllowsNegativeAmounts(formId);
    combinedForm_ = FireReturnCodes::IsCFSForm(formId);
    curARecSeq_ = recordSeq_++;
    payeeSpec_ = fire::SetBIndSpecs(formId.toStdString());
}

void FireRecordWriter::endGroup()
{
    formId_.clear();
    formKey_.clear();
    form_ = nullptr;
    negativeAllowed_ = false;
    combinedForm_ = false;
    directSalesOnly_ = false;
    payeeSpec_ = {};
    payeeUnits_.clear();
    payeeBlank_.clear();
    notFiledBoxes_.clear();
    boundRow_ = nullptr;
    groupPayees_ = 0;
    codesMet_.clear();
    codesSeen_ = 0;
    totals_ = {};
    payerCFS_ = false;
    statesMet_.clear();
    stateTotals_.clear();
    statePayees_.clear();
}

QString FireRecordWriter::amountCodes() const
{
    QStringList codes = codesMet_;
    // A 1099-MISC payer that reports only the direct sales indicator files it under code 1, with
    // zeros in the payees' amounts.
    if (directSalesOnly_ && !codes.contains(QStringLiteral("1")))
        codes << QStringLiteral("1");
    if (const fire::FireAmountCodes* allowed = fire::AmountCodesOf(formKey_);
        codes.isEmpty() && groupPayees_ > 0 && allowed && !allowed->codes.empty())
        codes << QString(QLatin1Char(allowed->codes.front()));
    return FireReturnCodes::GetAmountCodes(codes);
}

bool FireRecordWriter::fail(const QString& message)
{
    undecipherable_ = false;
    error_ = message;
    return false;
}

QString FireRecordWriter::payeeName(const FireRow& payee) const
{
    QString name = payee.text(nameColumn_);
    if (decrypt_ && !name.isEmpty())
        name = decrypt_(name).value_or(QString());
    return name.trimmed();
}

std::optional<QString> FireRecordWriter::joinedValue(
    const cSpecUnit& u, const FireRow& payee, const std::array<int, 3>& columns, const Context& ctx) const
{
    QStringList texts;
    for (int i = 0; i < 2; ++i)
        if (const QString text = payee.text(columns[size_t(i)]).simplified(); !text.isEmpty())
            texts << text;
    QString text = texts.join(QLatin1Char(' '));
    const QString stored = payee.text(columns[2]).trimmed();
    const QString year = QString::fromLatin1(FireValue::GetDateYear(stored, 4)).trimmed();
    if (ctx.issues && !stored.isEmpty() && year.isEmpty())
        *ctx.issues
            << QStringLiteral("%1 is not a year (%2)").arg(boxOf(fire::JoinedField(formKey_, u.key)->year), stored);
    const int room = u.length - (year.isEmpty() ? 0 : int(year.size()) + 1);
    noteUnspelt(ctx.unspelt, QStringLiteral("vehicle make and model"), text, room);
    if (FireValue::ToFileText(text).size() > room) {
        text = QString::fromLatin1(FireValue::ToFileText(text).left(room)).trimmed();
        if (ctx.cut)
            *ctx.cut << QStringLiteral("vehicle make and model");
    }
    if (!year.isEmpty())
        text = text.isEmpty() ? year : text + QLatin1Char(' ') + year;
    return text;
}

void FireRecordWriter::bindPayeeColumns(const FireRow& payee)
{
    // The payee spec is the common part followed by the form's own; their columns, and what the
    // form's boxes are held to, are found once for the group.
    boundRow_ = &payee;
    payeeUnits_.clear();
    payeeBlank_ = QByteArray(fire::kRecordLength, ' ');
    joinedColumns_.clear();
    for (FireRecordSpec part : {FireRecordSpec(fire::kPayeeCommonLayout), payeeSpec_}) {
        for (const cSpecUnit& u : part) {
            const fire::FireJoinedField* joined
                = u.source == FireSource::FormDetail ? fire::JoinedField(formKey_, u.key) : nullptr;
            PayeeUnit unit;
            if (u.source == FireSource::FormDetail && !joined)
                unit.box = {FormRules::CodeListOf(formKey_, u.key), FormRules::BoxReadingOf(formKey_, u.key)};
            else if (u.source == FireSource::Recipient)
                unit.box = {nullptr, RecipientRules::BoxReadingOf(u.key)};
            unit.slot = slotOf(u.amountCode);
            // The layout's own text is the same in every payee's record.
            const bool own = u.source == FireSource::Constant && u.type == FireType::String && u.translation.empty();
            if (own) {
                const QByteArray text
                    = FireValue::StringPad(QByteArray(u.key.data(), qsizetype(u.key.size())), u.length, ' ', false);
                payeeBlank_.replace(u.start - 1, text.size(), text);
            }
            unit.filler = isFiller(u) || own;
            unit.countsAsAmount = unit.slot >= 0 && FormRules::CountsAsAmount(formKey_, u.key);
            unit.countField = isCountField(u) && !unit.box.reading;
            unit.cutNamed = u.source == FireSource::FormDetail && u.type == FireType::String && !joined
                && !unit.box.codes && !unit.box.reading && u.translation.empty();
            unit.directSales = u.key == "DirectSalesInd";
            if (joined) {
                unit.column = kJoined - int(joinedColumns_.size());
                joinedColumns_.push_back({payee.column(FireSource::FormDetail, joined->texts[0]),
                    payee.column(FireSource::FormDetail, joined->texts[1]),
                    payee.column(FireSource::FormDetail, joined->year)});
            } else {
                unit.column = u.source == FireSource::Constant ? -1 : payee.column(u.source, u.key);
            }
            payeeUnits_.push_back(unit);
        }
    }
    stateColumn_ = payee.column(FireSource::Recipient, "State");
    seqColumn_ = payee.column(FireSource::Recipient, "Seq");
    nameColumn_ = payee.column(FireSource::Recipient, "Name1");
    foreignColumn_ = payee.column(FireSource::Recipient, "ForeignCountry");
    correctedColumn_ = payee.column(FireSource::Recipient, "CorrectedReturn");

    // The form's boxes that the record has no place for, each with its tally for the whole run.
    notFiledBoxes_.clear();
    const FieldSection* section = FormFieldRules::Section(formId_);
    for (const fire::FireFieldNotFiled& n : fire::kFieldsNotFiled) {
        if (n.formId != formKey_)
            continue;
        const FormField* field = form_ ? form_->field(n.key) : nullptr;
        NotFiledBox box;
        box.column = payee.column(FireSource::FormDetail, n.key);
        box.amount = field && field->amount;
        box.indicator = section && section->RuleFor(toQString(n.key)).handling == FieldHandling::Indicator;
        const QString name = boxOf(n.key);
        box.tally = std::find_if(notFiled_.cbegin(), notFiled_.cend(), [&](const NotFiled& t) {
            return t.formId == formId_ && t.box == name;
        }) - notFiled_.cbegin();
        if (box.tally == notFiled_.size())
            notFiled_ << NotFiled {formId_, name, toQString(n.reason), 0};
        notFiledBoxes_.push_back(box);
    }
}

QStringList FireRecordWriter::NotFiledLines(std::initializer_list<const FireRecordWriter*> writers)
{
    QList<NotFiled> boxes;
    for (const FireRecordWriter* writer : writers)
        for (const NotFiled& box : writer->notFiled()) {
            auto it = std::find_if(boxes.begin(), boxes.end(),
                [&](const NotFiled& b) { return b.formId == box.formId && b.box == box.box; });
            if (it == boxes.end())
                boxes << box;
            else
                it->payees += box.payees;
        }
    QStringList lines;
    for (const NotFiled& box : boxes)
        if (box.payees > 0)
            lines << QStringLiteral("form %1, %2: %3 payee%4 (%5)")
                         .arg(box.formId, box.box)
                         .arg(box.payees)
                         .arg(box.payees == 1 ? QString() : QStringLiteral("s"), box.reason);
    return lines;
}

bool FireRecordWriter::GetBRecord(const FireRow& payee, QByteArray& record)
{
    if (boundRow_ != &payee)
        bindPayeeColumns(payee);

    Context ctx;
    ctx.payee = true;
    ctx.state = FireReturnCodes::StateKey(payee.text(stateColumn_));
    ctx.stateCode = FireReturnCodes::TransToSCode(ctx.state);
    ctx.curCFS = combinedForm_ && !ctx.stateCode.isEmpty();
    ctx.payeeSubject = [this, &payee] {
        return QStringLiteral("payee %1 (%2) of company %3, form %4")
            .arg(payee.text(seqColumn_), payeeName(payee), companyId_, formId_);
    };
    ctx.foreign = RecipientRules::ForeignAddress(payee.text(foreignColumn_));
    QStringList issues, cut, unspelt;
    ctx.issues = &issues;
    ctx.cut = &cut;
    ctx.unspelt = &unspelt;
    bool anyAmount = false; // an amount other than zero
    bool anyPayment = false; // an amount other than zero that meets the no-amount rule
    bool zeroPayment = false; // a payment amount typed as zero
    bool directSales = false;
    QStringList notCounted; // the boxes holding amounts that cannot be the record's only one
    // The state's totals are found once for the payee's dozen amounts; nothing is added to the
    // map while they are summed, so the place stays valid.
    Totals* stateTotals = nullptr;
    if (ctx.curCFS) {
        auto it = stateTotals_.find(ctx.state);
        if (it == stateTotals_.end()) {
            statesMet_ << ctx.state;
            it = stateTotals_.insert(ctx.state, Totals {});
        }
        stateTotals = &*it;
    }
    payerCFS_ = payerCFS_ || ctx.curCFS;

    record = payeeBlank_;
    std::vector<PayeeUnit>::const_iterator unit = payeeUnits_.cbegin();
    for (FireRecordSpec part : {FireRecordSpec(fire::kPayeeCommonLayout), payeeSpec_}) {
        for (const cSpecUnit& u : part) {
            const PayeeUnit& plan = *unit++;
            if (plan.filler)
                continue;
            const int at = plan.column;
            std::optional<QString> value = at <= kJoined
                ? joinedValue(u, payee, joinedColumns_[size_t(kJoined - at)], ctx)
                : unitValue(u, &payee, at, ctx, &plan.box);
            if (!value)
                return false;
            // A form's text longer than its field is cut there, and named once the file is written.
            if (plan.cutNamed && FireValue::LongerThan(*value, u.length))
                cut << boxOf(u);
            if (plan.cutNamed)
                noteUnspelt(&unspelt, boxOf(u), *value, u.length);
            if (u.type == FireType::Percent && !value->trimmed().isEmpty() && !FormRules::WholePercent(*value))
                issues << QStringLiteral("%1 is not a whole percentage from 0 to 100 (%2)")
                              .arg(boxOf(u), value->trimmed());
            // Never the digits without their point, never cut; a box with a reading was read by it.
            if (plan.countField)
                value = numberDigits(u, *value, issues);
            std::optional<qint64> cents;
            if (const int slot = plan.slot; slot >= 0) {
                cents = FireValue::ParseCents(*value);
                if (!cents)
                    return fail(QStringLiteral("The amount \"%1\" of %2 is not a number.").arg(*value, ctx.who()));
                if (slot < 16 && *cents != 0) {
                    if (plan.countsAsAmount)
                        anyPayment = true;
                    else
                        notCounted << boxOf(u);
                }
                zeroPayment = zeroPayment || (slot < 16 && *cents == 0 && !value->trimmed().isEmpty());
                if (!value->isEmpty() && slot < 16 && !(codesSeen_ & (1u << slot))) {
                    codesSeen_ |= 1u << slot;
                    codesMet_ << toQString(u.amountCode);
                }
                if (*cents < 0 && !negativeAllowed_)
                    issues << QStringLiteral("%1 is negative (%2), which form %3 does not allow")
                                  .arg(boxOf(u), value->trimmed(), formId_);
                anyAmount = anyAmount || (slot < 16 && *cents != 0);
                totals_[size_t(slot)] += *cents;
                if (stateTotals)
                    (*stateTotals)[size_t(slot)] += *cents;
            }
            directSales = directSales || (plan.directSales && *value == QLatin1String("1"));
            // Most of a payee's fields are amounts and plain texts: they go straight into their place.
            char* field = record.data() + u.start - 1;
            if ((u.type == FireType::Money && cents && FireValue::PutNumber(*cents, field, u.length))
                || (u.type == FireType::String && u.source != FireSource::Constant
                    && FireValue::PutString(*value, field, u.length)))
                continue;
            if (u.type == FireType::RecordSeq && FireValue::PutNumber(recordSeq_, field, u.length)) {
                ++recordSeq_;
                continue;
            }
            const std::optional<QByteArray> text = unitText(u, *value, ctx, cents);
            if (!text)
                return false;
            // A date or year that is none is written as blanks: the payee is refused instead.
            if ((u.type == FireType::Date || u.type == FireType::DateYear) && u.source == FireSource::FormDetail
                && !value->trimmed().isEmpty() && text->trimmed().isEmpty())
                issues << QStringLiteral("%1 is not a %2 (%3)")
                              .arg(boxOf(u), u.type == FireType::Date ? QStringLiteral("date") : QStringLiteral("year"),
                                  value->trimmed());
            record.replace(u.start - 1, text->size(), *text);
        }
    }
    if (directSales && !anyAmount && formId_ == QLatin1String("1099MISC"))
        directSalesOnly_ = true;
    // The boxes the record has no place for are tallied for the run's summary; a payee whose
    // amounts stand only there would be filed carrying none.
    QStringList unplaced;
    for (const NotFiledBox& box : notFiledBoxes_) {
        QString text = payee.text(box.column).trimmed();
        if (box.indicator) {
            // A check box is refused here as where the record has its place.
            const std::optional<QString> read = FormRules::ReadBox(FormRules::kCheckBox, text);
            if (!read) {
                issues << notFiled_[box.tally].box + QLatin1Char(' ') + FormRules::BoxFault(FormRules::kCheckBox, text);
                continue;
            }
            text = *read;
        }
        if (text.isEmpty() || (box.indicator && text == QLatin1String("N"))
            || (box.amount && FireValue::ParseCents(text) == 0))
            continue;
        NotFiled& tally = notFiled_[box.tally];
        ++tally.payees;
        if (box.amount)
            unplaced << tally.box;
    }
    // A correction may clear a return's amounts, as the validation lets it.
    const QString corrected = payee.text(correctedColumn_).trimmed();
    const bool correction = corrected.startsWith(QLatin1Char('G')) || corrected.startsWith(QLatin1Char('C'));
    if (!anyPayment && !directSales && !correction && FormRules::RequiresAnAmount(formKey_)) {
        QStringList why;
        if (!unplaced.isEmpty())
            why << QStringLiteral("%1 %2 no place in the 2012 file")
                       .arg(unplaced.join(QStringLiteral(", ")),
                           unplaced.size() == 1 ? QStringLiteral("has") : QStringLiteral("have"));
        if (!notCounted.isEmpty())
            why << QStringLiteral("%1 cannot be its only amount").arg(notCounted.join(QStringLiteral(", ")));
        issues << (zeroPayment ? QStringLiteral("the record would carry no payment amount other than 0")
                               : QStringLiteral("the record would carry no payment amount"))
                + (why.isEmpty() ? QString() : QStringLiteral(": ") + why.join(QStringLiteral("; ")));
    }
    if (!issues.isEmpty())
        problems_ << ctx.who() + QStringLiteral(": ") + issues.join(QStringLiteral("; "));
    if (!cut.isEmpty())
        cut_ << ctx.who() + QStringLiteral(": ") + cut.join(QStringLiteral(", "));
    if (!unspelt.isEmpty())
        unspelt_ << ctx.who() + QStringLiteral(": ") + unspelt.join(QStringLiteral(", "));
    ++totalB_;
    ++groupPayees_;
    ++statePayees_[ctx.state];
    return true;
}

bool FireRecordWriter::GetCRecord(QByteArray& record)
{
    Context ctx;
    ctx.subject = QStringLiteral("the form %1 payer group of company %2").arg(formId_, companyId_);
    return assemble(fire::kEndOfPayerLayout, nullptr, nullptr, ctx, record);
}

bool FireRecordWriter::GetKRecords(QList<QByteArray>& records)
{
    records.clear();
    if (!payerCFS_)
        return true;
    for (const QString& state : statesMet_) {
        Context ctx;
        ctx.state = state;
        ctx.stateCode = FireReturnCodes::TransToSCode(state);
        ctx.subject
            = QStringLiteral("state %1 of the form %2 payer group of company %3").arg(state, formId_, companyId_);
        QByteArray record;
        if (!assemble(fire::kStateTotalsLayout, nullptr, nullptr, ctx, record))
            return false;
        records << record;
    }
    return true;
}

bool FireRecordWriter::GetARecord(const FireRow& payer, QByteArray& record)
{
    Context ctx;
    ctx.subject = QStringLiteral("the payer record of company %1").arg(companyId_);
    const PayerPhone phone = payerPhone(payer.text(payer.column(FireSource::Company, "TelephoneNumber")),
        payer.text(payer.column(FireSource::Company, "TelephoneExtension")));
    ctx.phone = &phone;
    // The payer's own values are checked once, whatever number of groups it has.
    QStringList issues, cut, unspelt;
    if (!payerChecked_) {
        ctx.issues = &issues;
        ctx.cut = &cut;
        ctx.unspelt = &unspelt;
        const QString foreign = payer.text(payer.column(FireSource::Company, "ForeignEntityInd"));
        ctx.foreign = FormRules::ReadBox(FormRules::kCheckBox, foreign) == u"Y";
        issues << phone.issues;
        payerChecked_ = true;
    }
    std::vector<int> columns;
    const bool ok = assemble(fire::kPayerLayout, &payer, &columns, ctx, record);
    const QString who = QStringLiteral("payer %1 (%2): ")
                            .arg(companyId_, payer.text(payer.column(FireSource::Company, "Name1")).trimmed());
    if (!issues.isEmpty())
        problems_ << who + issues.join(QStringLiteral("; "));
    if (!cut.isEmpty())
        cut_ << who + cut.join(QStringLiteral(", "));
    if (!unspelt.isEmpty())
        unspelt_ << who + unspelt.join(QStringLiteral(", "));
    ++totalA_;
    return ok;
}

bool FireRecordWriter::GetTRecord(QByteArray& record)
{
    Context ctx;
    ctx.subject = QStringLiteral("the transmitter record");
    return assemble(fire::kTransmitterLayout, nullptr, nullptr, ctx, record);
}

bool FireRecordWriter::GetFRecord(QByteArray& record)
{
    Context ctx;
    ctx.subject = QStringLiteral("the end of transmission record");
    return assemble(fire::kEndOfTransmissionLayout, nullptr, nullptr, ctx, record);
}

bool FireRecordWriter::assemble(
    FireRecordSpec spec, const FireRow* row, std::vector<int>* columns, const Context& ctx, QByteArray& record)
{
    if (row && columns && columns->size() != spec.size()) {
        columns->clear();
        for (const cSpecUnit& u : spec)
            columns->push_back(u.source == FireSource::Company ? row->column(u.source, u.key) : -1);
    }
    record = QByteArray(fire::kRecordLength, ' ');
    for (size_t i = 0; i < spec.size(); ++i) {
        const cSpecUnit& u = spec[i];
        if (isFiller(u))
            continue;
        const BoxRules box {nullptr, payerReading(u)};
        const std::optional<QString> value = unitValue(u, row, columns ? (*columns)[i] : -1, ctx, &box);
        if (!value)
            return false;
        const std::optional<QByteArray> text = unitText(u, *value, ctx);
        if (!text)
            return false;
        record.replace(u.start - 1, text->size(), *text);
    }
    return true;
}

std::optional<QString> FireRecordWriter::unitValue(
    const cSpecUnit& u, const FireRow* row, int column, const Context& ctx, const BoxRules* box)
{
    QString value;
    switch (u.source) {
    case FireSource::Constant:
        value = toQString(u.key);
        break;
    case FireSource::Transmitter:
        value = transmitter_.value(u.key);
        break;
    case FireSource::Run:
        value = runValue(u.key);
        break;
    case FireSource::Company:
    case FireSource::Recipient:
    case FireSource::FormDetail:
        value = row ? row->text(column) : QString();
        if (u.source == FireSource::Recipient && decrypt_ && RecipientColumns::Enciphered(u.key) && !value.isEmpty()) {
            const std::optional<QString> clear = decrypt_(value);
            if (!clear) {
                fail(QStringLiteral("The %1 of %2 could not be deciphered: the encryption password does not fit.")
                         .arg(toQString(u.key), ctx.who()));
                undecipherable_ = true; // fail() clears it
                return std::nullopt;
            }
            value = *clear;
        }
        break;
    }
    if (isNumberField(u))
        value = FireValue::WithoutSeparators(value);
    if (const FormRules::CodeList* list = box ? box->codes : nullptr) {
        // A code is held against the list the save and the validation hold it against, and written
        // as that list spells it.
        QString code = value;
        if (code.trimmed().isEmpty()) {
            if (list->blankRefused && ctx.issues)
                *ctx.issues
                    << QStringLiteral("%1 is blank; it takes one of its codes: %2").arg(boxOf(u), list->Codes());
        } else if (list->Accepts(code)) {
            value = code;
        } else if (ctx.issues) {
            *ctx.issues << QStringLiteral("%1 holds \"%2\", which is not one of its codes: %3")
                               .arg(boxOf(u), value.trimmed(), list->Codes());
        }
    }
    // A box with a reading is written as the save and the validation read it, or refused by name.
    if (box && box->reading) {
        if (std::optional<QString> read = FormRules::ReadBox(box->reading, value)) {
            value = *read;
        } else {
            if (ctx.issues)
                *ctx.issues << (u.source == FireSource::FormDetail
                                       ? boxOf(u)
                                       : QStringLiteral("the %1 (%2)").arg(captionOf(u.key), toQString(u.key)))
                        + QLatin1Char(' ') + FormRules::BoxFault(box->reading, value);
            value.clear();
        }
    }
    if (ctx.issues)
        check(u, value, ctx);
    if (isPhoneField(u) && ctx.phone)
        value = u.key == "TelephoneNumber" ? ctx.phone->number : ctx.phone->extension;
    if (!u.translation.empty())
        value = FireValue::GetTranslation(value, u.translation);
    return value;
}

// A payer's or payee's value that the IRS requires or reads as a number.
void FireRecordWriter::check(const cSpecUnit& u, const QString& value, const Context& ctx) const
{
    if (u.source != FireSource::Company && u.source != FireSource::Recipient)
        return;
    const bool payer = u.source == FireSource::Company;
    QStringList& issues = *ctx.issues;
    const std::string_view key = u.key;
    if (key == "TaxID") {
        // A payee whose TIN has been applied for is filed without one; a payer never is. The TIN
        // itself is not repeated in the message.
        if (value.isEmpty() && payer)
            issues << QStringLiteral("the TIN is missing");
        else if (!value.isEmpty() && !FireValue::IsDigits(value, 9))
            issues << QStringLiteral("the TIN is not nine digits");
    } else if (key == "ZipCode" && !ctx.foreign) {
        // A US address needs its ZIP code, the payer's as a payee's: the record would go blank there.
        if (value.trimmed().isEmpty())
            issues << QStringLiteral("the ZIP code is missing");
        else if (!FormRules::ReadBox(FormRules::kZipCode, value))
            issues << QStringLiteral("the ZIP code \"%1\" is neither five nor nine digits").arg(value);
    } else if (key == "CorrectedReturn" && !RecipientRules::IsCorrectionMark(value)) {
        // A mark the passes do not select by ("g", "X") would stand in the original returns' file.
        issues << QStringLiteral("the %1 (CorrectedReturn) ").arg(captionOf(key))
                + RecipientRules::CorrectionMarkFault(value);
    } else if (key == "Name1" || key == "Address1" || key == "City") {
        if (value.trimmed().isEmpty())
            issues << QStringLiteral("the %1 is missing").arg(captionOf(key));
    } else if (key == "State" && !ctx.foreign) {
        // Held against the list the validation holds a recipient's state against, as stored: never
        // the first two letters of a name ("Maine" is not "MA").
        if (value.trimmed().isEmpty())
            issues << QStringLiteral("the state is missing");
        else if (!CodeLists::ValidState(value))
            issues << QStringLiteral("the state \"%1\" is not a state abbreviation").arg(value);
    }
    // The texts the file holds as they can be written: named when cut, or when a character has no
    // spelling there. An account number is one: the payee matching compares it as written.
    if (u.type == FireType::String
        && (key == "Name1" || key == "Name2" || key == "Address1" || key == "City" || key == "AccountNum")) {
        if (ctx.cut && FireValue::LongerThan(value, u.length)
            && FireValue::ToFileText(value).trimmed().size() > u.length)
            *ctx.cut << captionOf(key);
        noteUnspelt(ctx.unspelt, captionOf(key), value, u.length);
    }
}

QString FireRecordWriter::boxOf(const cSpecUnit& u) const
{
    return boxOf(u.key);
}

QString FireRecordWriter::boxOf(std::string_view key) const
{
    const FormField* field = form_ ? form_->field(key) : nullptr;
    if (!field || field->importLabel.empty())
        return toQString(key);
    return QStringLiteral("%1 (%2)").arg(toQString(field->importLabel), toQString(key));
}

QString FireRecordWriter::numberDigits(const cSpecUnit& u, const QString& value, QStringList& issues) const
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return trimmed; // zeros or blanks, as the type writes an empty value
    if (u.type == FireType::NumericPadBlank) {
        // An identifier that may hold letters (a CUSIP number): its points go, nothing else.
        const std::optional<QString> whole = FireValue::WholeNumber(trimmed);
        if (!whole)
            issues
                << QStringLiteral("%1 holds a fraction (%2); the file takes whole numbers only").arg(boxOf(u), trimmed);
        else if (FireValue::ToFileText(*whole).size() > u.length)
            issues
                << QStringLiteral("%1 is longer than its %2 positions (%3)").arg(boxOf(u)).arg(u.length).arg(trimmed);
        return whole.value_or(QString());
    }
    // A count: digits, US thousands commas and a zero fraction as typed ("1,200", "12.00").
    const std::optional<QString> digits = FormRules::WholeCountDigits(trimmed);
    if (!digits) {
        issues << (FireValue::WholeNumber(trimmed)
                ? QStringLiteral("%1 is not a whole number (%2)").arg(boxOf(u), trimmed)
                : QStringLiteral("%1 holds a fraction (%2); the file takes whole numbers only").arg(boxOf(u), trimmed));
        return {};
    }
    if (digits->size() > u.length) {
        issues << QStringLiteral("%1 has more digits than the %2 its field holds (%3)")
                      .arg(boxOf(u))
                      .arg(u.length)
                      .arg(trimmed);
        return {};
    }
    return *digits;
}

QString FireRecordWriter::runValue(std::string_view name) const
{
    if (name == "PaymentYear")
        return paymentYear_;
    if (name == "PriorYear")
        return priorYear_;
    if (name == "PayerCFS")
        return payerCFS_ ? QStringLiteral("1") : QString();
    if (name == "TypeOfReturn")
        return FireReturnCodes::GetTypeOfReturn(formId_);
    if (name == "AmountCodes")
        return amountCodes();
    return {};
}

std::optional<QByteArray> FireRecordWriter::unitText(
    const cSpecUnit& u, const QString& value, const Context& ctx, std::optional<qint64> cents)
{
    const int width = u.length;
    const auto number = [&](qint64 n) { return FireValue::GetNumber(QString::number(n), width); };
    const auto money = [&](qint64 total) -> std::optional<QByteArray> {
        auto text = FireValue::MoneyFromCents(total, width);
        if (!text)
            fail(QStringLiteral("The total %1 of %2 does not fit its %3 positions.")
                     .arg(QString::number(double(total) / 100, 'f', 2), ctx.who())
                     .arg(width));
        return text;
    };
    const auto stateTotal = [&](std::string_view code) -> qint64 {
        const auto it = stateTotals_.constFind(ctx.state);
        return it == stateTotals_.cend() ? 0 : (*it)[size_t(slotOf(code))];
    };

    if (u.source == FireSource::Constant && u.type == FireType::String)
        return FireValue::StringPad(value.toLatin1(), width, ' ', false); // the layout's own text, CR LF included

    switch (u.type) {
    case FireType::String:
        return FireValue::GetString(value, width);
    case FireType::StringRight:
        return FireValue::GetStringRight(value, width);
    case FireType::Numeric:
        return FireValue::GetNumber(value, width);
    case FireType::NumericBlank:
        return FireValue::GetNumberBlank(value, width);
    case FireType::NumericPadBlank:
        return FireValue::GetNumberPadBlank(value, width);
    case FireType::Money: {
        auto text = cents ? FireValue::MoneyFromCents(*cents, width) : FireValue::GetMoney(value, width);
        if (!text)
            fail(cents || FireValue::ParseCents(value)
                    ? QStringLiteral("The amount %1 of %2 is too large for its %3 positions.")
                          .arg(value, ctx.who())
                          .arg(width)
                    : QStringLiteral("The amount \"%1\" of %2 is not a number.").arg(value, ctx.who()));
        return text;
    }
    case FireType::Date:
        return FireValue::GetDate(value, width);
    case FireType::DateYear:
        return FireValue::GetDateYear(value, width);
    case FireType::DateMonth:
        return FireValue::GetDateMonth(value, width);
    case FireType::Percent:
        // A percentage the file does not take is listed among the payee's problems.
        return FireValue::GetPercent(value, width).value_or(FireValue::GetBlank(width));
    case FireType::Blank:
        return FireValue::GetBlank(width);
    case FireType::RecordSeq:
        return number(recordSeq_++);
    case FireType::CurARecRecordSeq:
        return number(curARecSeq_);
    case FireType::AmountTotal:
        return money(totals_[size_t(slotOf(u.amountCode))]);
    case FireType::StateAmountTotal:
        return money(stateTotal(u.amountCode));
    case FireType::FormTotalRecip:
        return number(groupPayees_);
    case FireType::StateTotalRecip:
        return number(statePayees_.value(ctx.state));
    case FireType::TotalARecords:
        return number(totalA_);
    case FireType::TotalBRecords:
        return number(totalB_);
    case FireType::CurCFSCode:
        return FireValue::GetString(ctx.curCFS ? ctx.stateCode : QString(), width);
    case FireType::AbsCFSCode:
        return FireValue::GetString(ctx.stateCode, width);
    }
    return FireValue::GetBlank(width);
}
