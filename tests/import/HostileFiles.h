#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Files built to break the import's readers, written by the tests themselves: the reproducers of
// faults once found, kept as cases. The import tests expect each refused with its phrase; the fuzz
// replay feeds them to the readers under the sanitizers; the benchmark measures what they cost.
namespace HostileFiles {

struct Case
{
    QString name; // a file name, with the extension of its format
    QByteArray bytes;
    QString says; // a phrase of the refusal
};

// Older-format workbooks (the sample workbook with one field of its structure made to lie).
QList<Case> DamagedXls();

// An older-format workbook of one sheet whose column A holds shared texts, a row each, in a
// shared-text table broken over CONTINUE records, with rich-text runs and phonetic blocks: the
// layout of seed (record size, texts, runs, blocks) drawn by a fixed generator. Shared text 1 is
// "8001". texts: what the cells hold, in row order.
QByteArray SharedTextsOverContinues(unsigned seed, QStringList* texts = nullptr);
// Seeds of it that ended the program, and whose shared text 1 was read as another text, when a
// library read the cells.
inline constexpr unsigned kSharedTextsCrashed[] = {58, 187, 252, 406};
inline constexpr unsigned kSharedTextsMisread[] = {66, 414};

// An older-format workbook of one sheet, "Recipients", whose A3 is a formula with a text result of
// eight wide characters whose STRING record ends half-way into the seventh, its CONTINUE record
// holding the rest without a flags byte: once read as "Tanaka" and the CONTINUE's bytes after its
// first, the odd byte dropped. The whole file, or (file false) its workbook stream.
QByteArray FormulaTextEndingInsideACharacter(bool file);
// An older-format workbook whose workbook stream, padded to streamBytes, is followed in the
// directory by `entries` entries more: with shared, streams each claiming the workbook stream's
// sectors (a file that opened in time growing with entries times size); without, unused entries,
// the sound file of the same size.
QByteArray EntriesOnOneChain(int entries, qsizetype streamBytes, bool shared);
// An older-format workbook of one sheet, "Sheet1", whose `rows` rows each hold one cell, a shared
// text, in `column` (255, IV, is the format's last).
QByteArray SparseRowsXls(int rows, int column);
// The same in the newer format, the column given by its letters (XFD is the last): with "A", spaces
// make the file as long as with "XFD".
QByteArray SparseRowsXlsx(int rows, const QByteArray& column);
// An older-format workbook of one sheet, "Sheet1", of one shared text, whose shared-text table
// holds `empties` empty texts more (three bytes each in the file).
QByteArray EmptySharedTexts(quint32 empties);
// A workbook of about `bytes` bytes of shared texts ten characters long, each in a cell of its own,
// 256 to a row; rows: how many rows that is.
QByteArray PlainSharedTexts(qsizetype bytes, int* rows = nullptr);

// Newer-format workbooks: sheet XML nested depth elements deep inside a cell.
QByteArray DeepXlsx(int depth);
// One shared text of textChars characters referred to by every cell of a row of columns cells, in
// rows rows: tiny packed, enormous read naively.
QByteArray SharedTextAmplifier(int textChars, int columns, int rows);
// A sheet whose root binds the prefix x to a namespace address of addressBytes, then `elements`
// elements of that prefix, each with an attribute of it: a few kilobytes packed, gigabytes read by a
// reader that copies the address into every name.
QByteArray NamespaceAmplifier(int addressBytes, int elements);
// The part of that name ("xl/styles.xml", "_rels/.rels" ...) holding, first inside its root
// element, one element of `attributes` attributes; plain: as many bytes of elements of one attribute
// each.
QByteArray ManyAttributes(const QString& part, int attributes, bool plain);
// A workbook whose sheet and shared texts each hold a cell beginning with a U+FEFF and one with a
// U+FEFF at `offset` of their part (on or across a boundary of the pieces a part is read in), and
// the texts its cells read as, in order: the sheet's cells, a row each, then the shared texts in
// one row.
struct MarkedXlsx
{
    QByteArray bytes;
    QStringList cells;
};
MarkedXlsx ByteOrderMarks(qsizetype offset);

} // namespace HostileFiles
