#pragma once

#include <QHeaderView>

class QTreeView;

// A list's column header that measures its titles once. The header's height is asked at every
// layout of the list's rows, and Qt measures every title again after each fitting of the sections
// to the list's width, which each layout brings with it: a search that fills the list would spend
// a tenth of its time shaping the same titles. The measure is kept while the titles, their font,
// the style, the shown columns and the sort arrow stay as they were.
class ListHeader : public QHeaderView
{
public:
    // Takes the place of the list's own header, set up as a tree view sets up its own: movable
    // columns, the last one stretched to the list's width, titles on the left.
    static ListHeader* Install(QTreeView* list);

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel* model) override;

protected:
    bool event(QEvent* e) override;

private:
    explicit ListHeader(QWidget* parent);
    void forget() { measured_ = QSize(); }

    mutable QSize measured_;
    // What the measure was taken with, beside the titles, font and style whose changes are told.
    mutable bool sortArrow_ = false;
    mutable int hidden_ = 0;
    QMetaObject::Connection titles_;
};
