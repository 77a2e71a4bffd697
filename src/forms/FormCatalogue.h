#pragma once

#include "forms/FormFieldTables.h"
#include "forms/RefusedField.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

// One of the 29 forms: its FormID (stored in every FormID column), its printed caption, its
// detail table and its body fields. Import list and XML elements follow the declared order of the
// fields unless the form gives an order of its own.
struct FormEntry
{
    std::string_view formId;
    std::string_view caption;
    std::string_view detailTable;
    std::span<const FormField> fields;
    std::span<const std::string_view> importOrder; // empty: the imported fields in declared order
    std::span<const std::string_view> xmlOrder; // empty: every field in declared order

    constexpr int fieldIndex(std::string_view key) const
    {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].key == key)
                return int(i);
        return -1;
    }

    constexpr const FormField* field(std::string_view key) const
    {
        const int i = fieldIndex(key);
        return i < 0 ? nullptr : &fields[std::size_t(i)];
    }

    constexpr std::size_t importCount() const
    {
        if (!importOrder.empty())
            return importOrder.size();
        std::size_t n = 0;
        for (const FormField& f : fields)
            n += f.imported() ? 1 : 0;
        return n;
    }

    // The body field index of the n-th entry of the import list.
    constexpr int importIndex(std::size_t n) const
    {
        if (!importOrder.empty())
            return fieldIndex(importOrder[n]);
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].imported() && n-- == 0)
                return int(i);
        return -1;
    }

    // The body field index of the n-th XML element (omitted fields included).
    constexpr int xmlIndex(std::size_t n) const { return xmlOrder.empty() ? int(n) : fieldIndex(xmlOrder[n]); }
};

namespace FormCatalogue {

using namespace FormFieldTables;

// In the tab order of the recipients screen; the position is the form's tab index.
inline constexpr std::array<FormEntry, 29> kForms = {
    FormEntry {"1042S", "1042-S", "1042SDetail", k1042SFields, k1042SImportOrder, {}},
    FormEntry {"1097BTC", "1097-BTC", "1097BTCDetail", k1097BTCFields, {}, {}},
    FormEntry {"1098", "1098", "1098Detail", k1098Fields, {}, {}},
    FormEntry {"1098C", "1098-C", "1098CDetail", k1098CFields, k1098CImportOrder, {}},
    FormEntry {"1098E", "1098-E", "1098EDetail", k1098EFields, {}, {}},
    FormEntry {"1098T", "1098-T", "1098TDetail", k1098TFields, k1098TImportOrder, {}},
    FormEntry {"1099A", "1099-A", "1099ADetail", k1099AFields, k1099AImportOrder, {}},
    FormEntry {"1099B", "1099-B", "1099BDetail", k1099BFields, k1099BImportOrder, {}},
    FormEntry {"1099C", "1099-C", "1099CDetail", k1099CFields, k1099CImportOrder, {}},
    FormEntry {"1099CAP", "1099-CAP", "1099CAPDetail", k1099CAPFields, k1099CAPImportOrder, {}},
    FormEntry {"1099DIV", "1099-DIV", "1099DIVDetail", k1099DIVFields, k1099DIVImportOrder, {}},
    FormEntry {"1099G", "1099-G", "1099GDetail", k1099GFields, k1099GImportOrder, k1099GXmlOrder},
    FormEntry {"1099H", "1099-H", "1099HDetail", k1099HFields, k1099HImportOrder, {}},
    FormEntry {"1099INT", "1099-INT", "1099INTDetail", k1099INTFields, k1099INTImportOrder, k1099INTXmlOrder},
    FormEntry {"1099K", "1099-K", "1099KDetail", k1099KFields, k1099KImportOrder, k1099KXmlOrder},
    FormEntry {"1099LTC", "1099-LTC", "1099LTCDetail", k1099LTCFields, k1099LTCImportOrder, {}},
    FormEntry {"1099MISC", "1099-MISC", "1099MISCDetail", k1099MISCFields, k1099MISCImportOrder, {}},
    FormEntry {"1099OID", "1099-OID", "1099OIDDetail", k1099OIDFields, k1099OIDImportOrder, k1099OIDXmlOrder},
    FormEntry {"1099PATR", "1099-PATR", "1099PATRDetail", k1099PATRFields, {}, {}},
    FormEntry {"1099Q", "1099-Q", "1099QDetail", k1099QFields, {}, {}},
    FormEntry {"1099R", "1099-R", "1099RDetail", k1099RFields, k1099RImportOrder, {}},
    FormEntry {"1099S", "1099-S", "1099SDetail", k1099SFields, k1099SImportOrder, {}},
    FormEntry {"1099SA", "1099-SA", "1099SADetail", k1099SAFields, k1099SAImportOrder, {}},
    FormEntry {"5498", "5498", "5498Detail", k5498Fields, k5498ImportOrder, {}},
    FormEntry {"5498ESA", "5498-ESA", "5498ESADetail", k5498ESAFields, {}, {}},
    FormEntry {"5498SA", "5498-SA", "5498SADetail", k5498SAFields, k5498SAImportOrder, {}},
    FormEntry {"W2G", "W-2G", "W2GDetail", kW2GFields, kW2GImportOrder, {}},
    FormEntry {"3921", "3921", "3921Detail", k3921Fields, k3921ImportOrder, {}},
    FormEntry {"3922", "3922", "3922Detail", k3922Fields, k3922ImportOrder, {}},
};

// The columns every detail table has around the body fields.
inline constexpr std::array<std::string_view, 4> kKeyFields = {"CompanyID", "FormID", "BatchID", "Seq"};
inline constexpr std::array<std::string_view, 2> kStampFields = {"WhoStamp", "DateStamp"};

// The tab index of a FormID (compared exactly), or -1.
constexpr int tabOf(std::string_view formId)
{
    for (std::size_t i = 0; i < kForms.size(); ++i)
        if (kForms[i].formId == formId)
            return int(i);
    return -1;
}

constexpr const FormEntry* find(std::string_view formId)
{
    const int tab = tabOf(formId);
    return tab < 0 ? nullptr : &kForms[std::size_t(tab)];
}

// The entry of an exact FormID from data ("1099MISC", never "1099-MISC" or "1099misc"), or nullptr.
const FormEntry* find(QStringView formId);

constexpr bool hasField(std::string_view formId, std::string_view key)
{
    const FormEntry* form = find(formId);
    return form && form->field(key);
}

// For the per-concern tables other parts keep beside the catalogue (entry rules, box captions,
// printed positions, FIRE layouts): the first row whose formId and key name no catalogue field, or
// none. Use it next to the table:
//   static_assert(NoneRefused<FormCatalogue::unknownField(kRows), "a row names a field its form lacks">());
template<typename Rows>
constexpr RefusedField unknownField(const Rows& rows)
{
    for (const auto& row : rows)
        if (!hasField(row.formId, row.key))
            return RefusedField::Of(row.formId, row.key);
    return {};
}

template<typename Rows>
constexpr bool allFieldsKnown(const Rows& rows)
{
    return unknownField(rows).none();
}

// The row of a per-concern table for one form's field, or nullptr.
template<typename Rows>
constexpr auto findRow(const Rows& rows, std::string_view formId, std::string_view key) -> decltype(&*std::begin(rows))
{
    for (const auto& row : rows)
        if (row.formId == formId && row.key == key)
            return &row;
    return nullptr;
}

// For a per-concern table that needs a row for every body field of a form: the form and its first
// field without a row, the form alone when the FormID is none of the catalogue's, or none. Use it
// next to the table, so that a failed build names the field:
//   static_assert(NoneRefused<FormCatalogue::uncoveredField(kRows, "1099MISC"), "every field has a row">());
template<typename Rows>
constexpr RefusedField uncoveredField(const Rows& rows, std::string_view formId)
{
    const FormEntry* form = find(formId);
    if (!form)
        return RefusedField::Of(formId);
    for (const FormField& field : form->fields)
        if (!findRow(rows, formId, field.key))
            return RefusedField::Of(formId, field.key);
    return {};
}

QString toQString(std::string_view text);

} // namespace FormCatalogue

// The typed name of one form's field. It can only be made at compile time, and only for a field
// the form has, so a misspelt or misplaced key does not build.
struct FieldRef
{
    std::string_view formId;
    std::string_view key;

    consteval FieldRef(std::string_view form, std::string_view fieldKey)
        : formId(form)
        , key(fieldKey)
    {
        if (!FormCatalogue::hasField(form, fieldKey))
            throw "the form has no field of this key";
    }

    QString keyText() const { return FormCatalogue::toQString(key); }
};
