#include "reports/TotalsBoxes.h"

#include "app/AppGlobals.h"
#include "forms/FormCatalogue.h"
#include "forms/PanelTable.h"
#include "forms/PrintedCaptions.h"
#include "reports/CopyLayout.h"

namespace TotalsBoxes {

std::vector<TotalsBox> Of(QStringView formId)
{
    std::vector<TotalsBox> boxes;
    const FormEntry* form = FormCatalogue::find(formId);
    if (!form)
        return boxes;
    const PanelTable::PanelSpec* panel = PanelTable::find(form->formId);
    if (!panel)
        return boxes;
    for (const PanelTable::PanelBox& box : panel->boxes) {
        if (box.kind != PanelTable::BoxKind::Amount || box.has(PanelTable::kHidden) || box.has(PanelTable::kRetired))
            continue;
        const FormField* field = form->field(box.key);
        if (!field || !field->amount)
            continue;
        // Paper speaks the form's own words; the panel's short caption only where the form has none.
        const PrintedCaptions::Row* printed = PrintedCaptions::box(form->formId, box.key);
        const std::string_view caption = printed ? printed->caption : box.caption;
        // The totals are the program year's: its years stand where the form has "20XX".
        const QString key = FormCatalogue::toQString(box.key);
        boxes.push_back({key,
            CopyLayout::BoxCaption(sProgramYear, key, QString::fromUtf8(caption.data(), qsizetype(caption.size())))});
    }
    return boxes;
}

} // namespace TotalsBoxes
