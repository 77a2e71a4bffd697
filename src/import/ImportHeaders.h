#pragma once

#include <QString>
#include <QStringList>

// The header list that the readers give the field mapping: one item per column i = 0, 1, 2, ...:
// i, "-", the label, "//". With a header row the label is the column's name; without, it is "Col",
// i, " | (", the first 10 characters of the column's value in the first row, and ")". Nothing is
// escaped. Example for a first line Name,Street without a header line:
// 0-Col0 | (Name)//1-Col1 | (Street)//
namespace ImportHeaders {

QString List(const QStringList& firstRow, bool hasHeaders);

} // namespace ImportHeaders
