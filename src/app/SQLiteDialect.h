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
        return QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    }
    QString likeNoCase(const QString& expr) const override { return expr + QStringLiteral(" LIKE ? ESCAPE '\\'"); }
    QString changeCounter(const QString& table) const override
    {
        // An AFTER trigger may write its own row; recursive triggers are off, so it runs once.
        const QString t = quote(table);
        return QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 FOR EACH ROW "
                              "WHEN NEW.\"ChangeCount\" = OLD.\"ChangeCount\" BEGIN "
                              "UPDATE %2 SET \"ChangeCount\" = OLD.\"ChangeCount\" + 1 WHERE rowid = NEW.rowid; END;")
            .arg(quote(table + QStringLiteral("ChangeCount")), t);
    }
};
