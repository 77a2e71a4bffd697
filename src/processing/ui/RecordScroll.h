#pragma once

#include <QScrollArea>
#include <QScrollBar>

class QTreeWidget;

// The record frames of a processing screen: as high as they would be when there is room, else
// scrolled; never narrower than they are meant to be, so that only the height scrolls.
class RecordScroll : public QScrollArea
{
public:
    explicit RecordScroll(QWidget* parent)
        : QScrollArea(parent)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    QSize sizeHint() const override
    {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return {content.width() + verticalScrollBar()->sizeHint().width(), content.height()};
    }
    QSize minimumSizeHint() const override
    {
        const int width = widget() ? widget()->minimumSizeHint().width() : 0;
        return {width + verticalScrollBar()->sizeHint().width(), fontMetrics().height() * 4};
    }
};

// Keeps the list's rows in view (ten on the lowest screen the program is used on) however low the
// screen is: the record frames beside it scroll instead.
void KeepRowsInView(QTreeWidget* list, int rows = 10);
