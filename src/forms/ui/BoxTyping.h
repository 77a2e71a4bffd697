#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// What an entry box takes from the keyboard and the clipboard beyond the keystroke filter: its
// MaxLength, which limits typing and pasting only (a value set by code is shown whole, so a stored
// value longer than the box is never cut), and pasted text, which goes through the validator's
// keystroke filter character by character as if it were typed.
class BoxTyping : public QObject
{
    Q_OBJECT

public:
    // Install after KeypressFilter::install, so that this filter sees each key first. maxLength 0:
    // no limit.
    static void install(QLineEdit* box, const QString& sFormName, const QString& sDataField, int maxLength);

    // The text as the box would take it typed: each character through the keystroke filter,
    // control characters and characters outside Windows-1252 dropped, at most `room` characters
    // (-1: no limit).
    static QString Filtered(const QString& sFormName, const QString& sDataField, const QString& text, int room);

    // Inserts text at the caret (replacing the selection) as a paste.
    void paste(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BoxTyping(QLineEdit* box, const QString& sFormName, const QString& sDataField, int maxLength);
    int room() const;

    QLineEdit* box_;
    QString formName_;
    QString dataField_;
    int maxLength_;
};
