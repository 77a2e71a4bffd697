#include "support/OlderSchema.h"

#include "app/SqlDialect.h"
#include "app/TransactionScope.h"
#include "data/DbSchema.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QFileInfo>

namespace OlderSchema {

bool Create(DbConnection& db, int version, DbError* error)
{
    QFile file(QStringLiteral(TARNWICK_TEST_FIXTURES "/schema/1.sql"));
    if (version < 1 || version > DbSchema::CurrentVersion || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = DbError::own(
                QStringLiteral("No schema of version %1 to build: %2").arg(version).arg(file.fileName()));
        return false;
    }
    const QString text = SqlDialect::of(db.engine()).substitute(QString::fromUtf8(file.readAll()));
    {
        TransactionScope tx(db, error);
        if (!tx.ok())
            return false;
        for (const QString& statement : DbSchema::split(text))
            if (!db.exec({statement, {}}, error))
                return false;
        if (!db.exec({QStringLiteral("INSERT INTO \"SchemaVersion\" (\"Version\") VALUES (1)"), {}}, error)
            || !tx.commit(error))
            return false;
    }
    return version == 1 || DbSchema::upgrade(db, 1, version, error);
}

bool CreateSQLiteFile(const QString& path, int version, DbError* error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = DbError::own(QStringLiteral("A database file is already there: ") + path);
        return false;
    }
    // The connection opens an existing file only.
    if (QFile file(path); !file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = DbError::own(file.errorString() + QStringLiteral(": ") + path);
        return false;
    }
    auto db = DbConnection::openSQLite(path, error);
    const bool made = db && Create(*db, version, error);
    if (db)
        db->close();
    if (!made)
        QFile::remove(path);
    return made;
}

} // namespace OlderSchema
