#include "widgets/KeyboardUse.h"

#include "widgets/AccessKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>

namespace KeyboardUse {

namespace {

class EnterPresses : public QObject
{
public:
    explicit EnterPresses(QWidget* root)
        : QObject(root)
        , root_(root)
    {
        setObjectName(kName);
    }

    static constexpr const char* kName = "enterPresses";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A key the focused button left unhandled comes up to root: a button of root's takes it.
        if (watched != root_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!button || !root_->isAncestorOf(button) || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        return true;
    }

private:
    QWidget* root_;
};

bool HasEscape(const QWidget* root)
{
    for (const QShortcut* s : root->findChildren<QShortcut*>())
        if (s->key() == QKeySequence(Qt::Key_Escape))
            return true;
    return false;
}

// The screen's Cancel that can be pressed now; nullptr when none.
QAbstractButton* CancelOf(const QWidget* screen)
{
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>())
        if (b->objectName().startsWith(QLatin1String("cmdCancel")) && b->isEnabled() && b->isVisible())
            return b;
    return nullptr;
}

} // namespace

void PressOnEnter(QWidget* root)
{
    // Found by name: the filter has no meta-object of its own to find it by.
    if (!root->findChild<QObject*>(EnterPresses::kName, Qt::FindDirectChildrenOnly))
        root->installEventFilter(new EnterPresses(root));
}

void PrepareScreen(QWidget* screen)
{
    AccessKeys::Assign(screen);
    PressOnEnter(screen);
    // A screen with an Esc of its own keeps it: two would make the key answer neither.
    if (!HasEscape(screen)) {
        auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), screen);
        esc->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(esc, &QShortcut::activated, screen, [screen] {
            if (QAbstractButton* cancel = CancelOf(screen))
                cancel->click();
        });
    }
    for (QPlainTextEdit* e : screen->findChildren<QPlainTextEdit*>())
        e->setTabChangesFocus(true);
    for (QTextEdit* e : screen->findChildren<QTextEdit*>())
        e->setTabChangesFocus(true);
}

void PrepareDialog(QDialog* dialog)
{
    AccessKeys::Assign(dialog, QString());
    PressOnEnter(dialog);
}

} // namespace KeyboardUse
