#include "forms/ui/BoxTyping.h"

#include "app/AsciiSpelling.h"
#include "app/Prompter.h"
#include "validation/DecimalText.h"
#include "validation/cValidator.h"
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

BoxTyping::BoxTyping(QLineEdit* box, const QString& sFormName, const QString& sDataField, int maxLength, Said said)
    : QObject(box)
    , box_(box)
    , formName_(sFormName)
    , dataField_(sDataField)
    , maxLength_(maxLength)
    , said_(said)
{ }

void BoxTyping::install(QLineEdit* box, const QString& sFormName, const QString& sDataField, int maxLength, Said said)
{
    // Dropped text would bypass the filter; the boxes take text only from keys and pastes.
    box->setAcceptDrops(false);
    box->installEventFilter(new BoxTyping(box, sFormName, sDataField, maxLength, said));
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

std::optional<QString> BoxTyping::Pasted(
    const QString& sFormName, const QString& sDataField, const QString& text, int room, QString* refusal, Said said)
{
    const NumberReading reading = cValidator::oValidator().NumberReadingOf(sFormName, sDataField);
    if (reading == NumberReading::None)
        return Filtered(sFormName, sDataField, text, room);
    const QString cleaned = Filtered(sFormName, sDataField, text, -1);
    // What the paste says, as the keyboard would give it: spelt in ASCII, without the characters
    // no key types (a line break copied with a cell, a superscript).
    const QString spoken = AsciiSpelling::SpeltWithin(text, -1, [](QStringView spelt) {
        QString typed;
        for (const QChar c : spelt)
            if (c.unicode() >= 32 && c.unicode() < 127)
                typed += c;
        return typed;
    }).trimmed();
    const bool secret = said == Said::Secret;
    const auto refuse = [&](const QString& why) {
        if (refusal)
            *refusal = secret ? QStringLiteral("The paste was not taken: %1").arg(why)
                              : QStringLiteral("\"%1\" was not pasted: %2").arg(spoken, why);
        return std::nullopt;
    };
    if (reading != NumberReading::Digits) {
        // The amount the paste says, and the one the box would keep of it, are one amount.
        QString meant = spoken;
        meant.remove(u'$');
        meant.remove(u',');
        if (!DecimalText::IsPlainAmount(spoken)
            || DecimalText::Read(meant).toGeneral() != DecimalText::Read(cleaned).toGeneral())
            return refuse(reading == NumberReading::Amount
                    ? QStringLiteral("it is not an amount this box can take. Please paste or type %1.")
                          .arg(QLatin1String(kAmountShape))
                    : QStringLiteral("it is not a number this box can take."));
    }
    if (room >= 0 && cleaned.size() > room)
        return refuse(QStringLiteral("this box takes it as %1%2 characters, and has room for %3.")
                          .arg(secret ? QString() : cleaned + QStringLiteral(", "))
                          .arg(cleaned.size())
                          .arg(room));
    return cleaned;
}

bool BoxTyping::KeepsUnread(FieldHandling handling, const QString& typed)
{
    const bool amount = IsMoney(handling);
    if (amount ? FieldRule::KeepsAmount(typed) : !FieldRule::IsNumber(handling) || FieldRule::KeepsNumber(typed))
        return false;
    Prompter::current().warning(QString(),
        QStringLiteral("\"%1\" is not %2 this box can take. Please type %3.")
            .arg(typed, QLatin1String(amount ? "an amount" : "a number"),
                QLatin1String(amount ? kAmountShape : kNumberShape)));
    return true;
}

void BoxTyping::paste(const QString& text)
{
    if (box_->isReadOnly() || !box_->isEnabled())
        return;
    QString refusal;
    const std::optional<QString> taken = Pasted(formName_, dataField_, text, room(), &refusal, said_);
    if (!taken) {
        Prompter::current().warning(QString(), refusal);
        return;
    }
    if (!taken->isEmpty() || box_->hasSelectedText())
        box_->insert(*taken);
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
                connect(action, &QAction::triggered, this, [this] { paste(QGuiApplication::clipboard()->text()); });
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
