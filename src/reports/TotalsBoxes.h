#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// The amount boxes a form's totals report sums: every amount box of the form's entry panel that
// a user can fill, in panel order, with the caption the printed copies give it ("1 Rents").
struct TotalsBox
{
    QString key; // the field key: the detail table's column
    QString caption;
};

namespace TotalsBoxes {

// Empty for a FormID that names no form.
std::vector<TotalsBox> Of(QStringView formId);

} // namespace TotalsBoxes
