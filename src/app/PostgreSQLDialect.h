#pragma once

#include "app/SqlDialect.h"

// The PostgreSQL server of the multi-user set-up.
class PostgreSQLDialect final : public SqlDialect
{
public:
    DbEngine engine() const override { return DbEngine::PostgreSQL; }
    QString blobType() const override { return QStringLiteral("BYTEA"); }
    QString likeNoCase(const QString& expr) const override
    {
        return expr + QStringLiteral(" ILIKE ? ESCAPE '\\'");
    }
};
