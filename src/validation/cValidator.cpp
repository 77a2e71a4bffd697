#include "validation/cValidator.h"

#include "app/AnsiChar.h"
#include "data/RecipientColumns.h"
#include "data/cBatch.h"
#include "data/cRecipient.h"
#include "forms/cIRSForm.h"
#include "validation/FormFieldRules.h"
#include "validation/FormRules.h"
#include "validation/RecipientRules.h"
#include "validation/RecordSections.h"

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Where a form code or section name leads: the section FormatField uses and the one keystrokes
// and whole texts go through (with or without the format step).
struct Route
{
    const FieldSection* format = nullptr;
    const FieldSection* keypress = nullptr;
    bool keypressFormats = false;
    bool isForm = false;
};

Route RouteFor(const QString& sFormName)
{
    const QString name = sFormName.trimmed().toUpper();
    if (const FieldSection* form = FormFieldRules::Section(name))
        return {form, form, false, true};
    if (name == u"REGISTRATION")
        return {&RecordSections::Registration(), &RecordSections::Registration()};
    if (name == u"COMPANY")
        return {&RecordSections::Company(), &RecordSections::Company()};
    if (name == u"TWKORDERS")
        return {&RecordSections::TwkOrders(), &RecordSections::TwkOrders()};
    if (name == u"TWKMESSAGES" || name == u"TWKCUSTOMERS" || name == u"TWKORDERNOTES")
        return {nullptr, &RecordSections::TwkOrders()};
    // The FIRE batch screen cleans a box it leaves through here, date and time formatted.
    if (name == u"TWKFBATCHES")
        return {nullptr, &RecordSections::TwkFBatches(), true};
    if (name == u"PREPAY")
        return {nullptr, &RecordSections::PrePay()};
    if (name == u"ADDLINFO")
        return {&RecordSections::AddlInfo(), &RecordSections::AddlInfo()};
    return {};
}

QString FormatBy(const TextCleaner& cleaner, const Route& route, const QString& key, const QString& value)
{
    return route.format ? route.format->Apply(cleaner, key, value, true) : value;
}

// A section's rules for the fields of one record layout (the recipient's columns, a form's boxes),
// in the layout's order. An import formats thousands of recipients of one form: their rules are
// looked up by name once per form, not once per field of every recipient.
using RuleTable = std::vector<const FieldRule*>;

template<typename Keys>
const RuleTable& RulesOf(const FieldSection& section, const void* layout, const Keys& keys)
{
    // Node-based, so a table handed out stays where it is when another form's is added.
    thread_local std::map<std::pair<const FieldSection*, const void*>, RuleTable> tables;
    const std::pair<const FieldSection*, const void*> id {&section, layout};
    auto it = tables.find(id);
    if (it == tables.end())
        it = tables.emplace(id, section.RulesFor(keys())).first;
    return it->second;
}

// Applies the rules of one record's fields. What a rule makes of an empty value depends on its
// handling alone (a code list's codes never take an empty value), given the cleaning and whether
// it formats, which hold for the whole record: most of a record's fields are empty, so each
// handling's empty result is worked out once per record.
class RecordRules
{
public:
    RecordRules(const TextCleaner& cleaner, bool format)
        : cleaner_(cleaner)
        , format_(format)
    { }

    QString operator()(const FieldRule& rule, const QString& value)
    {
        if (!value.isEmpty())
            return rule.Apply(cleaner_, value, format_);
        std::optional<QString>& known = empty_[std::size_t(rule.handling)];
        if (!known)
            known = rule.Apply(cleaner_, QString(), format_);
        return *known;
    }

private:
    const TextCleaner& cleaner_;
    const bool format_;
    std::array<std::optional<QString>, kFieldHandlings> empty_;
};

} // namespace

cValidator& cValidator::oValidator()
{
    static cValidator validator;
    return validator;
}

QString cValidator::FormatField(const QString& sFormName, const QString& sDataField, const QString& sString) const
{
    return FormatBy(*this, RouteFor(sFormName), sDataField, sString);
}

int cValidator::ValidateKeypress(
    const QString& sFormName, const QString& sDataField, int iKeyAscii, bool bAsString, QString& sString) const
{
    const Route route = RouteFor(sFormName);
    QString text = bAsString ? sString : QString(AnsiChar::FromCode(iKeyAscii));
    if (route.isForm && sDataField == u"TaxID")
        return FirstCode(CleanKPTaxID(text));
    if (!route.keypress)
        return bAsString ? 0 : iKeyAscii;
    text = route.keypress->Apply(*this, sDataField, text, route.keypressFormats);
    if (bAsString) {
        sString = text;
        return 0;
    }
    return FirstCode(text);
}

int cValidator::ValidateKeypress(const QString& sFormName, const QString& sDataField, int iKeyAscii) const
{
    QString unused;
    return ValidateKeypress(sFormName, sDataField, iKeyAscii, false, unused);
}

NumberReading cValidator::NumberReadingOf(const QString& sFormName, const QString& sDataField) const
{
    const Route route = RouteFor(sFormName);
    return route.keypress ? ::NumberReadingOf(route.keypress->RuleFor(sDataField).handling) : NumberReading::None;
}

void cValidator::FormatFormObject(cIRSForm& form) const
{
    const Route route = RouteFor(form.FormID);
    if (!route.format)
        return;
    const std::span<const FormField> fields = form.Form().fields;
    const RuleTable& rules = RulesOf(*route.format, fields.data(), [&] {
        std::vector<QString> keys;
        keys.reserve(fields.size());
        for (const FormField& field : fields)
            keys.push_back(FormCatalogue::toQString(field.key));
        return keys;
    });
    RecordRules apply(*this, route.format->TakesFormat());
    for (std::size_t i = 0; i < fields.size(); ++i)
        form.SetValue(qsizetype(i), apply(*rules[i], form.Value(qsizetype(i))));
}

QString cValidator::ValidateFormObject(const cIRSForm& form)
{
    return FormRules::Validate(form);
}

void cValidator::FormatRecipientObject(cBatch& batch) const
{
    FormatRecipientValues(batch);
    CutToWidths(batch);
}

void cValidator::FormatRecipientValues(cBatch& batch) const
{
    if (!batch.Recipient)
        return;
    cRecipient& r = *batch.Recipient;
    using RecipientColumns::kTyped;
    if (const Route route = RouteFor(r.FormID); route.format) {
        const RuleTable& rules = RulesOf(*route.format, kTyped.data(), [] {
            std::vector<QString> keys;
            for (const RecipientColumns::Entry& c : kTyped)
                keys.push_back(QString::fromLatin1(c.name));
            return keys;
        });
        RecordRules apply(*this, route.format->TakesFormat());
        for (std::size_t i = 0; i < kTyped.size(); ++i)
            r.*kTyped[i].field = apply(*rules[i], r.*kTyped[i].field);
    }

    if (r.IRSForm && FormFieldRules::Section(batch.FormID.toUpper()))
        FormatFormObject(*r.IRSForm);

    // The additional lines' rules, Date, Data and Amt of each line in turn.
    static const RuleTable addlRules = [] {
        std::vector<QString> keys;
        for (int line = 1; line <= cMiscInfo::kLines; ++line) {
            const QString n = QString::number(line);
            keys.insert(
                keys.end(), {QStringLiteral("Date") + n, QStringLiteral("Data") + n, QStringLiteral("Amt") + n});
        }
        return RecordSections::AddlInfo().RulesFor(keys);
    }();
    RecordRules applyAddl(*this, RecordSections::AddlInfo().TakesFormat());
    for (std::size_t line = 0; line < std::size_t(cMiscInfo::kLines); ++line) {
        QString* values[] = {&r.MiscInfo.Date[line], &r.MiscInfo.Data[line], &r.MiscInfo.Amt[line]};
        for (std::size_t k = 0; k < 3; ++k)
            *values[k] = applyAddl(*addlRules[line * 3 + k], *values[k]);
    }
}

void cValidator::CutToWidths(cBatch& batch)
{
    if (!batch.Recipient)
        return;
    cRecipient& r = *batch.Recipient;
    r.TrimFields();
    if (r.IRSForm)
        r.IRSForm->TrimFields();
    r.MiscInfo.TrimFields();
}

QString cValidator::ValidateRecipientObject(const cBatch& batch) const
{
    // A batch item without its recipient, or a recipient without its form record, is checked as
    // an empty one: missing data is reported, never passed.
    static const cRecipient kNoRecipient;
    const cRecipient& r = batch.Recipient ? *batch.Recipient : kNoRecipient;
    QString messages = ValidateRecip(r);
    const QString formId = batch.FormID.toUpper();
    if (FormFieldRules::Section(formId)) {
        if (r.IRSForm)
            messages += ValidateFormObject(*r.IRSForm);
        else if (const auto empty = cIRSForm::Create(formId))
            messages += ValidateFormObject(*empty);
    }
    return messages;
}

QString cValidator::ValidateRecip(const cRecipient& recipient) const
{
    return RecipientRules::Validate(recipient, *this);
}
