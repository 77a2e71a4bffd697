#pragma once

#include "validation/FieldRule.h"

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
    // Whether the box's text may be repeated in what a refused paste says: a card number or a
    // card's security code never is.
    enum class Said : unsigned char
    {
        Shown,
        Secret,
    };

    // Install after KeypressFilter::install, so that this filter sees each key first. maxLength 0:
    // no limit.
    static void install(
        QLineEdit* box, const QString& sFormName, const QString& sDataField, int maxLength, Said said = Said::Shown);

    // The text as the box would take it typed: each character through the keystroke filter,
    // control characters and characters outside Windows-1252 dropped, at most `room` characters
    // (-1: no limit).
    static QString Filtered(const QString& sFormName, const QString& sDataField, const QString& text, int room);

    // What a paste puts into a box of the field with `room` characters left (-1: no limit). A text
    // box takes it filtered and cut at its room. A box that holds a number (NumberReading) judges
    // it whole first: its digits, or the amount or number it says once read as a plain amount, are
    // taken cleaned as the box cleans them if they fit; otherwise nothing is taken, and *refusal
    // says why, without the pasted text when it is Secret. Never cut at the box's end, never
    // filtered into another number: "12-3456789" is 123456789 in a box of nine, "1.234,56" is no
    // amount.
    static std::optional<QString> Pasted(const QString& sFormName, const QString& sDataField, const QString& text,
        int room, QString* refusal, Said said = Said::Shown);

    // A box of an amount, a share count, a quantity or a percentage left with `typed`: when its
    // handling would read another number out of it (the money format makes "1.234.56" 1.23; a
    // count "2.000.000" is no number), says so, and true: the box keeps it as typed, for the save
    // to refuse. False, and nothing said, for a value read as typed and for any other handling.
    static bool KeepsUnread(FieldHandling handling, const QString& typed);

    // Inserts text at the caret (replacing the selection) as a paste; a refused paste is said.
    void paste(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BoxTyping(QLineEdit* box, const QString& sFormName, const QString& sDataField, int maxLength, Said said);
    int room() const;

    QLineEdit* box_;
    QString formName_;
    QString dataField_;
    int maxLength_;
    Said said_;
};
