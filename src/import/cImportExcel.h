#pragma once

#include "import/ImportRecord.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class WorkbookSource;

// Reads one sheet of a workbook for the import, older (.xls) and newer (.xlsx) format alike; the
// format is taken from the file's first bytes, not its name. One object serves one job: a sheet
// listing, a header listing, or one reading cycle with its single-cell reads:
//
//     cImportExcel reader;
//     reader.FileLoc = path;
//     reader.SheetName = "Sheet1";
//     reader.HasHeaders = true;
//     if (reader.OpenFile())
//         while (reader.FillCurrentRecord())
//             use(*reader.CurrentRecord);      // Column(0) is column A
//     if (!reader.LastError().isEmpty()) ...   // the cycle stopped on a fault, not at the end
//
// Rows come in sheet order; with HasHeaders the first row holds the column names and is never
// delivered. Rows without any value are skipped. A cell of a column read (Columns) whose value the
// file does not hold (a formula stored without its result, an error value such as #DIV/0!) stops
// the cycle with a fault that names the sheet and the cell, rather than being read as empty.
class cImportExcel
{
public:
    QString FileLoc;
    // The sheet's name; found also when the caller dropped its apostrophes or letter case.
    QString SheetName;
    bool HasHeaders = false;
    std::optional<ImportRecord> CurrentRecord;
    // Kept for callers that tell the formats apart by name: the reader itself goes by the file's
    // content and does not consult it.
    bool IsXLSX = false;
    // The columns the caller reads (counted from 0), where it does not read every one: a cell of
    // any other column is neither read nor judged and gives the empty text, so a value the file
    // does not hold there stops nothing. A row with a value in none of them is no data row.
    std::optional<QList<int>> Columns;

    // The sheet list: each sheet's name followed by "/", in workbook order ("Sheet1/Sheet2/");
    // "" after a failure, which is shown.
    QString GetSheetItems();
    // True when the sheet has at least one data row and the cycle can start. An empty FileLoc or
    // SheetName, or a missing file, gives false without a message; an empty sheet gives false
    // without a message; any other failure (not a workbook, no such sheet, a damaged file) is shown.
    bool OpenFile();
    // True when CurrentRecord holds the next data row. False at the end of the data, and on a fault,
    // whose message LastError then holds; either way the reader has closed itself.
    bool FillCurrentRecord();
    // The text of one cell (an address such as "B14") of the named sheet, "" for an empty cell.
    // Works after a successful OpenFile until CloseFile; a fault gives "" and LastError.
    QString GetSpecificCell(const QString& sSheetName, const QString& sCell);
    bool CloseFile();
    // The header list of the sheet's first row (ImportHeaders.h), over the columns the sheet uses.
    // "" when there is none; a failure is shown (titled "GetHeaders") unless it concerns a sheet
    // named "Sheet1", the name the import screen probes before a sheet is chosen.
    QString GetHeaders();

    // Why the last operation failed, naming the file (and sheet and cell where known); "" when it
    // did not.
    const QString& LastError() const { return lastError_; }

    cImportExcel();
    ~cImportExcel();
    cImportExcel(const cImportExcel&) = delete;
    cImportExcel& operator=(const cImportExcel&) = delete;

private:
    bool readDataRow(ImportRecord& record);
    bool failCycle(const QString& error);
    int findSheet(const WorkbookSource& book, const QString& name) const;

    std::unique_ptr<WorkbookSource> adbSheet; // the workbook of the reading cycle
    std::unique_ptr<WorkbookSource> adbCells; // the same workbook for single-cell reads
    std::optional<ImportRecord> firstRow_; // the first data row, read by OpenFile
    bool bFirstRowPending = true;
    bool headerSeen_ = false;
    qint32 lRecordCount = 0;
    int sheetIndex_ = -1;
    QString lastError_;
};
