#include "forms/ui/BoxTyping.h"

#include "app/AsciiSpelling.h"
#include "widgets/KeypressFilter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

BoxTyping::BoxTyping(QLineEdit* box, const QString& sFormName, const QString& sDataField, int maxLength)
    : QObject(box)
    , box_(box)
    , formName_(sFormName)
    , dataField_(sDataField)
    , maxLength_(maxLength)
{ }

void BoxTyping::install(QLineEdit* box, const QString& sFormName, const QString& sDataField, int maxLength)
{
    // Dropped text would bypass the filter; the boxes take text only from keys and pastes.
    box->setAcceptDrops(false);
    box->installEventFilter(new BoxTyping(box, sFormName, sDataField, maxLength));
}

QString BoxTyping::Filtered(const QString& sFormName, const QString& sDataField, const QString& text, int room)
{
    // Letters with an ASCII spelling are pasted as that spelling, as they are typed.
    return KeypressFilter::Typed(sFormName, sDataField, text, room);
}

int BoxTyping::room() const
{
    if (maxLength_ <= 0)
        return -1;
    const int kept = int(box_->text().size()) - int(box_->selectedText().size());
    return std::max(0, maxLength_ - kept);
}

void BoxTyping::paste(const QString& text)
{
    if (box_->isReadOnly() || !box_->isEnabled())
        return;
    const QString filtered = Filtered(formName_, dataField_, text, room());
    if (!filtered.isEmpty() || box_->hasSelectedText())
        box_->insert(filtered);
}

bool BoxTyping::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key == QKeySequence::Paste) {
            paste(QGuiApplication::clipboard()->text());
            return true;
        }
        // A typed character that would pass the box's length is refused, and so is one whose
        // spelling ("ﬁ" is "fi", "🄐" beyond the first plane is "(A)") would not fit whole.
        const QString typed = key->text();
        if (AsciiSpelling::IsOneCharacter(typed) && typed.at(0).unicode() >= 32
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && room() >= 0
            && (room() == 0 || KeypressFilter::Typed(formName_, dataField_, typed).size() > room()))
            return true;
        return false;
    }
    case QEvent::InputMethod:
        // Committed text is typed text: it stops at the box's length as a paste does.
        KeypressFilter::FilterCommit(*static_cast<QInputMethodEvent*>(event), formName_, dataField_, room());
        return false;
    case QEvent::ContextMenu: {
        // The standard menu, with Paste going through the filter.
        QMenu* menu = box_->createStandardContextMenu();
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("edit-paste")) {
                action->disconnect();
                connect(action, &QAction::triggered, this,
                    [this] { paste(QGuiApplication::clipboard()->text()); });
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::MiddleButton) {
            if (QGuiApplication::clipboard()->supportsSelection())
                paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
