#include "import/XlsWorkbook.h"

#include "import/ImportLimits.h"
#include "import/XlsStructure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace {

SheetCell toCell(const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return SheetCell::FromNumber(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return SheetCell::FromNumber(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return SheetCell::FromText(Utf8Text(value.value.text_value));
    case FREEXL_CELL_DATE:
        return SheetCell::FromDate(QDate::fromString(QString::fromLatin1(value.value.text_value),
                                                     QStringLiteral("yyyy-MM-dd")));
    case FREEXL_CELL_DATETIME: {
        const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(value.value.text_value),
                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return SheetCell::FromDate(stamp.date(), stamp.time());
    }
    case FREEXL_CELL_TIME:
        return SheetCell::FromDate(QDate(), QTime::fromString(QString::fromLatin1(value.value.text_value),
                                                              QStringLiteral("HH:mm:ss")));
    default:
        return SheetCell();
    }
}

} // namespace

XlsWorkbook::~XlsWorkbook()
{
    if (handle_)
        freexl_close(handle_);
}

QString XlsWorkbook::failure(int code) const
{
    QString why;
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        why = QStringLiteral("there is not enough memory");
        break;
    case FREEXL_BIFF_OBFUSCATED:
        why = QStringLiteral("it is protected with a password");
        break;
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        why = QStringLiteral("it holds no workbook");
        break;
    case FREEXL_CRAFTED_FILE:
        why = QStringLiteral("it is damaged (its structure contradicts itself)");
        break;
    default:
        why = QStringLiteral("it is damaged (freexl error %1)").arg(code);
        break;
    }
    return QStringLiteral("The workbook %1 cannot be read: %2.").arg(QDir::toNativeSeparators(path_), why);
}

std::unique_ptr<WorkbookSource> XlsWorkbook::Open(const QString& path, QString* error)
{
    std::unique_ptr<XlsWorkbook> book(new XlsWorkbook);
    book->path_ = path;
    const qint64 limit = ImportLimits::Current().maxXlsBytes;
    if (QFileInfo(path).size() > limit) {
        *error = QStringLiteral("The workbook %1 cannot be read: it is larger than %2 MB.")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(limit >> 20);
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The workbook %1 cannot be read: %2.").arg(QDir::toNativeSeparators(path), file.errorString());
        return nullptr;
    }
    {
        // freexl trusts the file's structure: it sees only a file that has passed our own check.
        QByteArray stream;
        QString why;
        if (!XlsStructure::Check(file.read(std::min(limit, file.size())), stream, &why)) {
            *error = QStringLiteral("The workbook %1 cannot be read: %2.").arg(QDir::toNativeSeparators(path), why);
            return nullptr;
        }
        XlsFormulaCells::Read(stream, book->formulas_);
    }
    file.close();
    int code = freexl_open(QFile::encodeName(path).constData(), &book->handle_);
    if (code == FREEXL_OK && !book->handle_)
        code = FREEXL_CRAFTED_FILE; // freexl can say yes and give nothing to read
    if (code != FREEXL_OK) {
        if (book->handle_) {
            freexl_close(book->handle_);
            book->handle_ = nullptr;
        }
        *error = book->failure(code);
        return nullptr;
    }
    unsigned int info = 0;
    if (freexl_get_info(book->handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        *error = book->failure(FREEXL_BIFF_OBFUSCATED);
        return nullptr;
    }
    unsigned int sheets = 0;
    freexl_get_info(book->handle_, FREEXL_BIFF_SHEET_COUNT, &sheets);
    for (unsigned int i = 0; i < sheets; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(book->handle_, static_cast<unsigned short>(i), &name) == FREEXL_OK && name)
            book->sheetNames_.append(QString::fromUtf8(name));
        else
            book->sheetNames_.append(QString());
    }
    return book;
}

bool XlsWorkbook::startSheet(int index, QString* error)
{
    sheet_ = index;
    rows_ = 0;
    columns_ = 0;
    nextRow_ = 0;
    int code = freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index));
    if (code == FREEXL_OK)
        code = freexl_worksheet_dimensions(handle_, &rows_, &columns_);
    if (code != FREEXL_OK) {
        *error = failure(code);
        return false;
    }
    return true;
}

bool XlsWorkbook::nextRow(qint64& row, std::vector<SheetCell>& cells, QString* error)
{
    cells.clear();
    // Another sheet may have been read on this handle in between.
    unsigned short active = 0;
    if (freexl_get_active_worksheet(handle_, &active) != FREEXL_OK || active != sheet_) {
        const unsigned int resume = nextRow_;
        if (!startSheet(sheet_, error))
            return false;
        nextRow_ = resume;
    }
    static const XlsFormulaCells::SheetFormulas none;
    const auto& formulas = size_t(sheet_) < formulas_.size() ? formulas_[size_t(sheet_)] : none;
    for (; nextRow_ < rows_; ++nextRow_) {
        int last = -1;
        for (unsigned short c = 0; c < columns_; ++c) {
            FreeXL_CellValue value;
            const int code = freexl_get_cell_value(handle_, nextRow_, c, &value);
            if (code != FREEXL_OK) {
                *error = failure(code);
                return false;
            }
            SheetCell cell;
            const auto it = formulas.isEmpty() ? formulas.cend() : formulas.constFind(XlsFormulaCells::CellKey(nextRow_, c));
            if (it != formulas.cend())
                cell = it.value(); // a formula's stored result, a boolean or an error value
            else if (value.type != FREEXL_CELL_NULL)
                cell = toCell(value);
            else
                continue;
            cells.resize(c + 1);
            cells[c] = std::move(cell);
            last = c;
        }
        if (last >= 0) {
            row = qint64(nextRow_) + 1;
            ++nextRow_;
            return true;
        }
    }
    return false;
}
