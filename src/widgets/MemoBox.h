#pragma once

#include <QPlainTextEdit>
#include <QString>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

// A text box of several lines, for notes and comments. Like a one-line box, what the user types
// or pastes stops at its MaxLength (text the program sets is kept whole), and with a key rule
// every typed key goes through the shared validator for that section and field first: the key it
// gives back is the one the box receives, 0 swallows the key. Enter starts a new line; Tab moves
// on to the next control. Letters with an ASCII spelling are typed and pasted as that spelling.
class MemoBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MemoBox(QWidget* parent = nullptr);

    void setMaxLength(int maxLength) { maxLength_ = maxLength; }
    int maxLength() const { return maxLength_; }
    void setKeyRule(const QString& sFormName, const QString& sDataField);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Characters that may still be put in place of the selection.
    int room() const;
    // The typed character under the key rule: the empty text when the rule swallows it.
    QString ruled(QChar typed) const;

    int maxLength_ = 32767;
    QString formName_;
    QString dataField_;
};
