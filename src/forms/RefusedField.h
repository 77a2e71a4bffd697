#pragma once

#include <cstddef>
#include <string_view>

// What a compile-time check of the form tables refused: the form and the field. A check returns the
// first row it refuses (or none), and NoneRefused states it: when it fails, the compiler's message
// names the form, the field and the rule in NoneRefused's template arguments, as in
//
//   In instantiation of 'constexpr bool NoneRefused() [with RefusedField refused =
//   RefusedField{"1099MISC", "NewBox"}; CheckRule<...auto...> rule = CheckRule<56>{"every field of
//   a form has a box or is named as boxless"}]'
//
// so that whoever added a row reads which row to mend, not only which table.
struct RefusedField
{
    char formId[16] = {};
    char key[48] = {};

    // The form (and field; none for a check of a whole form), cut to the room above.
    static constexpr RefusedField Of(std::string_view form, std::string_view field = {})
    {
        RefusedField out;
        for (std::size_t i = 0; i < form.size() && i + 1 < std::size(out.formId); ++i)
            out.formId[i] = form[i];
        for (std::size_t i = 0; i < field.size() && i + 1 < std::size(out.key); ++i)
            out.key[i] = field[i];
        // A form or field without a name of its own is refused all the same.
        if (out.none())
            out.formId[0] = '?';
        return out;
    }

    constexpr bool none() const { return formId[0] == 0 && key[0] == 0; }
};

// The rule a check holds, in words, as a template argument.
template<std::size_t N>
struct CheckRule
{
    char text[N] = {};

    consteval CheckRule(const char (&rule)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = rule[i];
    }
};

template<RefusedField refused, CheckRule rule>
constexpr bool NoneRefused()
{
    static_assert(
        refused.none(), "a table row breaks the rule below: its form and field are in the template arguments");
    return refused.none();
}
