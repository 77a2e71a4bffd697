#pragma once

// The keys a list shows, for the tests of the screens with lists. Header-only: only the UI test
// folders include it.

#include <QStringList>
#include <QTreeWidget>

// The first column of every row, top to bottom.
inline QStringList Keys(const QTreeWidget* list)
{
    QStringList keys;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        keys << list->topLevelItem(i)->text(0);
    return keys;
}

// The same in sorted order, for lists whose order is not what a test checks.
inline QStringList SortedKeys(const QTreeWidget* list)
{
    QStringList keys = Keys(list);
    keys.sort();
    return keys;
}
