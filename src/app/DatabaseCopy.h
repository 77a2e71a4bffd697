#pragma once

#include "app/DbError.h"

#include <QString>

class DbConnection;

// Consistent copies of the open SQLite database. The file of a database in use is never copied
// byte for byte: another connection may be writing it. The engine writes the copy itself
// (VACUUM INTO) from one read transaction, so the copy is the database as one moment saw it.
class DatabaseCopy
{
public:
    // Writes a copy of the database to sTarget, replacing a file already there only once the copy
    // is complete. The copy keeps the permissions of the database file. False, with the reason in
    // error, when anything fails; sTarget is then as it was.
    static bool CopyTo(DbConnection& db, const QString& sTarget, DbError* error = nullptr);

    // The two paths name the same file (an existing file through a link, or the same absolute
    // path for one not yet written).
    static bool SameFile(const QString& a, const QString& b);
};
