#pragma once

#include "app/DbConnection.h"

#include <QTemporaryDir>
#include <memory>

// An empty SQLite database without the program's schema, for a test that lays out only the few
// columns it reads. Deleted with the object.
class ScratchDatabase
{
public:
    ScratchDatabase();
    DbConnection& db() { return *connection_; }
    std::shared_ptr<DbConnection> connection() const { return connection_; }
    QString path() const { return dir_.filePath(QStringLiteral("scratch.db")); }

private:
    QTemporaryDir dir_;
    std::shared_ptr<DbConnection> connection_;
};
