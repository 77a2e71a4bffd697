#pragma once

#include "import/WorkbookSource.h"
#include "import/XlsCells.h"

#include <QHash>

// A workbook of the older format (BIFF in an OLE2 compound file). The file is read whole, so its
// size is bounded first; XlsStructure checks its structure, and XlsCells reads its cells, one sheet
// at a time.
class XlsWorkbook final : public WorkbookSource
{
public:
    static std::unique_ptr<WorkbookSource> Open(const QString& path, QString* error);

    QStringList SheetNames() const override { return book_.sheetNames; }
    int DeclaredWidth() const override { return sheet_.declaredWidth; }

private:
    bool startSheet(int index, QString* error) override;
    bool nextRow(qint64& row, std::vector<RowCell>& cells, QString* error) override;
    XlsWorkbook() = default;

    XlsCells::Book book_;
    XlsCells::Sheet sheet_;
    int sheetIndex_ = -1;
    size_t next_ = 0; // the first cell of the next row
    QHash<quint32, QString> rowShared_; // the shared texts of the row being read, one copy each
};
