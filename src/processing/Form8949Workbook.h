#pragma once

#include "import/ImportRecord.h"
#include "reports/Form8949Fill.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class ReportRun;

// Form 8949 pages from a workbook of sales. The sheet "Short" holds short-term sales (report
// "8949_Short"), the sheet "Long" long-term sales ("8949_Long"); row 1 is a header, data from row 2,
// columns by position: A SSN, B CID, C SName, D Addr1, E City, F State, G ZipCode, H CUSIPNUM,
// I Description, (J unused), K DateAquired, L DateSold, M SalePrice, N CostOrOtherBasis,
// O AdjGainLossAmt.
//
// A page holds the rows of one SSN that follow each other, at most 39, then its totals record.
// Both sheets are read in full and checked before any page is rendered, so a bad amount in the
// "Long" sheet stops the run before the first PDF is written.
namespace Form8949Workbook {

inline constexpr int kRowsPerPage = 39;

struct Sheet
{
    QString name; // "Short" or "Long"
    QString report; // "8949_Short" or "8949_Long"
    QList<c8949Page> pages;
};

// Builds the pages of one sheet's data rows. A row whose amount cell is not an amount stops the
// building: the message names the sheet, the cell and its text, and the result is empty.
QList<c8949Page> BuildPages(const QString& sheetName, const QList<ImportRecord>& rows, QString* error);

// Reads both sheets of the workbook. A missing sheet counts as an empty one; a workbook without
// any data row, a file that cannot be read, or a bad amount gives an empty result and the message.
QList<Sheet> ReadWorkbook(const QString& path, QString* error);

// The file name of one page: the SSN (reduced to letters, digits and "-"), the report, the time as
// "YYYYMMDDHHNNSS" and the page's number in the run, so that pages rendered within one second
// keep apart: "123-45-6789-8949_Short-20130115093000-2.pdf".
QString PageFileName(const QString& ssn, const QString& report, const QDateTime& when, int pageNumber);

// The whole tool: reads the workbook, renders every page as a PDF into outFolder (created when
// missing) through the report front with the definition file reportFile. Messages go through the
// Prompter: a clear one for a workbook that cannot be used, at the end "Complete." with the number of
// files and the folder they went to. Gives the paths
// written. A page that fails to render is left out and the run goes on.
QStringList CreateFromWorkbook(
    const QString& workbook, const QString& reportFile, const QString& outFolder, ReportRun& run);

// The menu's road: asks for the workbook and writes the pages into the data folder's
// "ReportDefs/MyPDFS" with the definitions of "ReportDefs/TWKReports.xml".
void Create8949FromExcel();

} // namespace Form8949Workbook
