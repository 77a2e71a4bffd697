#pragma once

#include "import/CellText.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

// The cells of an older-format workbook that freexl does not read as they are: formula cells, which
// it passes over (they would read as empty), and boolean and error cells, which it gives as the
// numbers 1 and 0 (an error value would read as a number). The workbook stream is walked here for
// them alone. A formula gives its stored result: a number (a date when its cell format is one), a
// text, a boolean; an error value, stored or computed, is an Unreadable cell.
namespace XlsFormulaCells {

// Per sheet (in the workbook's sheet order) those cells by CellKey(row, column).
using SheetFormulas = QHash<quint64, SheetCell>;

inline quint64 CellKey(quint32 row, quint32 column)
{
    return (quint64(row) << 16) | column;
}

// Reads the compound file's bytes. False with the reason when its structure cannot be followed.
bool Read(const QByteArray& file, std::vector<SheetFormulas>& sheets, QString* why);

} // namespace XlsFormulaCells
