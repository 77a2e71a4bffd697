#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

// Workbooks that the import tests write for themselves.
namespace WorkbookFixtures {

using Rows = QList<QStringList>;

// The sample recipient sheet, written as xlsx by libxlsxwriter: with shared strings, or (in the
// writer's constant-memory mode) with inline strings. Its sheets: "Recipients", "Second".
bool WriteSampleXlsx(const QString& path, bool inlineStrings);
// The same sheets written as an older-format workbook (BIFF8 in an OLE2 compound file).
bool WriteSampleXls(const QString& path);
QByteArray SampleXls();
// What the sample's "Recipients" sheet reads as with a header row: its data rows, and their rows.
Rows SampleRows();
QList<qint64> SampleRowNumbers();

// A zip archive of the given entries, as they stand.
bool WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries);
// A minimal xlsx archive around one sheet's XML (given without the worksheet element around its
// sheetData), with optional shared strings (<si> items) and cell formats (numFmtId per xf).
struct RawXlsx
{
    QByteArray sheetData;
    QByteArray sharedStrings; // the <si> items, none when empty
    QList<int> cellFormats; // numFmtId of xf 0, 1, ...
    QList<QPair<int, QByteArray>> numberFormats; // custom id and code
    bool date1904 = false;
    QString sheetName = QStringLiteral("Sheet1");
    // Changes a part's XML as written above before it goes into the archive, by its name
    // ("xl/worksheets/sheet1.xml", "xl/styles.xml", "_rels/.rels" ...).
    std::function<void(const QString& part, QByteArray& xml)> change;
};
bool WriteRawXlsx(const QString& path, const RawXlsx& book);

} // namespace WorkbookFixtures
