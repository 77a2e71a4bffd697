#pragma once

#include "app/DbError.h"

#include <QString>

#include <memory>

class DbConnection;

// The previous program year's database, read through a private copy. The file the user names is
// only ever read: its schema is checked first (PriorYearSchema: nothing of anyone else's making),
// then the engine writes a consistent copy of it into this run's working folder (an open
// read-only connection, VACUUM INTO), the copy is brought up to this program's schema and opened,
// and the copy is removed again when the object goes, on every way out. The check and the copy
// run under a deadline that grows with the file's size, and the transfer window's Cancel stops
// them.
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
    // The longest the check and copy of a file of this size may take: a minute, and a second more
    // for every kCopyFloorBytesPerSecond bytes.
    static qint64 CopyDeadlineMsecs(qint64 fileBytes);
    static constexpr qint64 kCopyBaseMsecs = 60 * 1000;
    static constexpr qint64 kCopyFloorBytesPerSecond = 1 << 20;

    // The private copy's path while it exists (for tests).
    QString copyPath() const { return copy_; }
    void close();

private:
    std::shared_ptr<DbConnection> db_;
    QString copy_;
};
