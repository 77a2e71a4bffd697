#pragma once

#include "import/WorkbookSource.h"
#include "import/XlsFormulaCells.h"

// A workbook of the older format (BIFF in an OLE2 compound file), read through freexl. freexl takes
// the whole workbook into memory, so the file's size is bounded first, and it trusts the file's
// structure, so it sees only a file that XlsStructure has checked.
class XlsWorkbook final : public WorkbookSource
{
public:
    static std::unique_ptr<WorkbookSource> Open(const QString& path, QString* error);
    ~XlsWorkbook() override;

    QStringList SheetNames() const override { return sheetNames_; }
    int DeclaredWidth() const override { return columns_; }

private:
    bool startSheet(int index, QString* error) override;
    bool nextRow(qint64& row, std::vector<SheetCell>& cells, QString* error) override;
    XlsWorkbook() = default;
    QString failure(int code) const;

    const void* handle_ = nullptr;
    QStringList sheetNames_;
    std::vector<XlsFormulaCells::SheetFormulas> formulas_;
    int sheet_ = -1;
    unsigned int rows_ = 0;
    unsigned short columns_ = 0;
    unsigned int nextRow_ = 0;
};
