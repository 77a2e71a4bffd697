#pragma once

#include "import/CellText.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

// The cells of an older-format workbook that freexl does not read as they are: formula cells, which
// it passes over (they would read as empty), and boolean and error cells, which it gives as the
// numbers 1 and 0 (an error value would read as a number), and text cells that it would cut: it
// hands a text over as a C string, which ends at a NUL ("Smi" for "Smi<NUL>th"), and drops a U+FEFF
// that begins one. The workbook stream is walked here for them alone. A formula gives its stored
// result: a number (a date when its cell format is one), a text, a boolean; an error value, stored
// or computed, is an Unreadable cell; a text cell freexl would cut gives its whole text.
namespace XlsFormulaCells {

// Per sheet (in the workbook's sheet order) those cells by CellKey(row, column).
using SheetFormulas = QHash<quint64, SheetCell>;

inline quint64 CellKey(quint32 row, quint32 column)
{
    return (quint64(row) << 16) | column;
}

// Walks a workbook stream (XlsStructure takes it out of the file and checks it first). Every read
// stays inside the stream whatever its records say; what cannot be followed is passed over.
void Read(const QByteArray& stream, std::vector<SheetFormulas>& sheets);

} // namespace XlsFormulaCells
