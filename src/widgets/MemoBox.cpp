#include "widgets/MemoBox.h"

#include "app/AsciiSpelling.h"
#include "validation/cValidator.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <algorithm>

MemoBox::MemoBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

void MemoBox::setKeyRule(const QString& sFormName, const QString& sDataField)
{
    formName_ = sFormName;
    dataField_ = sDataField;
}

int MemoBox::room() const
{
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    return std::max(0, maxLength_ - (int(toPlainText().size()) - selected));
}

QString MemoBox::ruled(QChar typed) const
{
    if (formName_.isEmpty())
        return QString(typed);
    const int let = cValidator::oValidator().ValidateKeypress(formName_, dataField_, typed.unicode());
    return let == 0 ? QString() : QString(QChar(let));
}

void MemoBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReadOnly() || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (enter) {
        // A new line counts as one character of the box's length.
        if (room() > 0)
            insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    // Control keys (arrows, Backspace, Delete, Tab) edit as usual.
    const QString typed = event->text();
    if (!AsciiSpelling::IsOneCharacter(typed) || typed.at(0).unicode() < 32) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // A letter with an ASCII spelling is typed as that spelling, each character under the rule; a
    // character beyond the first plane ("🄐") as well.
    QString let;
    for (const QChar c : AsciiSpelling::Transliterate(typed))
        let += ruled(c);
    // A spelling goes in whole or not at all: "ﬁ" is never cut to "f".
    if (!let.isEmpty() && let.size() <= room())
        insertPlainText(let);
    event->accept();
}

void MemoBox::inputMethodEvent(QInputMethodEvent* event)
{
    // What an input method commits is typed text: spelt, under the rule, within the room left.
    if (const QString commit = event->commitString(); !commit.isEmpty()) {
        const QString let = AsciiSpelling::SpeltWithin(commit, room(), [this](QStringView spelt) {
            QString ruledSpelling;
            for (const QChar c : spelt)
                ruledSpelling += ruled(c);
            return ruledSpelling;
        });
        if (let != commit)
            event->setCommitString(let, event->replacementStart(), event->replacementLength());
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void MemoBox::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QString fits = AsciiSpelling::SpeltWithin(text, room());
    if (!fits.isEmpty())
        insertPlainText(fits);
}
