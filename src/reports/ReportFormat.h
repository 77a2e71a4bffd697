#pragma once

#include <QString>
#include <QVariant>

// The format strings of report fields (docs/reports.md lists them):
//   "#,###.##"  an amount: thousands grouped, two decimals, blank for zero
//   "#,##0.00"  the same, zero as "0.00";  "0.00" without grouping
//   "#,##0", "#,###", "0"  whole numbers ("#,###" blank for zero)
//   "$" before any of the number formats: the dollar sign in front
//   date patterns of the letters y M d h m s AP ("MM/dd/yyyy", "MM/dd/yyyy hh:mm AP")
//   ">" upper case, "<" lower case, "" the value as it stands
// A value that is not a number (or date) under a number (or date) format prints as it stands.
QString FormatReportValue(const QVariant& value, const QString& format);

// The number at the start of a text after leading blanks, with thousands separators and a leading
// "$" allowed; 0 when the text does not begin with one.
double ReportNumber(const QString& text, bool* isNumber = nullptr);
