#include "app/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kEnvOverride = QStringLiteral("TARNWICK_DATA_DIR");

QString withSlash(QString p)
{
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

} // namespace

const QStringList& DataFolder::subfolders()
{
    static const QStringList names{QStringLiteral("DBFile"),     QStringLiteral("Restore"),
                                   QStringLiteral("XMLTrans"),   QStringLiteral("ReportDefs"),
                                   QStringLiteral("Tmp"),        QStringLiteral("SecPackage")};
    return names;
}

QString DataFolder::parent()
{
    const QString overridden = qEnvironmentVariable(kEnvOverride.toLatin1().constData());
    if (!overridden.isEmpty())
        return QFileInfo(QDir::cleanPath(overridden)).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString DataFolder::path(const QString& programYear)
{
    const QString overridden = qEnvironmentVariable(kEnvOverride.toLatin1().constData());
    if (!overridden.isEmpty())
        return withSlash(QDir::cleanPath(overridden));
    return withSlash(parent() + QStringLiteral("/Tarnwick ") + programYear);
}

bool DataFolder::makeOwnerOnly(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (QFileInfo(clean).isDir())
        return true;
    const QString above = QFileInfo(clean).absolutePath();
    if (!QFileInfo(above).isDir() && !QDir().mkpath(above))
        return false;
    return QDir().mkdir(clean, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) || QFileInfo(clean).isDir();
}

int DataFolder::clearWorkingFiles(const QString& dataFolder)
{
    QDir tmp(withSlash(dataFolder) + QStringLiteral("Tmp"));
    if (!tmp.exists())
        return 0;
    int removed = 0;
    const QFileInfoList entries
        = tmp.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const bool folder = entry.isDir() && !entry.isSymLink();
        const bool gone = folder ? QDir(entry.absoluteFilePath()).removeRecursively()
                                 : QFile::remove(entry.absoluteFilePath());
        removed += gone ? 1 : 0;
    }
    return removed;
}

bool DataFolder::ensure(const QString& dataFolder)
{
    bool ok = makeOwnerOnly(dataFolder);
    for (const QString& sub : subfolders())
        ok = makeOwnerOnly(withSlash(dataFolder) + sub) && ok;
    return ok;
}
