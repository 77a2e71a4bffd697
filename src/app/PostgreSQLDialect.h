#pragma once

#include "app/SqlDialect.h"

// The PostgreSQL server of the multi-user set-up.
class PostgreSQLDialect final : public SqlDialect
{
public:
    DbEngine engine() const override { return DbEngine::PostgreSQL; }
    QString blobType() const override { return QStringLiteral("BYTEA"); }
    QString tableNamesQuery() const override
    {
        // The tables of the schema in use only, every name as stored.
        return QStringLiteral("SELECT table_name FROM information_schema.tables "
                              "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'");
    }
    QString likeNoCase(const QString& expr) const override
    {
        return expr + QStringLiteral(" ILIKE ? ESCAPE '\\'");
    }
};
