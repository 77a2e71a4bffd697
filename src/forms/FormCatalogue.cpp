#include "forms/FormCatalogue.h"

namespace FormCatalogue {
namespace {

constexpr bool isKeyOrStamp(std::string_view key)
{
    for (std::string_view k : kKeyFields)
        if (k == key)
            return true;
    for (std::string_view k : kStampFields)
        if (k == key)
            return true;
    return false;
}

// Each check gives the first form or field it refuses, or none; NoneRefused names it.

constexpr RefusedField formIdTwice()
{
    for (std::size_t i = 0; i < kForms.size(); ++i)
        if (tabOf(kForms[i].formId) != int(i))
            return RefusedField::Of(kForms[i].formId);
    return {};
}

constexpr RefusedField tableNotNamedByFormId()
{
    for (const FormEntry& form : kForms)
        if (form.detailTable.size() != form.formId.size() + 6 || !form.detailTable.starts_with(form.formId)
            || !form.detailTable.ends_with("Detail"))
            return RefusedField::Of(form.formId);
    return {};
}

constexpr RefusedField fieldKeyTwice()
{
    for (const FormEntry& form : kForms)
        for (std::size_t i = 0; i < form.fields.size(); ++i)
            if (form.fields[i].key.empty() || form.fieldIndex(form.fields[i].key) != int(i)
                || isKeyOrStamp(form.fields[i].key))
                return RefusedField::Of(form.formId, form.fields[i].key);
    return {};
}

constexpr RefusedField importLabelNotClean()
{
    for (const FormEntry& form : kForms)
        for (const FormField& f : form.fields)
            if (f.importLabel.find('|') != std::string_view::npos || f.importLabel.find("//") != std::string_view::npos)
                return RefusedField::Of(form.formId, f.key);
    return {};
}

// The first entry of an order that is no field of the form, or one that an earlier entry names.
template<typename Order>
constexpr RefusedField entryNotDistinctField(const FormEntry& form, const Order& order)
{
    for (std::size_t n = 0; n < std::size(order); ++n) {
        if (form.fieldIndex(order[n]) < 0)
            return RefusedField::Of(form.formId, order[n]);
        for (std::size_t m = 0; m < n; ++m)
            if (order[m] == order[n])
                return RefusedField::Of(form.formId, order[n]);
    }
    return {};
}

constexpr bool listed(std::span<const std::string_view> order, std::string_view key)
{
    for (std::string_view k : order)
        if (k == key)
            return true;
    return false;
}

// A form's own import order lists every field with an import label once, and nothing else.
constexpr RefusedField importOrderEntryWrong()
{
    for (const FormEntry& form : kForms) {
        if (form.importOrder.empty())
            continue;
        if (const RefusedField wrong = entryNotDistinctField(form, form.importOrder); !wrong.none())
            return wrong;
        for (std::string_view key : form.importOrder)
            if (!form.field(key)->imported())
                return RefusedField::Of(form.formId, key);
    }
    return {};
}

constexpr RefusedField labelledFieldNotInImportOrder()
{
    for (const FormEntry& form : kForms)
        for (const FormField& f : form.fields)
            if (!form.importOrder.empty() && f.imported() && !listed(form.importOrder, f.key))
                return RefusedField::Of(form.formId, f.key);
    return {};
}

// A form's own XML order names every field exactly once.
constexpr RefusedField xmlOrderEntryWrong()
{
    for (const FormEntry& form : kForms)
        if (const RefusedField wrong = entryNotDistinctField(form, form.xmlOrder); !wrong.none())
            return wrong;
    return {};
}

constexpr RefusedField fieldNotInXmlOrder()
{
    for (const FormEntry& form : kForms)
        for (const FormField& f : form.fields)
            if (!form.xmlOrder.empty() && !listed(form.xmlOrder, f.key))
                return RefusedField::Of(form.formId, f.key);
    return {};
}

constexpr RefusedField trimWidthWrong()
{
    for (const FormEntry& form : kForms)
        for (const FormField& f : form.fields)
            if (f.trim < 0 || (f.amount && f.trim != kNoTrim))
                return RefusedField::Of(form.formId, f.key);
    return {};
}

static_assert(NoneRefused<formIdTwice(), "every FormID appears once">());
static_assert(NoneRefused<tableNotNamedByFormId(), "a detail table is named by its FormID and \"Detail\"">());
static_assert(
    NoneRefused<fieldKeyTwice(), "field keys are distinct within a form and apart from the keys and stamps">());
static_assert(NoneRefused<importLabelNotClean(), "an import label holds neither \"|\" nor \"//\"">());
static_assert(NoneRefused<importOrderEntryWrong(),
    "an import order names fields of its form that have an import label, each once">());
static_assert(NoneRefused<labelledFieldNotInImportOrder(),
    "a field with an import label has its place in its form's import order">());
static_assert(NoneRefused<xmlOrderEntryWrong(), "an XML order names fields of its form, each once">());
static_assert(NoneRefused<fieldNotInXmlOrder(), "a form with an XML order of its own lists every field in it">());
static_assert(NoneRefused<trimWidthWrong(), "trim widths are not negative and amounts are never cut">());

} // namespace

const FormEntry* find(QStringView formId)
{
    for (const FormEntry& form : kForms)
        if (formId == QLatin1StringView(form.formId.data(), qsizetype(form.formId.size())))
            return &form;
    return nullptr;
}

QString toQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace FormCatalogue
