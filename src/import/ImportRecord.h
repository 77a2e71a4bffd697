#pragma once

#include <QString>
#include <QStringList>

// One row of an import source: the cells of a sheet row from column A on, or the fields of a CSV
// record in file order, each already turned into text by the one cell-to-text rule (CellText.h).
//
// Columns are counted from 0 everywhere: column 0 is column A of a sheet and the first field of a
// CSV line. (A mapping that speaks of "item n + 1" of a CSV line means Column(n).) A column past
// the end of the row, like an empty cell, reads as "".
class ImportRecord
{
public:
    ImportRecord() = default;
    ImportRecord(QStringList cells, qint64 sourceRow) : cells_(std::move(cells)), sourceRow_(sourceRow) {}

    QString Column(qsizetype i) const { return i >= 0 && i < cells_.size() ? cells_.at(i) : QString(); }
    // The number of columns the row holds: up to its last cell for a sheet, its own field count for
    // a CSV record (lines of different lengths keep their own lengths).
    qsizetype Count() const { return cells_.size(); }
    bool IsEmpty() const { return cells_.isEmpty(); }
    const QStringList& Cells() const { return cells_; }
    // Where the row came from, for messages: the sheet row number (1 = the first row) or the CSV
    // line on which the record begins (1 = the first line).
    qint64 SourceRow() const { return sourceRow_; }

private:
    QStringList cells_;
    qint64 sourceRow_ = 0;
};
