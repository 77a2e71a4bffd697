#include "data/DBConnect.h"

#include "app/AppGlobals.h"
#include "app/DataFolder.h"
#include "app/DbConnection.h"
#include "app/Desktop.h"
#include "app/OwnerOnly.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/cInifile.h"
#include "app/cRegistry.h"
#include "data/DbSchema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kConnectTitle = QStringLiteral("DBConnect()");

QString baseName()
{
    return QStringLiteral("TWK") + sProgramYear;
}

cRegistry dbLocationKey()
{
    cRegistry r;
    r.setClassKey(cRegistry::HKEY_CURRENT_USER);
    r.setSectionKey(QStringLiteral("Software\\") + sProgramYear + QStringLiteral("tarnwick"));
    r.setValueKey(QStringLiteral("DBLocation"));
    r.setValueType(cRegistry::REG_SZ);
    return r;
}

// A copy that is complete or absent: written under a temporary name, then moved into place.
bool copyWhole(const QString& from, const QString& to)
{
    const QString partial = to + QStringLiteral(".new");
    QFile::remove(partial);
    if (!QFile::copy(from, partial))
        return false;
    OwnerOnly::Restrict(partial);
    if (!QFile::rename(partial, to)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

// The restore of a missing default database: the template when there is one, else a fresh
// database from the schema. A file already at the default path is never replaced.
void restoreDefaultDatabase()
{
    const QString target = DefaultDatabasePath();
    if (QFileInfo::exists(target))
        return;
    DataFolder::makeOwnerOnly(QFileInfo(target).absolutePath());
    if (QFileInfo::exists(RestoreTemplatePath()))
        copyWhole(RestoreTemplatePath(), target);
    else
        DbSchema::createSQLiteFile(target);
}

bool fail(const QString& title, DbError e, const QString& secret = {})
{
    // Belt and braces: an engine that echoes a connection setting must not show the password.
    if (!secret.isEmpty())
        e.text.replace(secret, QStringLiteral("***"));
    Prompter::current().error(title, e.message());
    return false;
}

bool connectServer()
{
    const auto value
        = [](const char* key) { return GetIniValue(QStringLiteral("Database"), QString::fromLatin1(key)); };
    const QString authType = value("AutheType").trimmed().toUpper();
    const QString address = value("Address").trimmed();
    const QString database = value("Database").trimmed();
    const QString instance = value("Instance").trimmed(); // names a server instance elsewhere; unused here
    const QString user = value("UserName").trimmed();
    const QString password = value("Password").trimmed();
    if ((address.isEmpty() && instance.isEmpty()) || database.isEmpty()) {
        Prompter::current().warning(QString(),
            QStringLiteral("INI File is missing Critical Information. You must "
                           "specify a Server address and Database to attach to!"));
        return false;
    }
    const PgSettings s = PgSettings::fromIni(address, database, user, password, authType);
    DbError e;
    auto db = DbConnection::openPostgreSQL(s, &e);
    if (!db)
        return fail(kConnectTitle, e, password);
    if (!db->hasTable(QStringLiteral("SchemaVersion")) && db->tableNames().isEmpty()) {
        if (!DbSchema::create(*db, &e))
            return fail(kConnectTitle, e, password);
    } else if (!DbSchema::check(*db, &e)) {
        return fail(kConnectTitle, e, password);
    }
    adbDB1 = db;
    return true;
}

bool connectFile()
{
    QString path = DefaultDatabasePath();
    const QString stored = StoredDBLocation();
    if (!stored.trimmed().isEmpty())
        path = stored;
    if (!QFileInfo::exists(path)) {
        const QString question = QStringLiteral("Tarnwick was unable to find the default installation database '")
            + path + QStringLiteral("'.")
            + QStringLiteral("Do you want Tarnwick to attempt install a fresh copy of the database?")
            + QStringLiteral("Please be advised, this change is Permanent. If your previous database ")
            + QStringLiteral("becomes available again, you will need to instruct Tarnwick to use ")
            + QStringLiteral("that database instead of the default database.");
        if (!Prompter::current().yesNo(QStringLiteral("Database not found"), question))
            return false;
        restoreDefaultDatabase();
        if (!QFileInfo::exists(path))
            return false;
    }
    sDBLoc = path;
    DbError e;
    auto db = DbConnection::openSQLite(path, &e);
    if (!db || !DbSchema::check(*db, &e))
        return fail(kConnectTitle, e);
    adbDB1 = db;
    return true;
}

} // namespace

QString DefaultDatabasePath()
{
    return sDataFolder + QStringLiteral("DBFile/") + baseName() + QStringLiteral(".sqlite");
}

QString RestoreTemplatePath()
{
    return sDataFolder + QStringLiteral("Restore/") + baseName() + QStringLiteral("Restore.sqlite");
}

QString StoredDBLocation()
{
    return dbLocationKey().Value().toString();
}

bool StoreDBLocation(const QString& path)
{
    cRegistry r = dbLocationKey();
    return r.setValue(path);
}

QString GetIniValue(const QString& sSection, const QString& sKey)
{
    if (!bIniFound)
        return QString();
    cInifile ini;
    ini.setPath(sDataFolder + QStringLiteral("twk.ini"));
    ini.setSection(sSection);
    ini.setKey(sKey);
    return ini.Value();
}

bool DBConnect()
{
    // Every connect starts from nothing: the old connection is dropped, not reused.
    adbDB1.reset();
    iDBType = 0;
    if (bIniFound
        && GetIniValue(QStringLiteral("Database"), QStringLiteral("Type")).trimmed().toUpper()
            == QLatin1String("SQLSERVER"))
        iDBType = 1;
    return iDBType == 1 ? connectServer() : connectFile();
}

void CloseDB()
{
    if (adbDB1)
        adbDB1->close();
}

bool CompactAndRepairDB()
{
    if (iDBType == 1 || sDBLoc.isEmpty())
        return false;
    BusyGuard busy;
    CloseDB();
    const QFileInfo info(sDBLoc);
    const QString folder = info.absolutePath() + QLatin1Char('/');
    const QString base = info.completeBaseName();
    const QString safety = folder + base + QStringLiteral("PreCompact.sqlite");
    const QString compacted = folder + base + QStringLiteral("Compacted.sqlite");

    const auto reopenAfter = [](const DbError& e) {
        Prompter::current().error(QString(), e.message());
        DBConnect();
        return false;
    };

    QFile::remove(safety);
    if (!QFile::copy(sDBLoc, safety))
        return reopenAfter(DbError::own(QStringLiteral("Cannot copy the database to ") + safety));
    if (QFileInfo::exists(compacted))
        return reopenAfter(DbError::own(QStringLiteral("The compacted file is already there: ") + compacted));
    {
        DbError e;
        auto source = DbConnection::openSQLite(sDBLoc, &e);
        if (!source || !source->exec({QStringLiteral("VACUUM INTO ?"), {compacted}}, &e)) {
            source.reset();
            QFile::remove(compacted);
            return reopenAfter(e);
        }
        source.reset();
        auto check = DbConnection::openSQLite(compacted, &e);
        auto q = check ? check->select({QStringLiteral("PRAGMA integrity_check"), {}}, &e) : std::nullopt;
        const bool sound = q && q->next() && q->value(0).toString() == QLatin1String("ok");
        q.reset();
        check.reset();
        if (!sound) {
            QFile::remove(compacted);
            return reopenAfter(
                e.isSet() ? e : DbError::own(QStringLiteral("The compacted database failed its check.")));
        }
    }
    // Swap: the original goes aside under a temporary name until the compacted file is in place.
    const QString aside = sDBLoc + QStringLiteral(".old");
    QFile::remove(aside);
    if (!QFile::rename(sDBLoc, aside)) {
        QFile::remove(compacted);
        return reopenAfter(DbError::own(QStringLiteral("Cannot replace the database file ") + sDBLoc));
    }
    if (!QFile::rename(compacted, sDBLoc)) {
        QFile::rename(aside, sDBLoc);
        QFile::remove(compacted);
        return reopenAfter(DbError::own(QStringLiteral("Cannot replace the database file ") + sDBLoc));
    }
    QFile::remove(aside);
    if (!DBConnect()) {
        Prompter::current().warning(QString(), QStringLiteral("Closing application, unable to connect!"));
        Desktop::current().terminate(1);
        return false;
    }
    return true;
}
