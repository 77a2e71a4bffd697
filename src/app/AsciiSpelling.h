#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

// The usual ASCII spelling of a text: "José Müller" is "Jose Muller", "Straße" is "Strasse",
// curly quotes and dashes are their straight forms, and the full-width and other compatibility
// forms are the characters they stand for ("１２ Ｍａｉｎ" is "12 Main", "ﬁ" is "fi"). Where the
// program must store or write plain ASCII (cleaned form fields, FIRE files) it spells letters this
// way before anything is dropped, so that no letter is lost that has an ASCII spelling.
//
// Only decimal digits are digits: full-width "１" is 1, but a number form (a superscript or
// subscript, a vulgar fraction, a circled number: "²", "½", "①") has no spelling here. Spelt, it
// would join the digits around it into another number ("2500²" is not 25002, "12½" not 1212).
namespace AsciiSpelling {

// A character (one, or a surrogate pair) that stands for a number without being a decimal digit.
bool IsNumberForm(QStringView c);

// Whether the text is one character: one UTF-16 unit, or the surrogate pair of a character beyond
// the first plane ("🄐", an emoji), as a key types it.
bool IsOneCharacter(QStringView text);

// The ASCII spelling of one character: the character itself when it is ASCII, an empty text when
// it has no usual spelling (emoji, CJK, symbols), otherwise its ASCII characters: the table's
// spelling, else that of its compatibility decomposition without accents.
QString Of(QChar c);

// The text with every character that has an ASCII spelling spelt so, and accents on their own
// left out; characters without one are kept as they are, for the caller's own rule ("?" in a
// file, dropped while typing, named by an import).
QString Transliterate(QStringView text);

// The text spelt as Transliterate spells it, one character at a time, each character's spelling
// through `rule` when one is given (a box's keystroke filter, which may drop or change some of
// it), and no longer than `room` characters (-1: no limit). A spelling goes in whole or not at
// all: where the next one does not fit, the text ends, so "ﬁ" at the end of a box is never "f".
QString SpeltWithin(QStringView text, qsizetype room, const std::function<QString(QStringView spelt)>& rule = {});

// The characters of a spelt text (Transliterate's result) that have no ASCII spelling, each once,
// in their order; empty when it is plain ASCII.
QString Unspelt(QStringView spelt);

// The text as a file of printable ASCII holds it (the FIRE file, the IRS bulk TIN file): spelt as
// above, accents dropped, control characters and other blanks as " ", anything else as "?";
// nothing is cut or padded, so a value keeps its place in a fixed-width record.
QByteArray FileText(const QString& text);
// The characters of a text that FileText writes as "?" (those without an ASCII spelling, never a
// blank or a "?" of the text's own), each once, in their order; empty when there is none.
QString FileUnspelt(const QString& text);

} // namespace AsciiSpelling
