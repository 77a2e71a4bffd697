#pragma once

#include "app/SqlDialect.h"

// The embedded SQLite file. Its LIKE ignores letter case (ASCII) unless told otherwise.
class SQLiteDialect final : public SqlDialect
{
public:
    DbEngine engine() const override { return DbEngine::SQLite; }
    QString blobType() const override { return QStringLiteral("BLOB"); }
    QString tableNamesQuery() const override
    {
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    }
    QString likeNoCase(const QString& expr) const override
    {
        return expr + QStringLiteral(" LIKE ? ESCAPE '\\'");
    }
};
