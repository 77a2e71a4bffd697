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

constexpr bool formIdsDistinct()
{
    for (std::size_t i = 0; i < kForms.size(); ++i)
        if (tabOf(kForms[i].formId) != int(i))
            return false;
    return true;
}

constexpr bool tablesNamedByFormId()
{
    for (const FormEntry& form : kForms)
        if (form.detailTable.size() != form.formId.size() + 6 || !form.detailTable.starts_with(form.formId)
            || !form.detailTable.ends_with("Detail"))
            return false;
    return true;
}

constexpr bool fieldKeysDistinct()
{
    for (const FormEntry& form : kForms)
        for (std::size_t i = 0; i < form.fields.size(); ++i)
            if (form.fields[i].key.empty() || form.fieldIndex(form.fields[i].key) != int(i)
                || isKeyOrStamp(form.fields[i].key))
                return false;
    return true;
}

constexpr bool importLabelsSplitClean()
{
    for (const FormEntry& form : kForms)
        for (const FormField& f : form.fields)
            if (f.importLabel.find('|') != std::string_view::npos || f.importLabel.find("//") != std::string_view::npos)
                return false;
    return true;
}

// The first count positions of an order name existing fields, none twice.
template<typename IndexAt>
constexpr bool namesDistinctFields(std::size_t count, IndexAt indexAt)
{
    for (std::size_t n = 0; n < count; ++n) {
        const int i = indexAt(n);
        if (i < 0)
            return false;
        for (std::size_t m = 0; m < n; ++m)
            if (indexAt(m) == i)
                return false;
    }
    return true;
}

// Each import entry names a field that has a label, no field twice, and every labelled field once.
constexpr bool importOrdersComplete()
{
    for (const FormEntry& form : kForms) {
        std::size_t labelled = 0;
        for (const FormField& f : form.fields)
            labelled += f.imported() ? 1 : 0;
        const auto indexAt = [&form](std::size_t n) {
            const int i = form.importIndex(n);
            return i >= 0 && form.fields[std::size_t(i)].imported() ? i : -1;
        };
        if (form.importCount() != labelled || !namesDistinctFields(labelled, indexAt))
            return false;
    }
    return true;
}

// An XML order names every field exactly once.
constexpr bool xmlOrdersArePermutations()
{
    for (const FormEntry& form : kForms) {
        const auto indexAt = [&form](std::size_t n) { return form.xmlIndex(n); };
        if (!form.xmlOrder.empty()
            && (form.xmlOrder.size() != form.fields.size() || !namesDistinctFields(form.fields.size(), indexAt)))
            return false;
    }
    return true;
}

constexpr bool trimWidthsValid()
{
    for (const FormEntry& form : kForms)
        for (const FormField& f : form.fields)
            if (f.trim < 0 || (f.amount && f.trim != kNoTrim))
                return false;
    return true;
}

static_assert(formIdsDistinct(), "every FormID appears once");
static_assert(tablesNamedByFormId(), "a detail table is named by its FormID and \"Detail\"");
static_assert(fieldKeysDistinct(), "field keys are distinct within a form and apart from the keys and stamps");
static_assert(importLabelsSplitClean(), "an import label holds neither \"|\" nor \"//\"");
static_assert(importOrdersComplete(), "an import order lists each labelled field once");
static_assert(xmlOrdersArePermutations(), "an XML order lists every field once");
static_assert(trimWidthsValid(), "trim widths are not negative and amounts are never cut");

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
