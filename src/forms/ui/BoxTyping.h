#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;

// What an entry box takes from the keyboard and the clipboard beyond the keystroke filter: its
// MaxLength, which limits typing and pasting only (a value set by code is shown whole, so a stored
// value longer than the box is never cut), and pasted text, which goes through the validator's
// keystroke filter character by character as if it were typed. A box that holds a number takes a
// paste whole or not at all (Pasted).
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

    // What a paste puts into a box of the field with `room` characters left (-1: no limit). A text
    // box takes it filtered and cut at its room. A box that holds a number (NumberReading) judges
    // it whole first: its digits, or the amount or number it says once read as a plain amount, are
    // taken cleaned as the box cleans them if they fit; otherwise nothing is taken, and *refusal
    // says why. Never cut at the box's end, never filtered into another number: "12-3456789" is
    // 123456789 in a box of nine, "1.234,56" is no amount.
    static std::optional<QString> Pasted(
        const QString& sFormName, const QString& sDataField, const QString& text, int room, QString* refusal);

    // A box of an amount left with `typed`: when the money format would read another amount out of
    // it ("1.234.56" would be 1.23), says so, and true: the box keeps it as typed, for the save to
    // refuse.
    static bool KeepsUnreadAmount(const QString& typed);

    // Inserts text at the caret (replacing the selection) as a paste; a refused paste is said.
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
