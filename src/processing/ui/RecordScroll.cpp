#include "processing/ui/RecordScroll.h"

#include <QHeaderView>
#include <QTreeWidget>

void KeepRowsInView(QTreeWidget* list, int rows)
{
    const auto* probe = new QTreeWidgetItem(list, QStringList {QStringLiteral("0")});
    const int rowHeight = list->sizeHintForRow(0);
    delete probe;
    list->setMinimumHeight(rowHeight * rows + list->header()->sizeHint().height()
        + list->horizontalScrollBar()->sizeHint().height() + 2 * list->frameWidth());
}
