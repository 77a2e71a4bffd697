#include "import/ImportFiles.h"

#include "import/RecipientImport.h"
#include "import/cImportCSV.h"
#include "import/cImportExcel.h"

namespace ImportFiles {

namespace {

// The reading cycle of one of the two readers as the import drivers read it.
template<typename Reader>
class ReaderRows final : public ImportRowSource
{
public:
    ReaderRows(std::unique_ptr<Reader> reader, bool padsRows)
        : reader_(std::move(reader))
        , pads_(padsRows)
    { }
    void ReadColumns(const QList<int>& columns) override
    {
        if constexpr (requires { reader_->Columns = columns; })
            reader_->Columns = columns;
    }
    bool OpenFile() override
    {
        const bool ok = reader_->OpenFile();
        error_ = ok ? QString() : reader_->LastError();
        return ok;
    }
    bool FillCurrentRecord() override
    {
        if (!reader_->FillCurrentRecord()) {
            error_ = reader_->LastError();
            return false;
        }
        record_ = reader_->CurrentRecord ? *reader_->CurrentRecord : ImportRecord();
        return true;
    }
    const ImportRecord& CurrentRecord() const override { return record_; }
    QString ReadError() const override { return error_; }
    bool PadsRows() const override { return pads_; }
    QString Where() const override
    {
        return (pads_ ? QStringLiteral("row %1") : QStringLiteral("line %1")).arg(record_.SourceRow());
    }

private:
    std::unique_ptr<Reader> reader_;
    bool pads_;
    ImportRecord record_;
    QString error_;
};

} // namespace

QString GetHeaders(int format, const QString& path, bool hasHeaders, const QString& sheetName)
{
    if (format == RecipientImport::CSV) {
        cImportCSV reader;
        reader.FileLoc = path;
        reader.HasHeaders = hasHeaders;
        return reader.GetHeaders();
    }
    cImportExcel reader;
    reader.FileLoc = path;
    reader.HasHeaders = hasHeaders;
    reader.SheetName = sheetName.isEmpty() ? QStringLiteral("Sheet1") : sheetName;
    reader.IsXLSX = path.section(u'.', -1).trimmed().toUpper() == u"XLSX";
    return reader.GetHeaders();
}

QString GetSheetItems(const QString& path)
{
    cImportExcel reader;
    reader.FileLoc = path;
    reader.HasHeaders = true;
    return reader.GetSheetItems();
}

std::unique_ptr<ImportRowSource> OpenRows(int format, const QString& path, bool hasHeaders, const QString& sheetName)
{
    if (format == RecipientImport::CSV) {
        auto reader = std::make_unique<cImportCSV>();
        reader->FileLoc = path;
        reader->HasHeaders = hasHeaders;
        return std::make_unique<ReaderRows<cImportCSV>>(std::move(reader), false);
    }
    auto reader = std::make_unique<cImportExcel>();
    reader->FileLoc = path;
    reader->HasHeaders = hasHeaders;
    reader->SheetName = sheetName.isEmpty() ? QStringLiteral("Sheet1") : sheetName;
    return std::make_unique<ReaderRows<cImportExcel>>(std::move(reader), true);
}

struct SheetCells::Reader
{
    cImportExcel excel;
};

SheetCells::SheetCells(QString path, QString sheetName)
    : reader_(std::make_unique<Reader>())
{
    reader_->excel.FileLoc = std::move(path);
    reader_->excel.SheetName = std::move(sheetName);
    reader_->excel.HasHeaders = false;
}

SheetCells::~SheetCells() = default;

bool SheetCells::Open()
{
    return reader_->excel.OpenFile();
}

QString SheetCells::GetSpecificCell(const QString& cell)
{
    return reader_->excel.GetSpecificCell(reader_->excel.SheetName, cell);
}

} // namespace ImportFiles
