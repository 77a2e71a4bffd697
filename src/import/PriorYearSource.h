#pragma once

#include "app/DbError.h"

#include <QString>

#include <memory>

class DbConnection;

// The previous program year's database, read through a private copy. The file the user names is
// only ever read: the engine writes a consistent copy of it into the data folder's Tmp folder
// (an open read-only connection, VACUUM INTO), the copy is brought up to this program's schema
// and opened, and the copy is removed again when the object goes, on every way out.
class PriorYearSource
{
public:
    PriorYearSource() = default;
    ~PriorYearSource();
    PriorYearSource(const PriorYearSource&) = delete;
    PriorYearSource& operator=(const PriorYearSource&) = delete;

    // Copies and opens the database at path. False, with the reason, when the file is no database
    // of this program or cannot be copied; no copy is then left behind.
    bool open(const QString& path, DbError* error);
    DbConnection& db() { return *db_; }
    // The private copy's path while it exists (for tests).
    QString copyPath() const { return copy_; }
    void close();

private:
    std::shared_ptr<DbConnection> db_;
    QString copy_;
};
