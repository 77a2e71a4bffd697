#pragma once

#include "import/CellText.h"
#include "import/NumberFormats.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The cells of an older-format workbook, read from its workbook stream (XlsStructure takes the
// stream out of the file and checks it first). Every read stays inside the stream whatever its
// records say; a record that cannot be followed is passed over. Texts come whole, as the file holds
// them: shared texts through BiffSharedTexts, over the CONTINUE records that carry a long table,
// with a NUL or a U+FEFF kept wherever it stands. Numbers whose cell format is a date, a date and
// time or a time of day are dates; a formula gives its stored result (a number, a date, a text, a
// boolean); an error value, stored or computed, is an Unreadable cell; blank cells are no cells.
namespace XlsCells {

// What the workbook's own records (before its sheets) say.
struct Book
{
    QByteArray stream;
    bool biff8 = true;
    bool date1904 = false;
    QStringList sheetNames;            // in workbook order
    std::vector<qsizetype> sheetStarts; // where each sheet's records begin in the stream
    std::vector<QString> shared;       // the shared-text table
    std::vector<NumberFormats::Kind> xfKinds; // per cell format, what it makes of a number
};

struct Cell
{
    quint16 row = 0;
    quint16 column = 0;
    SheetCell value;
};

struct Sheet
{
    std::vector<Cell> cells; // by row, then column; of two records for one cell the later
    int declaredWidth = 0;   // the columns the sheet says it uses
};

// The workbook's own records of a checked stream.
Book ReadBook(QByteArray stream);

// The cells of the sheet at index; false when it holds more than maxCells of them.
bool ReadSheet(const Book& book, int index, qint64 maxCells, Sheet& sheet);

} // namespace XlsCells
