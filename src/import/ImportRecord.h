#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One row of an import source: the cells of a sheet row from column A on, or the fields of a CSV
// record in file order, each already turned into text by the one cell-to-text rule (CellText.h).
//
// Columns are counted from 0 everywhere: column 0 is column A of a sheet and the first field of a
// CSV line. (A mapping that speaks of "item n + 1" of a CSV line means Column(n).) A column past
// the end of the row, like an empty cell, reads as "".
//
// A sheet row is kept by its filled cells alone: a row whose one cell lies in column XFD costs one
// cell, not the 16,383 empty ones before it, until Cells() spells them out.
class ImportRecord
{
public:
    ImportRecord() = default;
    // Every column from 0 on.
    ImportRecord(QStringList cells, qint64 sourceRow)
        : texts_(std::move(cells))
        , sourceRow_(sourceRow)
    { }
    // A sheet row by its filled cells: their columns, ascending, and their texts.
    ImportRecord(QList<int> columns, QStringList texts, qint64 sourceRow);

    QString Column(qsizetype i) const;
    // The number of columns the row holds: up to its last cell for a sheet, its own field count for
    // a CSV record (lines of different lengths keep their own lengths).
    qsizetype Count() const { return columns_.isEmpty() ? texts_.size() : columns_.constLast() + 1; }
    bool IsEmpty() const { return Count() == 0; }
    // No cell holds more than white space.
    bool IsBlank() const;
    // Every column from 0 to the last: as long as the row is wide, however few its cells.
    QStringList Cells() const { return Leading(Count()); }
    // The first `columns` columns, or fewer where the row ends before: all a reader of those
    // columns needs, at the cost of those columns alone.
    QStringList Leading(qsizetype columns) const;
    // Where the row came from, for messages: the sheet row number (1 = the first row) or the CSV
    // line on which the record begins (1 = the first line).
    qint64 SourceRow() const { return sourceRow_; }

private:
    QStringList texts_;
    QList<int> columns_; // of a sheet row, each text's; empty when texts_ holds every column
    qint64 sourceRow_ = 0;
};
