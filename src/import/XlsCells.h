#pragma once

#include "import/BiffCodePage.h"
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
// with a NUL or a U+FEFF kept wherever it stands; a workbook of Excel 5 or 95 (BIFF5) in the code
// page its CODEPAGE record names (BiffCodePage). Numbers whose cell format is a date, a date and
// time or a time of day are dates; a formula gives its stored result (a number, a date, a text, a
// boolean); an error value, stored or computed, a text that is no text of the workbook's code page
// and a shared text the table does not hold are Unreadable cells; blank cells are no cells.
namespace XlsCells {

// What the workbook's own records (before its sheets) say.
struct Book
{
    QByteArray stream;
    bool biff8 = true;
    quint16 codePage = BiffCodePage::kWindows1252; // of a BIFF5 workbook's texts
    bool date1904 = false;
    QStringList sheetNames; // in workbook order
    std::vector<qsizetype> sheetStarts; // where each sheet's records begin in the stream
    // The shared-text table, kept compact: every text's characters in one pool, and where each
    // ends in it (a million empty texts cost four bytes each, as the file's three bytes each).
    QString sharedPool;
    std::vector<quint32> sharedEnds;
    std::vector<NumberFormats::Kind> xfKinds; // per cell format, what it makes of a number

    qsizetype SharedCount() const { return qsizetype(sharedEnds.size()); }
    QString SharedText(qsizetype index) const;
};

struct Cell
{
    static constexpr quint32 kNotShared = 0xFFFFFFFF;
    quint16 row = 0;
    quint16 column = 0;
    // A shared text's place in the table; its text is taken from the table as its row is read, so a
    // text named by many cells is held once.
    quint32 shared = kNotShared;
    SheetCell value;
};

struct Sheet
{
    std::vector<Cell> cells; // by row, then column; of two records for one cell the later
    int declaredWidth = 0; // the columns the sheet says it uses
};

// The text result of a formula as its STRING record (body) and the CONTINUE records straight after
// it (from `next` in the stream) hold it: in BIFF8 its characters, each CONTINUE record opening with
// a flags byte of its own and no character running on from the record before; before BIFF8 the
// bytes of the workbook's code page, carried on as they stand. The structure check and the reader
// both go by it.
struct StringResult
{
    QString characters; // BIFF8
    QByteArray bytes; // before BIFF8
    qsizetype said = 0; // the count the record gives: characters in BIFF8, bytes before
    qsizetype held = 0; // of them, those its records hold
    bool broken = false; // BIFF8: a record of it ends inside a character, so nothing after it is known

    bool Whole() const { return held >= said; }
};
StringResult ReadStringResult(QByteArrayView stream, QByteArrayView body, qsizetype next, bool biff8);

// The code page of the workbook stream's texts as its own records name it: the first CODEPAGE
// record among them, Windows-1252 where there is none. The structure check and the reader both
// go by it.
quint16 CodePageOf(QByteArrayView stream);

// The workbook's own records of a checked stream.
Book ReadBook(QByteArray stream);

// The cells of the sheet at index; false when it holds more than maxCells of them.
bool ReadSheet(const Book& book, int index, qint64 maxCells, Sheet& sheet);

} // namespace XlsCells
