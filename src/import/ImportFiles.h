#pragma once

#include "import/ImportRowSource.h"

#include <QString>
#include <memory>

// The import's reach into the files it reads, over the spreadsheet and CSV readers: the header
// list of a file's columns, the sheets of a workbook, the rows of a sheet or CSV file, and single
// cells of a sheet. format is the import format (RecipientImport::XLS or CSV).
namespace ImportFiles {

// "0-Name//1-Street//"; the empty text when the file gives no headers.
QString GetHeaders(int format, const QString& path, bool hasHeaders, const QString& sheetName);
// "Sheet1/Sheet2/"; the empty text when the workbook's sheets cannot be listed.
QString GetSheetItems(const QString& path);
// The reading cycle of a sheet or a CSV file.
std::unique_ptr<ImportRowSource> OpenRows(int format, const QString& path, bool hasHeaders, const QString& sheetName);

// One sheet's single cells ("B14"), read without a header row. Open fails (false) when the sheet
// cannot be opened.
class SheetCells
{
public:
    SheetCells(QString path, QString sheetName);
    ~SheetCells();
    SheetCells(const SheetCells&) = delete;
    SheetCells& operator=(const SheetCells&) = delete;
    bool Open();
    // The cell's text; empty for an empty cell.
    QString GetSpecificCell(const QString& cell);

private:
    struct Reader;
    std::unique_ptr<Reader> reader_;
};

} // namespace ImportFiles
