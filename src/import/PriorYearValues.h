#pragma once

#include "app/DbError.h"

#include <QSqlDatabase>
#include <QString>

// What the texts of a prior year's database must be before the import reads them: UTF-8 without
// NUL, and no longer than the column holds (the recipient's fields as wide as the recipient
// writes them, a form box as wide as its box, every other column within a ceiling far above what
// the program ever writes there). The check runs on the private copy, measuring each value in
// the engine before it is read, so a value of hundreds of megabytes is never loaded; the engine
// itself refuses to load any value beyond kEngineCap.
namespace PriorYearValues {

// The most bytes the copy's connection hands out for one value (a company logo stays far below).
inline constexpr int kEngineCap = 16 << 20;
// Columns with no width of their own, and the Defaults value, which holds keys and settings.
inline constexpr int kOrdinaryChars = 4000;
inline constexpr int kDefaultValueChars = 64 * 1024;

// Sets kEngineCap on db's connection; false when the connection is not the engine's own.
bool CapValues(const QSqlDatabase& db);

// The first value of the tables the import reads that it must not read, in words for a message
// ("in the table Company, row 2, the column CompanyID holds a NUL character"); empty when every
// value passes. False when the tables cannot be read.
bool FindRefused(const QSqlDatabase& db, QString* refused, DbError* error);

// A copied text as entry would take it: control characters removed, but for line breaks and
// tabs, which a comment, an address block or a setting may genuinely hold.
QString Cleaned(const QString& text);

} // namespace PriorYearValues
