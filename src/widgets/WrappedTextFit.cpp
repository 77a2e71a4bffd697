#include "widgets/WrappedTextFit.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace {

class WrappedTextFit : public QObject
{
public:
    explicit WrappedTextFit(QWidget* window)
        : QObject(window)
        , window_(window)
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_
            && (event->type() == QEvent::Resize || event->type() == QEvent::Show
                || event->type() == QEvent::LayoutRequest))
            fit();
        return false;
    }

private:
    void fit()
    {
        QLayout* layout = window_->layout();
        if (!layout || !layout->hasHeightForWidth())
            return;
        layout->activate();
        const int need = layout->totalHeightForWidth(window_->width());
        // Raising the minimum resizes the window, which comes back here once with the same width.
        if (need > 0 && need != window_->minimumHeight())
            window_->setMinimumHeight(need);
    }

    QWidget* window_;
};

} // namespace

void KeepWrappedTextWhole(QWidget* window)
{
    window->installEventFilter(new WrappedTextFit(window));
}
