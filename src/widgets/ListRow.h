#pragma once

#include <functional>

class QAbstractItemView;
class QTreeWidget;

// A list whose current row drives what a screen shows and what its buttons act on. The row is
// shown however it became the current one: a click, the arrow keys, Home, End, Page Up or Down, a
// typed letter, or code. A click on the row that is current already, and Enter, show it again.
// Showing only on a click would leave the boxes on one row while Edit and Delete take another.
namespace ListRow {

// show runs with the list's current row in place; never for a list that lost its current row.
void Follow(QAbstractItemView* list, std::function<void()> show);

// Makes row (1-based; lowered to the row count, as SelectListRow does) the current one and shows it
// once, also when it was current already. An empty list or a row below 1 shows nothing.
void Show(QTreeWidget* list, int& row);

// For a list whose choice costs something to take (a question, work undone): settle runs when the
// choice is made rather than passed over on the way: Enter, a click on a row, or the focus leaving
// the list (then once the focus has moved). Arrow keys and typed letters only move the current row.
void OnSettled(QAbstractItemView* list, std::function<void()> settle);

// While it lives, a new current row of the list is not shown: for code that changes the rows and
// then shows the one it wants with Show (or shows nothing).
class Quiet
{
public:
    explicit Quiet(QAbstractItemView* list);
    ~Quiet();
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    QAbstractItemView* list_;
    bool was_;
};

} // namespace ListRow
