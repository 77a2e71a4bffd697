#include "import/ImportFiles.h"

// Provisional: the spreadsheet and CSV readers come with their own change.
namespace ImportFiles {

QString GetHeaders(int, const QString&, bool, const QString&)
{
    return {};
}

QString GetSheetItems(const QString&)
{
    return {};
}

std::unique_ptr<ImportRowSource> OpenRows(int, const QString&, bool, const QString&)
{
    return nullptr;
}

struct SheetCells::Reader
{
};

SheetCells::SheetCells(QString, QString) {}
SheetCells::~SheetCells() = default;
bool SheetCells::Open()
{
    return false;
}
QString SheetCells::GetSpecificCell(const QString&)
{
    return {};
}

} // namespace ImportFiles
