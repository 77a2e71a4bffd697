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
    QString likeNoCase(const QString& expr) const override { return expr + QStringLiteral(" ILIKE ? ESCAPE '\\'"); }
    QString changeCounter(const QString& table) const override
    {
        return QStringLiteral(
            "CREATE OR REPLACE FUNCTION \"TwkCountChange\"() RETURNS trigger AS $$ BEGIN "
            "IF NEW.\"ChangeCount\" IS NOT DISTINCT FROM OLD.\"ChangeCount\" THEN "
            "NEW.\"ChangeCount\" := OLD.\"ChangeCount\" + 1; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION \"TwkCountChange\"();")
            .arg(quote(table + QStringLiteral("ChangeCount")), quote(table));
    }
};
