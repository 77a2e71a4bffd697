#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class ReportSectionFields;

// One record of a Form 8949 page: a sale ("SSN", "SName", "Addr1", "City", "State", "ZipCode",
// "CUSIPNUM", "Description", "DateAquired", "DateSold", "SalePrice", "CostOrOtherBasis",
// "AdjGainLossAmt") or, last on the page, its totals ("ETotal", "FTotal", "GTotal"). Keys are
// looked up without regard to letter case.
using c8949Record = QVariantMap;
// The sales of one page (1 to 39) followed by the page's totals record.
using c8949Page = QList<c8949Record>;

namespace Form8949Fill {

// Fills the page's fields: rows "A1" .. "G39", "RecipNameBlock", "RecipSSN" and the three totals.
// Amounts are read whole as AmountValue reads them ("1,234.50" is 1234.5, "12abc" is 12, "abc" is 0).
void WriteOn8949(ReportSectionFields& report, const c8949Page& page);
// Empties every field whose name is the column letter followed by digits ("A1", "A39").
void Clear8949Column(ReportSectionFields& report, const QString& sColName);
// Gives the first field of exactly that name the value; nothing when there is none.
void Set8949Column(ReportSectionFields& report, const QString& sColName, const QString& sValue);

// "0.00" for zero; otherwise the amount in dollars: "$1,234.50", "($1,234.50)".
QString FormatAmount(double amount);
// A date as "MM/DD/YY"; a text that is not a date stands as it is.
QString FormatDate(const QString& text);
// A record's value by key, letter case aside; empty when it has none.
QString Value(const c8949Record& record, const QString& key);

} // namespace Form8949Fill
