#pragma once

#include "app/DbEngine.h"
#include "app/DbError.h"

#include <QStringList>
#include <memory>

class DbConnection;

// The database's tables: db/schema.sql (built into the program) followed by the form detail
// tables generated from the form catalogue, and the schema version row that says which program
// version built them.
class DbSchema
{
public:
    // The version this program builds and expects. Raise it together with a new
    // db/migrations/<version>.sql.
    static constexpr int CurrentVersion = 18;
    // The version whose ledger of filed payees keeps the payer's and the payee's TIN digits.
    static constexpr int FiledPayeeDigitsVersion = 13;

    // Every CREATE statement for the engine, in order.
    static QStringList statements(DbEngine engine);

    // The statements that bring a database of the version before up to version, for the engine;
    // empty when the program has none.
    static QStringList migrationStatements(int version, DbEngine engine);

    // Creates every table and the version row in one transaction on an empty database.
    static bool create(DbConnection& db, DbError* error = nullptr);

    // Checks the version row and brings an older database up to date (one transaction). A
    // database without the version table, or one made by a newer program, is refused; so is an
    // upgrade whose check finds data the new version does not allow (the error lists it), and
    // then the database stays as it was.
    static bool check(DbConnection& db, DbError* error = nullptr);

    // Brings a database of schema version from up to version to (at most CurrentVersion) in one
    // transaction: the upgrades in order, then the version row. Nothing of it is kept when one of
    // them fails or its check refuses the data.
    static bool upgrade(DbConnection& db, int from, int to, DbError* error = nullptr);

    // Builds a new SQLite file at path with the schema. The file is written under a temporary
    // name and moved into place only when complete; an existing file is never replaced.
    static bool createSQLiteFile(const QString& path, DbError* error = nullptr);

    // The statements of one schema text (comments dropped, split at ";" ending a line).
    static QStringList split(const QString& text);
};
