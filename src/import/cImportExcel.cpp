#include "import/cImportExcel.h"

#include "app/Prompter.h"
#include "import/ImportHeaders.h"
#include "import/ImportLimits.h"
#include "import/WorkbookSource.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

QString removeApostrophes(QString name)
{
    return name.remove(QLatin1Char('\''));
}

bool usable(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

cImportExcel::cImportExcel() = default;
cImportExcel::~cImportExcel() = default;

int cImportExcel::findSheet(const WorkbookSource& book, const QString& name) const
{
    const QStringList names = book.SheetNames();
    const int exact = static_cast<int>(names.indexOf(name));
    if (exact >= 0)
        return exact;
    // The import screen hands over names without their apostrophes, and sheet names are unique
    // without regard to letter case.
    const QString wanted = removeApostrophes(name).trimmed();
    for (int i = 0; i < names.size(); ++i)
        if (removeApostrophes(names.at(i)).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString cImportExcel::GetSheetItems()
{
    lastError_.clear();
    auto book = WorkbookSource::Open(FileLoc, &lastError_);
    if (!book) {
        Prompter::current().error(QString(), lastError_);
        return QString();
    }
    QString list;
    for (const QString& name : book->SheetNames())
        list += name + QLatin1Char('/');
    return list;
}

bool cImportExcel::OpenFile()
{
    lastError_.clear();
    CloseFile();
    if (!usable(FileLoc) || SheetName.isEmpty())
        return false;
    adbSheet = WorkbookSource::Open(FileLoc, &lastError_);
    if (adbSheet) {
        sheetIndex_ = findSheet(*adbSheet, SheetName);
        if (sheetIndex_ < 0)
            lastError_ = QStringLiteral("The workbook %1 has no sheet named %2.")
                             .arg(QDir::toNativeSeparators(FileLoc), SheetName);
        else
            adbSheet->StartSheet(sheetIndex_, &lastError_);
    }
    if (!lastError_.isEmpty()) {
        CloseFile();
        Prompter::current().error(QString(), lastError_);
        return false;
    }
    ImportRecord first;
    if (!readDataRow(first)) {
        const QString error = lastError_;
        CloseFile();
        lastError_ = error;
        if (!error.isEmpty())
            Prompter::current().error(QString(), error);
        return false; // no data rows: no message
    }
    firstRow_ = std::move(first);
    bFirstRowPending = true;
    lRecordCount = 0;
    return true;
}

bool cImportExcel::readDataRow(ImportRecord& record)
{
    const ImportLimits& limits = ImportLimits::Current();
    qint64 row = 0;
    std::vector<RowCell> cells;
    while (adbSheet->NextRow(row, cells, &lastError_)) {
        // The row's filled cells alone: its empty columns cost nothing, however far its last cell.
        QList<int> columns;
        QStringList texts;
        // The header row is the sheet's first row with a value, in a column read or not, as the
        // header list takes it; a cell of a column not read is never judged.
        bool holdsValue = false;
        const bool seekingHeader = HasHeaders && !headerSeen_;
        for (const RowCell& cell : cells) {
            if (Columns && !Columns->contains(cell.column)) {
                if (seekingHeader && !holdsValue)
                    holdsValue = cell.value.kind == SheetCell::Kind::Unreadable || !CellText(cell.value).isEmpty();
                continue;
            }
            const auto where = [&] {
                return QStringLiteral("Cell %1%2 of the sheet %3 in the file %4")
                    .arg(ColumnLetters(cell.column))
                    .arg(row)
                    .arg(adbSheet->SheetNames().value(sheetIndex_), QDir::toNativeSeparators(FileLoc));
            };
            if (cell.value.kind == SheetCell::Kind::Unreadable) {
                lastError_ = where() + QStringLiteral(" cannot be read: ") + cell.value.text;
                return false;
            }
            QString text = CellText(cell.value);
            if (text.size() > limits.maxCellChars) {
                lastError_ = where() + QStringLiteral(" holds more than %1 characters.").arg(limits.maxCellChars);
                return false;
            }
            if (text.isEmpty())
                continue;
            columns.append(cell.column);
            texts.append(std::move(text));
        }
        if (seekingHeader && (holdsValue || !texts.isEmpty())) {
            headerSeen_ = true;
            continue;
        }
        if (texts.isEmpty())
            continue; // a row without any value in the columns read
        record = ImportRecord(std::move(columns), std::move(texts), row);
        return true;
    }
    return false;
}

bool cImportExcel::FillCurrentRecord()
{
    lastError_.clear();
    if (!adbSheet) {
        CloseFile();
        return false;
    }
    if (bFirstRowPending) {
        bFirstRowPending = false;
        CurrentRecord = std::move(firstRow_);
        firstRow_.reset();
    } else {
        CurrentRecord.reset();
        ImportRecord next;
        if (!readDataRow(next)) {
            const QString error = lastError_;
            CloseFile();
            lastError_ = error;
            return false;
        }
        CurrentRecord = std::move(next);
    }
    ++lRecordCount;
    return true;
}

QString cImportExcel::GetSpecificCell(const QString& sSheetName, const QString& sCell)
{
    lastError_.clear();
    const QString name = QDir::toNativeSeparators(FileLoc);
    qint64 wantedRow = 0;
    int wantedColumn = 0;
    if (!ParseCellAddress(sCell, wantedRow, wantedColumn)) {
        lastError_ = QStringLiteral("%1 is not a cell address (reading the workbook %2).").arg(sCell, name);
        return QString();
    }
    if (!adbSheet) {
        lastError_ = QStringLiteral("The workbook %1 is not open.").arg(name);
        return QString();
    }
    if (!adbCells) {
        adbCells = WorkbookSource::Open(FileLoc, &lastError_);
        if (!adbCells)
            return QString();
    }
    const int sheet = findSheet(*adbCells, sSheetName);
    if (sheet < 0) {
        lastError_ = QStringLiteral("The workbook %1 has no sheet named %2.").arg(name, sSheetName);
        return QString();
    }
    if (!adbCells->StartSheet(sheet, &lastError_))
        return QString();
    qint64 row = 0;
    std::vector<RowCell> cells;
    while (adbCells->NextRow(row, cells, &lastError_)) {
        if (row - 1 < wantedRow)
            continue;
        const auto found
            = std::find_if(cells.cbegin(), cells.cend(), [&](const RowCell& c) { return c.column == wantedColumn; });
        if (row - 1 > wantedRow || found == cells.cend())
            break;
        const SheetCell& cell = found->value;
        if (cell.kind == SheetCell::Kind::Unreadable) {
            lastError_ = QStringLiteral("Cell %1 of the sheet %2 in the file %3 cannot be read: %4")
                             .arg(sCell.toUpper(), adbCells->SheetNames().value(sheet), name, cell.text);
            return QString();
        }
        return CellText(cell);
    }
    return QString();
}

bool cImportExcel::CloseFile()
{
    CurrentRecord.reset();
    firstRow_.reset();
    adbSheet.reset();
    adbCells.reset();
    bFirstRowPending = true;
    headerSeen_ = false;
    lRecordCount = 0;
    sheetIndex_ = -1;
    return true;
}

QString cImportExcel::GetHeaders()
{
    lastError_.clear();
    if (!usable(FileLoc) || SheetName.isEmpty())
        return QString();
    auto report = [this](bool missingDefaultSheet) {
        if (!missingDefaultSheet)
            Prompter::current().error(QStringLiteral("GetHeaders"), QStringLiteral("Error:") + lastError_);
        return QString();
    };
    auto book = WorkbookSource::Open(FileLoc, &lastError_);
    if (!book)
        return report(false);
    const int sheet = findSheet(*book, SheetName);
    if (sheet < 0) {
        lastError_ = QStringLiteral("The workbook %1 has no sheet named %2.")
                         .arg(QDir::toNativeSeparators(FileLoc), removeApostrophes(SheetName));
        // The screen asks for "Sheet1" before the user has chosen a sheet: that probe stays quiet.
        return report(SheetName == QLatin1String("Sheet1"));
    }
    if (!book->StartSheet(sheet, &lastError_))
        return report(false);
    qint64 row = 0;
    std::vector<RowCell> cells;
    QStringList first;
    while (first.isEmpty() && book->NextRow(row, cells, &lastError_)) {
        for (const RowCell& cell : cells) {
            // An unreadable cell only shows as an empty sample here; the reading cycle reports it.
            const QString text = CellText(cell.value);
            if (text.isEmpty())
                continue;
            if (cell.column >= first.size())
                first.resize(cell.column + 1);
            first[cell.column] = text;
        }
    }
    if (!lastError_.isEmpty())
        return report(false);
    if (first.isEmpty())
        return QString();
    const qsizetype width = std::min<qsizetype>(
        std::max<qsizetype>(first.size(), book->DeclaredWidth()), ImportLimits::Current().maxColumns);
    first.resize(width);
    if (HasHeaders)
        for (qsizetype i = 0; i < first.size(); ++i)
            if (first.at(i).isEmpty())
                first[i] = QStringLiteral("F%1").arg(i + 1); // an unnamed column
    return ImportHeaders::List(first, HasHeaders);
}
