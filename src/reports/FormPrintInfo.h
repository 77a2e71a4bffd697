#pragma once

#include <QString>

#include <array>
#include <string_view>

// What a printed copy states about its form beside the boxes of the panel table: the form's
// title and its OMB number, and for each kind of copy the legend and the notice under it.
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

// The legend of a copy: its caption with the dash dropped ("Copy B For Recipient").
QString Legend(const QString& sCaption);

// The notice printed under the legend: the recipient's tax-information notice for the copies a
// recipient keeps, the state-return notice for copies 1 and 2, the payer's records notice for the
// copies the payer keeps.
QString Notice(const QString& sFormID, const QString& sCaption);

// The paragraphs printed on the recipient's instructions page of a form.
QString Instructions(const QString& sFormID);

} // namespace FormPrintInfo
