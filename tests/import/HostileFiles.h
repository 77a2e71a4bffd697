#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Files built to break the import's readers, written by the tests themselves: the reproducers of
// faults once found, kept as cases. The import tests expect each refused with its phrase; the fuzz
// replay feeds them to the readers under the sanitizers; the benchmark measures what they cost.
namespace HostileFiles {

struct Case
{
    QString name;   // a file name, with the extension of its format
    QByteArray bytes;
    QString says;   // a phrase of the refusal
};

// Older-format workbooks (the sample workbook with one field of its structure made to lie).
QList<Case> DamagedXls();

// Newer-format workbooks: sheet XML nested depth elements deep inside a cell.
QByteArray DeepXlsx(int depth);
// One shared text of textChars characters referred to by every cell of a row of columns cells, in
// rows rows: tiny packed, enormous read naively.
QByteArray SharedTextAmplifier(int textChars, int columns, int rows);

} // namespace HostileFiles
