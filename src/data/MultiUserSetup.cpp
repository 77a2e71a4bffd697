#include "data/MultiUserSetup.h"

#include "app/AppGlobals.h"
#include "app/DatabaseCopy.h"
#include "app/DbConnection.h"
#include "app/Desktop.h"
#include "app/PgSettings.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/cInifile.h"
#include "data/Authorize.h"
#include "data/DBConnect.h"
#include "data/DbSchema.h"
#include "data/DefaultSwitches.h"
#include "data/cTWK.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

const QString kRequireAuth = QStringLiteral("RequireAuth");

QString proposedFile()
{
    return QDir::home().filePath(QStringLiteral("TWK") + sProgramYear + QStringLiteral(".sqlite"));
}

const QString kFilter = QStringLiteral("SQLITE Files (*.sqlite)");

// A file on a network share: several users would write it at once. Says so, names the server
// database as the way for several users, and lets the user go on for a file one user works on.
bool goOnDespiteShare(const QString& path)
{
    if (!MultiUserSetup::OnNetworkShare(path))
        return true;
    return Prompter::current().yesNo(QString(),
        QStringLiteral("The database file '") + QDir::toNativeSeparators(path)
            + QStringLiteral("' lies on a network share. A database file can be used by one user at a time "
                             "only: several users working in it at once can damage it. For several users "
                             "at once, use the server database (step 4) instead.\r\n\r\nDo you wish to use "
                             "this file anyway?"));
}

void restart()
{
    Prompter::current().info(QString(), QStringLiteral("Tarnwick will now be restarted."));
    CloseDB();
    Desktop::current().restart();
}

} // namespace

bool MultiUserSetup::SetRequireAuth(bool bOn)
{
    const bool stored = twk_.SwitchOn(kRequireAuth);
    if (!Authorize(QStringLiteral("Gen_AdjDefaults"), AdjDefaultsRefusal()))
        return stored;
    if (bOn && !LoginsPossible())
        return stored;
    if (!DefaultSwitches::SaveCheckDefault(
            bOn, kRequireAuth, QStringLiteral("Require Users to Authenticate before using the System.")))
        return stored;
    return bOn;
}

bool MultiUserSetup::LoginsPossible()
{
    // Logins with no user to log in as would lock everybody out at the next start.
    int users = 0;
    if (DbConnection* db = twk_.Connection()) {
        if (auto q = db->select({QStringLiteral("SELECT COUNT(*) FROM \"Users\""), {}}); q && q->next())
            users = q->value(0).toInt();
    }
    if (users > 0)
        return true;
    Prompter::current().info(QString(),
        QStringLiteral("You must first create at least 1 user in the database prior to checking this item."));
    return false;
}

QString MultiUserSetup::ShownLocation()
{
    const QString stored = StoredDBLocation();
    return stored.trimmed().isEmpty() ? sDBLoc : stored;
}

QString MultiUserSetup::CopyDatabase()
{
    Prompter& p = Prompter::current();
    if (iDBType == 1 || !adbDB1)
        return QString();
    if (!p.yesNo(QString(),
            QStringLiteral("If you are already using Tarnwick in a multi user environment ")
                + QStringLiteral("you should first ensure all users are currently logged out of the ")
                + QStringLiteral("Tarnwick database. Failure to do so may result in unexplained ")
                + QStringLiteral("results and/or database corruption. Do you wish to proceed?")))
        return QString();
    const QString target = p.saveFileName(QStringLiteral("Copy DB To"), proposedFile(), kFilter);
    if (target.isEmpty() || !goOnDespiteShare(target))
        return QString();
    if (QFileInfo::exists(target)
        && !p.yesNo(QString(),
            QStringLiteral("A file already exists at the location specified. ")
                + QStringLiteral("If you continue Tarnwick will attempt to erase ")
                + QStringLiteral("this file with the current file. Do you wish to continue?")))
        return QString();
    DbError e;
    {
        BusyGuard busy(QStringLiteral("Copying Database...."));
        if (!DatabaseCopy::CopyTo(*adbDB1, target, &e)) {
            p.info(QString(), e.number + QLatin1Char(':') + e.text);
            return QString();
        }
    }
    p.info(QString(),
        QStringLiteral("Database copied from '") + sDBLoc + QStringLiteral("' ") + QStringLiteral("to '") + target
            + QStringLiteral("' ")
            + QStringLiteral("You MUST click 'OK' at the bottom of the 'Multi User Environment' screen "
                             "to ")
            + QStringLiteral("activate the database at the new location and instruct Tarnwick")
            + QStringLiteral("to utilize the new database as the default database."));
    return target;
}

QString MultiUserSetup::SelectDatabase()
{
    const QString path = Prompter::current().openFileName(QStringLiteral("Select File"), proposedFile(), kFilter);
    if (!path.isEmpty() && !QFileInfo::exists(path))
        Prompter::current().info(QString(),
            QStringLiteral("Database does not exist at specified location. Please try "
                           "again."));
    return path;
}

bool MultiUserSetup::UseDatabase(const QString& sPath)
{
    if (iDBType == 1)
        return true;
    const QString path = sPath.trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    if (DatabaseCopy::SameFile(path, sDBLoc))
        return true;
    if (!goOnDespiteShare(path))
        return false;
    // A file the next start could not open would leave the program unable to start.
    {
        DbError e;
        auto probe = DbConnection::openSQLite(path, &e);
        if (!probe || !DbSchema::check(*probe, &e)) {
            Prompter::current().info(QString(),
                QStringLiteral("The file '") + path
                    + QStringLiteral("' is not a Tarnwick database. Please choose "
                                     "another file.\r\n")
                    + e.message());
            return false;
        }
    }
    if (!StoreDBLocation(path)) {
        Prompter::current().error(QString(), QStringLiteral("The database location could not be stored."));
        return false;
    }
    restart();
    return true;
}

bool MultiUserSetup::UseServerDatabase(
    const QString& sAddress, const QString& sDatabase, const QString& sUserName, const QString& sPassword)
{
    Prompter& p = Prompter::current();
    const QString address = sAddress.trimmed();
    const QString database = sDatabase.trimmed();
    const QString user = sUserName.trimmed();
    if (address.isEmpty() || database.isEmpty()) {
        p.info(QString(), QStringLiteral("You must specify a Server address and Database to attach to!"));
        return false;
    }
    const QString authType = user.isEmpty() ? QStringLiteral("SSPI") : QString();
    DbError e;
    {
        BusyGuard busy(QStringLiteral("Connecting to the server database..."));
        auto db = DbConnection::openPostgreSQL(PgSettings::fromIni(address, database, user, sPassword, authType), &e);
        if (db && !db->tableNames().isEmpty() && !DbSchema::check(*db, &e))
            db.reset();
        if (!db) {
            if (!sPassword.isEmpty())
                e.text.replace(sPassword, QStringLiteral("***"));
            p.error(QStringLiteral("DBConnect()"), e.message());
            return false;
        }
    }
    const QString iniPath = sDataFolder + QStringLiteral("twk.ini");
    cInifile ini;
    ini.setPath(iniPath);
    ini.setSection(QStringLiteral("Database"));
    const std::pair<const char*, QString> values[] = {
        {"Type", QStringLiteral("SQLSERVER")},
        {"AutheType", authType},
        {"Address", address},
        {"Database", database},
        {"UserName", user},
        {"Password", sPassword},
    };
    bool written = true;
    for (const auto& [key, value] : values) {
        ini.setKey(QString::fromLatin1(key));
        ini.setValue(value);
        written = written && ini.Success();
    }
    // The file holds the server password: the user's alone.
    written = written && QFile::setPermissions(iniPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!written) {
        p.error(QString(), QStringLiteral("The server settings could not be written to ") + iniPath);
        return false;
    }
    restart();
    return true;
}

bool MultiUserSetup::OnNetworkShare(const QString& sPath)
{
    // The nearest folder that exists decides: the file itself may not be there yet.
    QFileInfo at(QFileInfo(sPath).absolutePath());
    while (!at.exists() && !at.isRoot())
        at = QFileInfo(at.absolutePath());
    const QByteArray type = QStorageInfo(at.absoluteFilePath()).fileSystemType().toLower();
    static const QByteArrayList network {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "afs", "ceph",
        "fuse.glusterfs", "davfs", "fuse.davfs2", "ncpfs", "lustre", "gpfs"};
    return network.contains(type);
}
