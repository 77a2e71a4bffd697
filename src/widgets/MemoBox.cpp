#include "widgets/MemoBox.h"

#include "app/AsciiSpelling.h"
#include "validation/cValidator.h"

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
    if (event->text().size() != 1 || event->text().at(0).unicode() < 32) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QChar typed = event->text().at(0);
    QString let;
    if (typed.unicode() >= 0x80) {
        // A letter with an ASCII spelling is typed as that spelling, each character under the rule.
        const QString spelt = AsciiSpelling::Of(typed);
        if (spelt.isEmpty())
            let = ruled(typed);
        else
            for (QChar c : spelt)
                let += ruled(c);
    } else {
        let = ruled(typed);
    }
    // A spelling goes in whole or not at all: "ﬁ" is never cut to "f".
    if (!let.isEmpty() && let.size() <= room())
        insertPlainText(let);
    event->accept();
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
