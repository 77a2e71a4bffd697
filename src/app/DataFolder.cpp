#include "app/DataFolder.h"

#include "app/AppGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>

#include <memory>

namespace {

const QString kEnvOverride = QStringLiteral("TARNWICK_DATA_DIR");

QString withSlash(QString p)
{
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

const QString kRunLock = QStringLiteral("run.lock");

// A lock that no live process holds, by its holder's process id, whatever its age: a run may
// last for days.
bool held(const QString& lockPath)
{
    QLockFile probe(lockPath);
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return probe.error() == QLockFile::LockFailedError;
}

// This run's claim: its folder and the lock it holds there until the program ends.
struct RunClaim
{
    QString dataFolder;
    QString folder;
    std::unique_ptr<QLockFile> lock;

    ~RunClaim()
    {
        if (lock) {
            lock->unlock();
            QDir(folder).removeRecursively();
        }
    }
};

RunClaim& claim()
{
    static RunClaim theClaim;
    return theClaim;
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

bool DataFolder::claimRun(const QString& dataFolder)
{
    RunClaim& run = claim();
    if (run.lock) {
        run.lock->unlock();
        QDir(run.folder).removeRecursively();
        run.lock.reset();
    }
    run.dataFolder = withSlash(dataFolder);
    run.folder = run.dataFolder + QStringLiteral("Tmp/Run-")
        + QUuid::createUuid().toString(QUuid::Id128).left(12) + QLatin1Char('/');
    if (!makeOwnerOnly(run.dataFolder + QStringLiteral("Tmp")) || !makeOwnerOnly(run.folder))
        return false;
    auto lock = std::make_unique<QLockFile>(run.folder + kRunLock);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        QDir(run.folder).removeRecursively();
        return false;
    }
    run.lock = std::move(lock);
    return true;
}

QString DataFolder::workFolder()
{
    const RunClaim& run = claim();
    const QString folder = run.lock && run.dataFolder == withSlash(sDataFolder)
        ? run.folder
        : withSlash(sDataFolder) + QStringLiteral("Tmp/");
    makeOwnerOnly(folder);
    return folder;
}

int DataFolder::clearWorkingFiles(const QString& dataFolder)
{
    int removed = 0;
    // Earlier programs wrote an order file's payload beside it; a payload that is still there
    // belongs to a writing that was cut short.
    const QDir trans(withSlash(dataFolder) + QStringLiteral("XMLTrans"));
    for (const QFileInfo& payload : trans.entryInfoList({QStringLiteral("*.payload")}, QDir::Files | QDir::Hidden | QDir::System))
        removed += QFile::remove(payload.absoluteFilePath()) ? 1 : 0;

    QDir tmp(withSlash(dataFolder) + QStringLiteral("Tmp"));
    if (!tmp.exists())
        return removed;
    const QFileInfoList entries
        = tmp.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const bool folder = entry.isDir() && !entry.isSymLink();
        // A running instance's folder, this run's included, holds its lock.
        if (folder && held(entry.absoluteFilePath() + QLatin1Char('/') + kRunLock))
            continue;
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
