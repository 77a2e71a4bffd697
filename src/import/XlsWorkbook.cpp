#include "import/XlsWorkbook.h"

#include "import/ImportLimits.h"
#include "import/XlsStructure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::unique_ptr<WorkbookSource> XlsWorkbook::Open(const QString& path, QString* error)
{
    const auto refused = [&](const QString& why) {
        *error = QStringLiteral("The workbook %1 cannot be read: %2.").arg(QDir::toNativeSeparators(path), why);
        return nullptr;
    };
    const qint64 limit = ImportLimits::Current().maxXlsBytes;
    if (QFileInfo(path).size() > limit)
        return refused(QStringLiteral("it is larger than %1 MB").arg(limit >> 20));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
    QByteArray stream;
    QString why;
    if (!XlsStructure::Check(file.read(std::min(limit, file.size())), stream, &why))
        return refused(why);
    std::unique_ptr<XlsWorkbook> book(new XlsWorkbook);
    book->path_ = path;
    book->book_ = XlsCells::ReadBook(std::move(stream));
    return book;
}

bool XlsWorkbook::startSheet(int index, QString* error)
{
    next_ = 0;
    sheetIndex_ = index;
    if (!XlsCells::ReadSheet(book_, index, ImportLimits::Current().maxXlsCells, sheet_)) {
        sheet_ = {};
        *error
            = QStringLiteral("The workbook %1 cannot be read: its sheet %2 holds more cells than this program reads.")
                  .arg(QDir::toNativeSeparators(path_), book_.sheetNames.value(index));
        return false;
    }
    return true;
}

bool XlsWorkbook::nextRow(qint64& row, std::vector<RowCell>& cells, QString* error)
{
    cells.clear();
    const std::vector<XlsCells::Cell>& all = sheet_.cells;
    if (next_ >= all.size())
        return false;
    const ImportLimits& limits = ImportLimits::Current();
    const quint16 current = all[next_].row;
    row = qint64(current) + 1;
    const QString sheet = book_.sheetNames.value(sheetIndex_);
    // The row brings at most so much text, however often its cells name one shared text, which it
    // holds once (as the newer format's reader does).
    rowShared_.clear();
    qsizetype chars = 0;
    for (; next_ < all.size() && all[next_].row == current; ++next_) {
        const XlsCells::Cell& cell = all[next_];
        if (cell.column >= limits.maxColumns) {
            *error = tooManyColumns(row, sheet);
            return false;
        }
        SheetCell value = cell.value;
        if (cell.shared != XlsCells::Cell::kNotShared) {
            auto text = rowShared_.find(cell.shared);
            if (text == rowShared_.end()) {
                text = rowShared_.insert(cell.shared, book_.SharedText(cell.shared));
                chars += text->size();
            }
            value.text = *text;
        } else if (value.kind == SheetCell::Kind::Text) {
            chars += value.text.size();
        }
        if (chars > limits.maxRowChars) {
            *error = tooMuchText(row, sheet);
            return false;
        }
        cells.push_back({cell.column, std::move(value)});
    }
    return true;
}
