#pragma once

#include <QString>

class QTextDocument;

// Reads the rich text of the help and licence documents into a text document: paragraphs, line
// breaks, tabs, bold, italic, underline, font sizes, alignment, indents, bullets drawn as text and
// characters given by code (\'hh in Windows-1252, \uN). Font and colour tables, pictures and other
// destinations are skipped. Unknown control words are ignored, so a richer document still reads.
struct RtfDocument
{
    static void read(const QByteArray& rtf, QTextDocument* document);
};
