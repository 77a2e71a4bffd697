#pragma once

#include <QChar>

// Characters are judged, and keys are coded, by their code in the Windows-1252 (ANSI) code page:
// that is how the entry boxes report a key and how the program's files are written.
namespace AnsiChar {

// The Windows-1252 code of the character, or -1 when the code page cannot hold it.
int Code(QChar c);

// The character of a Windows-1252 code; U+FFFD (which has no code) outside 0..255.
QChar FromCode(int code);

// A keyboard character: codes 32 to 127, and 8 (Backspace), 10, 13, 14, 15 and 150 (the en dash).
// Everything else, characters without a code included, is cleaned out of every value.
bool IsKeyboard(QChar c);

} // namespace AnsiChar
