#include "validation/ui/RecipientsToCorrect.h"

#include "app/Prompter.h"
#include "widgets/ControlArrays.h"

#include <QTreeWidget>

namespace RecipientsToCorrect {

QList<RecipientSearchKey> Pick(const QTreeWidget* findings)
{
    const QTreeWidgetItem* selected = findings->currentItem();
    if (findings->topLevelItemCount() == 0 || !selected)
        return {};
    const int formColumn = GetColumnIndex(findings, QStringLiteral("FormID"));
    const int batchColumn = GetColumnIndex(findings, QStringLiteral("BatchID"));
    const int seqColumn = GetColumnIndex(findings, QStringLiteral("Seq"));
    const auto keyOf = [&](const QTreeWidgetItem* row) {
        return RecipientSearchKey {row->text(formColumn), row->text(batchColumn), row->text(seqColumn).toInt()};
    };
    const bool all = Prompter::current().yesNo(QString(),
        QStringLiteral("Would you like me to load ALL recipients that failed validation into the Recipients screen for "
                       "correction? If you select 'NO', only the selected recipient record will be listed."));
    QList<RecipientSearchKey> keys;
    if (all) {
        for (int i = 0; i < findings->topLevelItemCount(); ++i)
            keys << keyOf(findings->topLevelItem(i));
    } else {
        keys << keyOf(selected);
    }
    return keys;
}

QString HelpText()
{
    return QStringLiteral("If you wish to relist your first 100 recipients, click the 'GO!' button once you "
                          "have finished correcting the current item.");
}

} // namespace RecipientsToCorrect
