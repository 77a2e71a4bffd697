#include "widgets/ScreenHost.h"

#include "widgets/TwkScreen.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

class RecordMenuOffer final : public QObject
{
public:
    RecordMenuOffer(QAbstractItemView* list, TwkScreen* screen, ScreenHost::RecordMenu menu)
        : QObject(list)
        , list_(list)
        , screen_(screen)
        , menu_(menu)
    {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ContextMenu) {
            auto* e = static_cast<QContextMenuEvent*>(event);
            return e->reason() == QContextMenuEvent::Keyboard ? Popup(AtCurrentRow()) : Popup(e->globalPos());
        }
        // Qt turns neither key into a menu request on every platform: both are taken here.
        if (watched == list_ && event->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(event);
            const auto mods = e->modifiers() & ~Qt::KeypadModifier;
            if ((e->key() == Qt::Key_Menu && mods == Qt::NoModifier)
                || (e->key() == Qt::Key_F10 && mods == Qt::ShiftModifier))
                return Popup(AtCurrentRow());
        }
        return false;
    }

private:
    QPoint AtCurrentRow() const
    {
        const QRect row = list_->visualRect(list_->currentIndex());
        const QPoint at = row.isValid() ? row.bottomLeft() + QPoint(row.height() / 2, 0) : QPoint(4, 4);
        return list_->viewport()->mapToGlobal(at);
    }
    bool Popup(const QPoint& globalPos)
    {
        ScreenHost* host = ScreenHost::Containing(screen_);
        if (!host)
            return false;
        host->PopupRecordMenu(menu_, screen_, globalPos);
        return true;
    }

    QAbstractItemView* list_;
    TwkScreen* screen_;
    ScreenHost::RecordMenu menu_;
};

} // namespace

void ScreenHost::OfferRecordMenu(QAbstractItemView* list, TwkScreen* screen, RecordMenu menu)
{
    new RecordMenuOffer(list, screen, menu);
}

ScreenHost* ScreenHost::Containing(const QWidget* widget)
{
    return dynamic_cast<ScreenHost*>(widget->window());
}

ScreenHost* ScreenHost::Of(const QWidget* widget)
{
    if (ScreenHost* host = Containing(widget))
        return host;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* host = dynamic_cast<ScreenHost*>(top))
            return host;
    return nullptr;
}
