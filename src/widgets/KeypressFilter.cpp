#include "widgets/KeypressFilter.h"

#include "app/AnsiChar.h"
#include "app/AsciiSpelling.h"
#include "validation/cValidator.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace {

bool IsAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

KeypressFilter::KeypressFilter(QLineEdit* box, const QString& sFormName, const QString& sDataField)
    : QObject(box)
    , formName_(sFormName)
    , dataField_(sDataField)
{
    // Pasted text (and anything else the user puts in at once) is spelt in ASCII like typed keys,
    // so that "José" arrives as "Jose" whichever way it came in.
    connect(box, &QLineEdit::textEdited, this, [box](const QString& text) {
        if (IsAscii(text))
            return;
        const QString spelt = AsciiSpelling::Transliterate(text);
        if (spelt == text)
            return;
        const qsizetype cursor = AsciiSpelling::Transliterate(QStringView(text).left(box->cursorPosition())).size();
        box->setText(spelt);
        box->setCursorPosition(int(cursor));
    });
}

void KeypressFilter::install(QLineEdit* box, const QString& sFormName, const QString& sDataField)
{
    box->installEventFilter(new KeypressFilter(box, sFormName, sDataField));
}

QString KeypressFilter::Typed(const QString& sFormName, const QString& sDataField, QStringView text, int room)
{
    const cValidator& validator = cValidator::oValidator();
    return AsciiSpelling::SpeltWithin(text, room, [&](QStringView spelt) {
        QString let;
        for (const QChar c : spelt) {
            const int code = AnsiChar::Code(c);
            if (code < 32 || code == 127)
                continue; // control characters and characters the code page cannot hold
            if (const int k = validator.ValidateKeypress(sFormName, sDataField, code))
                let += AnsiChar::FromCode(k);
        }
        return let;
    });
}

void KeypressFilter::FilterCommit(
    QInputMethodEvent& event, const QString& sFormName, const QString& sDataField, int room)
{
    const QString commit = event.commitString();
    if (commit.isEmpty())
        return;
    const QString let = Typed(sFormName, sDataField, commit, room);
    if (let != commit)
        event.setCommitString(let, event.replacementStart(), event.replacementLength());
}

bool KeypressFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = static_cast<QLineEdit*>(watched);
    const auto room = [box] { return box->maxLength() - int(box->text().size() - box->selectedText().size()); };
    if (event->type() == QEvent::InputMethod) {
        FilterCommit(*static_cast<QInputMethodEvent*>(event), formName_, dataField_, std::max(0, room()));
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Alt and a letter is an access key: one that no button took is dropped, never typed.
    if (key->modifiers() & Qt::AltModifier && !(key->modifiers() & Qt::ControlModifier) && !key->text().isEmpty()
        && key->text().at(0).isPrint())
        return true;
    // Control keys (arrows, Tab, shortcuts) are not typed characters.
    const QString text = key->text();
    if (!AsciiSpelling::IsOneCharacter(text) || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int typed = text.at(0).unicode();
    if (typed < 32 && typed != 8)
        return false;
    // A character beyond ASCII, one beyond the first plane included, is typed as its ASCII
    // spelling ("é" e, "ß" ss, "🄐" (A)), each of its characters under the field's own rule, and
    // only where the whole spelling fits the box.
    if (typed >= 0x80) {
        const QString let = Typed(formName_, dataField_, text);
        if (!let.isEmpty() && let.size() <= room())
            box->insert(let);
        return true;
    }
    const int let = cValidator::oValidator().ValidateKeypress(formName_, dataField_, typed);
    if (let == typed)
        return false;
    if (let != 0)
        box->insert(QString(QChar(let)));
    return true;
}
