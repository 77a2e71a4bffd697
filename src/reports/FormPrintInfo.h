#pragma once

#include <QString>
#include <array>
#include <string_view>

// What a printed copy states about its form beside the boxes of the panel table: the form's
// title and its OMB number (each copy's designation and legend are CopyLegends').
namespace FormPrintInfo {

struct FormTitle
{
    std::string_view formId;
    std::string_view title;
    std::string_view omb; // "1545-0115"
};

// One row per form, in the catalogue's order.
extern const std::array<FormTitle, 29> kTitles;

// The row of a FormID, or nullptr.
const FormTitle* find(std::string_view formId);

} // namespace FormPrintInfo
