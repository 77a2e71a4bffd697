#pragma once

#include "app/DbError.h"

#include <QString>
#include <functional>
#include <memory>

class DbConnection;

// The previous program year's database, read through a private copy. The file the user names is
// copied byte for byte into this run's working folder (with its write-ahead log or rollback
// journal when one lies beside it, which may hold committed data), and nothing else touches it:
// the engine never opens it, so nothing in it is evaluated and nothing is written beside it. Only
// the copy is opened; its schema is checked (PriorYearSchema: nothing of anyone else's making)
// and its texts measured (PriorYearValues) before it is read, and it is brought up to this
// program's schema. The copy goes when the object goes, on every way out. The copy and the checks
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
    // The longest the copy and check of a file of this size may take: a minute, and a second more
    // for every kCopyFloorBytesPerSecond bytes.
    static qint64 CopyDeadlineMsecs(qint64 fileBytes);
    static constexpr qint64 kCopyBaseMsecs = 60 * 1000;
    static constexpr qint64 kCopyFloorBytesPerSecond = 1 << 20;

    // The private copy's path while it exists (for tests).
    QString copyPath() const { return copy_; }
    void close();

    // Called before each chunk of the byte copy with the bytes copied so far (tests: the file
    // changes under the copy); an empty function removes it.
    static void SetChunkHook(std::function<void(qint64 copied)> hook);

private:
    bool copyAndCheck(const QString& path, DbError* error);

    std::shared_ptr<DbConnection> db_;
    QString copy_;
};
