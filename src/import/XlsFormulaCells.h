#pragma once

#include "import/CellText.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

// The formula cells of an older-format workbook with the results the file stores for them. freexl
// passes over formula cells (they would read as empty), so the workbook stream is walked here for
// them alone: a number (a date when its cell format is one), a text, a boolean; an error result is
// an Unreadable cell.
namespace XlsFormulaCells {

// Per sheet (in the workbook's sheet order) the formula cells by CellKey(row, column).
using SheetFormulas = QHash<quint64, SheetCell>;

inline quint64 CellKey(quint32 row, quint32 column)
{
    return (quint64(row) << 16) | column;
}

// Reads the compound file's bytes. False with the reason when its structure cannot be followed.
bool Read(const QByteArray& file, std::vector<SheetFormulas>& sheets, QString* why);

} // namespace XlsFormulaCells
