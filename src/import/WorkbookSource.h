#pragma once

#include "import/CellText.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A cell of a sheet row and its column (0 = column A).
struct RowCell
{
    int column = 0;
    SheetCell value;
};

// One open workbook, of either format, read a sheet at a time and a row at a time.
class WorkbookSource
{
public:
    virtual ~WorkbookSource() = default;

    // Opens the workbook at path in the format its first bytes show (an OLE2 compound file is the
    // older format, a zip archive the newer), whatever its name says. Null with the reason in error.
    static std::unique_ptr<WorkbookSource> Open(const QString& path, QString* error);

    // The sheets in workbook order.
    virtual QStringList SheetNames() const = 0;
    // Starts reading the sheet at index from its first row.
    bool StartSheet(int index, QString* error);
    // The next row of the started sheet that holds any cell: its number (1 = first row) and the
    // cells it holds, by column, none twice: a row whose one cell lies in column XFD is one cell,
    // not the 16,383 empty ones before it. False at the end of the sheet (error left empty) or on
    // a fault (the reason in error).
    bool NextRow(qint64& row, std::vector<RowCell>& cells, QString* error);
    // The number of columns the started sheet declares it uses (0 when it declares none).
    virtual int DeclaredWidth() const = 0;

protected:
    // StartSheet and NextRow of the format. A failure they throw (memory that runs out all the same,
    // whatever the limits) is the workbook's refusal: the rest of the program goes on.
    virtual bool startSheet(int index, QString* error) = 0;
    virtual bool nextRow(qint64& row, std::vector<RowCell>& cells, QString* error) = 0;
    // The refusals of a row beyond the limits (ImportLimits), alike in both formats.
    QString tooManyColumns(qint64 row, const QString& sheet) const;
    QString tooMuchText(qint64 row, const QString& sheet) const;

    QString path_;

private:
    static QString outOfMemory(const QString& path);
};

// "B14" as the zero-based row 13 and column 1; false for anything that is not one cell address.
bool ParseCellAddress(QStringView address, qint64& row, int& column);
// Column 0 as "A", 27 as "AB".
QString ColumnLetters(int column);
