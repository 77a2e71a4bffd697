#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The usual ASCII spelling of a text: "José Müller" is "Jose Muller", "Straße" is "Strasse",
// curly quotes and dashes are their straight forms. Where the program must store or write plain
// ASCII (cleaned form fields, FIRE files) it spells letters this way before anything is dropped,
// so that no letter is lost that has an ASCII spelling.
namespace AsciiSpelling {

// The ASCII spelling of one character: the character itself when it is ASCII, an empty view when
// it has no usual spelling (emoji, CJK, symbols), otherwise one to three ASCII characters.
QString Of(QChar c);

// The text with every character that has an ASCII spelling spelt so; characters without one are
// kept as they are, for the caller's own rule ("?" in a file, dropped while typing).
QString Transliterate(QStringView text);

// The text as a file of printable ASCII holds it (the FIRE file, the IRS bulk TIN file): spelt as
// above, accents dropped, control characters and other blanks as " ", anything else as "?";
// nothing is cut or padded, so a value keeps its place in a fixed-width record.
QByteArray FileText(const QString& text);

} // namespace AsciiSpelling
