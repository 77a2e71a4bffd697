#include "widgets/ListRow.h"

#include "widgets/ControlArrays.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

namespace ListRow {

namespace {

const char* const kName = "listRowFollower";

// Lives as a child of its list and holds what showing a row means for it.
class Follower : public QObject
{
public:
    Follower(QAbstractItemView* list, std::function<void()> show)
        : QObject(list)
        , list_(list)
        , show_(std::move(show))
    {
        setObjectName(kName);
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
            if (now.isValid() && !quiet) {
                show_();
                highlightCurrent();
            }
        });
        // A click on the current row: the press did not move the current row, so only the click
        // can show it again.
        connect(list, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
            if (pressedOnCurrent_ && at.isValid() && at.row() == list_->currentIndex().row())
                show_();
            pressedOnCurrent_ = false;
        });
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
    }

    void show()
    {
        show_();
        highlightCurrent();
    }
    // The row highlighted is the row shown, whatever moved the selection on the way (a list that was
    // disabled for an edit and came back keeps an anchor of its own).
    void highlightCurrent()
    {
        const QModelIndex current = list_->currentIndex();
        if (current.isValid()
            && list_->selectionModel()->selectedRows() != QModelIndexList {current.siblingAtColumn(0)})
            list_->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    bool quiet = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            const QModelIndex at = list_->indexAt(press->position().toPoint());
            const QModelIndex current = list_->currentIndex();
            pressedOnCurrent_
                = at.isValid() && current.isValid() && at.row() == current.row() && at.parent() == current.parent();
        }
        if (watched == list_ && event->type() == QEvent::KeyPress && !inKey_) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_->currentIndex().isValid())
                show_();
            // The view moves its selection from an anchor of its own, which a list disabled during
            // an edit can keep at another row: once the key is handled, the highlight is the row shown.
            inKey_ = true;
            QCoreApplication::sendEvent(list_, event);
            inKey_ = false;
            highlightCurrent();
            return true;
        }
        return false;
    }

private:
    QAbstractItemView* list_;
    std::function<void()> show_;
    bool pressedOnCurrent_ = false;
    bool inKey_ = false;
};

class Settler : public QObject
{
public:
    Settler(QAbstractItemView* list, std::function<void()> settle)
        : QObject(list)
        , list_(list)
        , settle_(std::move(settle))
    {
        connect(list, &QAbstractItemView::clicked, this, [this] { settleOnce(); });
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != list_)
            return false;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                settleOnce();
        } else if (event->type() == QEvent::FocusOut) {
            // Not inside the focus change: a question asked now would take the focus in the middle of it.
            QMetaObject::invokeMethod(
                this, [this] { settleOnce(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    // One settling at a time: the question a settling asks takes the focus from the list, and
    // that focus change must not ask the same question again over it.
    void settleOnce()
    {
        if (settling_)
            return;
        settling_ = true;
        settle_();
        settling_ = false;
    }

    bool settling_ = false;
    QAbstractItemView* list_;
    std::function<void()> settle_;
};

Follower* FollowerOf(const QAbstractItemView* list)
{
    // Found by name: the class has no meta-object of its own to find it by.
    return list ? dynamic_cast<Follower*>(list->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) : nullptr;
}

} // namespace

void Follow(QAbstractItemView* list, std::function<void()> show)
{
    new Follower(list, std::move(show));
}

void OnSettled(QAbstractItemView* list, std::function<void()> settle)
{
    new Settler(list, std::move(settle));
}

void Show(QTreeWidget* list, int& row)
{
    if (list->topLevelItemCount() == 0 || row < 1)
        return;
    {
        Quiet quiet(list);
        SelectListRow(list, row);
    }
    if (Follower* f = FollowerOf(list))
        f->show();
}

Quiet::Quiet(QAbstractItemView* list)
    : list_(list)
{
    Follower* f = FollowerOf(list);
    was_ = f && f->quiet;
    if (f)
        f->quiet = true;
}

Quiet::~Quiet()
{
    if (Follower* f = FollowerOf(list_))
        f->quiet = was_;
}

} // namespace ListRow
