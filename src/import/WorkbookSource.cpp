/*
 * Chooses a workbook reader by the file's leading bytes and keeps exceptions of the format readers
 * from reaching the importer. Open hands the path to the matching reader; StartSheet and NextRow
 * then wrap that reader's own startSheet and nextRow, turning a std::exception into a false return
 * with a message. The refusals for oversized rows are worded here from the current limits. Two
 * free functions convert between cell addresses and zero-based positions.
 */
#include "import/WorkbookSource.h"

#include "import/ImportLimits.h"
#include "import/XlsWorkbook.h"
#include "import/XlsxWorkbook.h"

#include <QDir>
#include <QFile>
#include <exception>

std::unique_ptr<WorkbookSource> WorkbookSource::Open(const QString& path, QString* error)
{
    const QString name = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The workbook %1 cannot be read: %2").arg(name, file.errorString());
        return nullptr;
    }
    // A file shorter than a signature yields fewer bytes, matches neither test and is refused
    // below as no workbook.
    const QByteArray head = file.read(8);
    file.close();
    try {
        if (head == QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            return XlsWorkbook::Open(path, error);
        if (head.startsWith("PK\x03\x04"))
            return XlsxWorkbook::Open(path, error);
    } catch (const std::exception&) {
        // The limits bound what a file can cost; should memory run out all the same, the file is
        // refused and the rest of the program goes on.
        *error = outOfMemory(path);
        return nullptr;
    }
    *error = QStringLiteral("The file %1 is not an Excel workbook.").arg(name);
    return nullptr;
}

QString WorkbookSource::outOfMemory(const QString& path)
{
    return QStringLiteral("The workbook %1 cannot be read: there is not enough memory.")
        .arg(QDir::toNativeSeparators(path));
}

bool WorkbookSource::StartSheet(int index, QString* error)
{
    try {
        return startSheet(index, error);
    } catch (const std::exception&) {
        *error = outOfMemory(path_);
        return false;
    }
}

QString WorkbookSource::tooManyColumns(qint64 row, const QString& sheet) const
{
    return QStringLiteral("Row %1 of the sheet %2 in the file %3 holds more than %4 columns.")
        .arg(row)
        .arg(sheet, QDir::toNativeSeparators(path_))
        .arg(ImportLimits::Current().maxColumns);
}

QString WorkbookSource::tooMuchText(qint64 row, const QString& sheet) const
{
    return QStringLiteral("Row %1 of the sheet %2 in the file %3 holds more than %4 characters of text.")
        .arg(row)
        .arg(sheet, QDir::toNativeSeparators(path_))
        .arg(ImportLimits::Current().maxRowChars);
}

bool WorkbookSource::NextRow(qint64& row, std::vector<RowCell>& cells, QString* error)
{
    try {
        return nextRow(row, cells, error);
    } catch (const std::exception&) {
        // A throw can leave the row half filled, so its cells are dropped; the error text tells
        // this false from the end of the sheet.
        cells.clear();
        *error = outOfMemory(path_);
        return false;
    }
}

bool ParseCellAddress(QStringView address, qint64& row, int& column)
{
    qsizetype i = 0;
    const qsizetype n = address.size();
    if (i < n && address[i] == QLatin1Char('$'))
        ++i;
    qint64 col = 0;
    const qsizetype letters = i;
    // Letters count in base 26 with A as 1: "$AB$12" gives 1 * 26 + 2 = 28, hence column 27, and
    // row 11. The caps of three letters and eight digits keep the sums far from overflow.
    while (i < n && i - letters < 3 && address[i].isLetter() && address[i].unicode() < 128) {
        col = col * 26 + (address[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    if (i == letters)
        return false;
    if (i < n && address[i] == QLatin1Char('$'))
        ++i;
    qint64 number = 0;
    const qsizetype digits = i;
    while (i < n && i - digits < 8 && address[i].isDigit() && address[i].unicode() < 128) {
        number = number * 10 + (address[i].unicode() - '0');
        ++i;
    }
    // Leftover characters fail here too, so a range such as "A1:B2" is refused; row and column are
    // set only on success.
    if (i == digits || i != n || number < 1 || number > 1048576 || col > 16384)
        return false;
    row = number - 1;
    column = static_cast<int>(col - 1);
    return true;
}

QString ColumnLetters(int column)
{
    QString letters;
    // No letter stands for zero, hence the c - 1: column 701 starts at 702, gives Z, then 26 gives
    // Z again, making "ZZ".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QLatin1Char(char('A' + (c - 1) % 26)));
    return letters;
}
