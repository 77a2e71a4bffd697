#pragma once

#include "import/ImportRecord.h"

#include <QString>

// The rows of one import source as the import drivers read them: the reading cycle of the
// spreadsheet and CSV readers (OpenFile, then FillCurrentRecord until it gives false, reading
// CurrentRecord after each true). A record is the row's cell texts by column, from column 0; a
// sheet row keeps its filled cells alone, so a reader of a few columns asks for those
// (ImportRecord::Leading) and pays nothing for a far cell of a sparse row.
class ImportRowSource
{
public:
    virtual ~ImportRowSource() = default;

    // Before OpenFile: the columns (counted from 0) the import maps, the only ones read. A sheet's
    // cell of another column is never judged, so a value the file does not hold there (an error
    // value such as #DIV/0!) stops nothing, and a row with a value in none of them is no data row.
    // A CSV line is read whole: its fields are text, and a stray quote shifts every column.
    virtual void ReadColumns(const QList<int>& columns) { Q_UNUSED(columns); }
    // True when the source can be read (a sheet: when it has at least one data row).
    virtual bool OpenFile() = 0;
    // True with the next data row in CurrentRecord; false at the end, or when the source cannot
    // be read further (ReadError then says why).
    virtual bool FillCurrentRecord() = 0;
    virtual const ImportRecord& CurrentRecord() const = 0;
    // Why reading stopped before the end of the data; empty at the end of the data.
    virtual QString ReadError() const { return {}; }
    // Sheet rows span every column, so a column beyond a row's last cell reads as empty; a CSV
    // line ends with its last field, and a mapped column beyond it is an error.
    virtual bool PadsRows() const { return false; }
    // Where the current record stands in the file, for messages ("line 12", "row 12").
    virtual QString Where() const { return {}; }
};
