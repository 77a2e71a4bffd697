#pragma once

#include "app/DbConnection.h"
#include "app/DbError.h"

#include <QString>

// A database as a program of an older schema version left it, for the tests of what opening one
// does: the schema of version 1 as that program made it (tests/fixtures/schema/1.sql), then the
// program's upgrades up to the version asked for, and its version row. Whatever later versions
// add, the database is the older one, never today's schema with its version number set back.
namespace OlderSchema {

// Lays out the schema of version (1 up to DbSchema::CurrentVersion) on an empty database.
bool Create(DbConnection& db, int version, DbError* error = nullptr);

// A new SQLite file at path holding the schema of version.
bool CreateSQLiteFile(const QString& path, int version, DbError* error = nullptr);

} // namespace OlderSchema
