#pragma once

#include "app/DbError.h"

#include <QSqlDatabase>
#include <QString>

// What the schema of a database from elsewhere may hold before the program copies or reads it:
// only the tables, indexes, triggers and views this program makes, word for word, at any of its
// schema versions (a table of an older version may lack the columns a later version adds). An
// index over an expression, a partial index, a trigger, a view, a computed column or a table of
// anyone else's making runs work of its own when the file is copied or read (an expression index
// is rebuilt row by row), so the file is refused before anything is copied.
namespace PriorYearSchema {

// The first object of db's schema (read through sqlite_master, nothing else) that this program
// does not make, in words for a message ("the index \"Big\""); empty when there is none. False
// when the schema cannot be read.
bool FindForeign(const QSqlDatabase& db, QString* foreign, DbError* error);

} // namespace PriorYearSchema
