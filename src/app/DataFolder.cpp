#include "app/DataFolder.h"

#include "app/AppGlobals.h"
#include "app/LockPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>
#include <functional>
#include <memory>

namespace {

const QString kEnvOverride = QStringLiteral("TARNWICK_DATA_DIR");

QString withSlash(QString p)
{
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// A run's folder "Run-x" is held by the lock file "Run-x.lock" beside it in Tmp, taken before the
// folder is made: there is no moment in which the folder stands without its lock.
const QString kLockSuffix = QStringLiteral(".lock");

// A lock that no live process holds, by its holder's process id, whatever its age: a run may
// last for days. What stands at the path and is no lock file (a named pipe, a link, a file longer
// than a lock file is) is no run's lock, and is never handed to QLockFile, which opens and reads it
// whole; where that stands beside a lock file, at the path QLockFile takes to remove a stale one,
// the lock cannot be judged and is kept for the next start, that stray entry going meanwhile.
bool held(const QString& lockPath)
{
    if (const LockPath::Found::Kind kind = LockPath::At(lockPath).kind; kind != LockPath::Found::Kind::LockFile)
        return false;
    if (!LockPath::ForQLockFile(lockPath))
        return true;
    QLockFile probe(lockPath);
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return probe.error() == QLockFile::LockFailedError;
}

std::function<void()>& claimHook()
{
    static std::function<void()> hook;
    return hook;
}

// This run's claim, for as long as the program runs.
std::unique_ptr<DataFolder::RunClaim>& claim()
{
    static std::unique_ptr<DataFolder::RunClaim> theClaim;
    return theClaim;
}

} // namespace

const QStringList& DataFolder::subfolders()
{
    static const QStringList names {QStringLiteral("DBFile"), QStringLiteral("Restore"), QStringLiteral("XMLTrans"),
        QStringLiteral("ReportDefs"), QStringLiteral("Tmp"), QStringLiteral("SecPackage")};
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

DataFolder::RunClaim::~RunClaim()
{
    QDir(folder_).removeRecursively();
    lock_->unlock();
}

std::unique_ptr<DataFolder::RunClaim> DataFolder::RunClaim::Take(const QString& dataFolder, QString* error)
{
    const QString tmp = withSlash(dataFolder) + QStringLiteral("Tmp");
    const auto failed = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Tarnwick cannot make a working folder in %1: %2")
                         .arg(QDir::toNativeSeparators(tmp), why);
        return nullptr;
    };
    if (!makeOwnerOnly(tmp))
        return failed(QStringLiteral("the folder cannot be made."));
    const QString folder = tmp + QStringLiteral("/Run-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    auto lock = std::make_unique<QLockFile>(folder + kLockSuffix);
    lock->setStaleLockTime(0);
    if (!LockPath::ForQLockFile(lock->fileName()) || !lock->tryLock(0))
        return failed(QStringLiteral("its lock cannot be taken."));
    if (const std::function<void()> hook = claimHook())
        hook();
    if (!makeOwnerOnly(folder)) {
        lock->unlock();
        return failed(QStringLiteral("the folder cannot be made."));
    }
    return std::unique_ptr<RunClaim>(new RunClaim(withSlash(dataFolder), folder + QLatin1Char('/'), std::move(lock)));
}

void DataFolder::RunClaim::SetClaimHook(std::function<void()> hook)
{
    claimHook() = std::move(hook);
}

bool DataFolder::claimRun(const QString& dataFolder, QString* error)
{
    claim().reset();
    claim() = RunClaim::Take(dataFolder, error);
    return claim() != nullptr;
}

void DataFolder::releaseRun(const QString& folder)
{
    std::unique_ptr<RunClaim>& run = claim();
    if (run && withSlash(QDir::cleanPath(run->dataFolder())).startsWith(withSlash(QDir::cleanPath(folder))))
        run.reset();
}

QString DataFolder::workFolder()
{
    std::unique_ptr<RunClaim>& run = claim();
    if (sDataFolder.isEmpty())
        return {};
    if ((!run || run->dataFolder() != withSlash(sDataFolder)) && !claimRun(sDataFolder))
        return {};
    if (!makeOwnerOnly(run->folder()))
        return {};
    return run->folder();
}

QString DataFolder::NoWorkFolder()
{
    return QStringLiteral("Tarnwick has no working folder in %1 for its working files, so nothing was done.")
        .arg(QDir::toNativeSeparators(withSlash(sDataFolder) + QStringLiteral("Tmp")));
}

int DataFolder::clearWorkingFiles(const QString& dataFolder)
{
    int removed = 0;
    // Earlier programs wrote an order file's payload beside it; a payload that is still there
    // belongs to a writing that was cut short.
    const QDir trans(withSlash(dataFolder) + QStringLiteral("XMLTrans"));
    for (const QFileInfo& payload :
        trans.entryInfoList({QStringLiteral("*.payload")}, QDir::Files | QDir::Hidden | QDir::System))
        removed += QFile::remove(payload.absoluteFilePath()) ? 1 : 0;

    QDir tmp(withSlash(dataFolder) + QStringLiteral("Tmp"));
    if (!tmp.exists())
        return removed;
    const QFileInfoList entries
        = tmp.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const bool folder = entry.isDir() && !entry.isSymLink();
        // A running instance's folder, this run's included, and the lock beside it are held.
        const QString path = entry.absoluteFilePath();
        if (folder ? held(path + kLockSuffix) : path.endsWith(kLockSuffix) && !entry.isSymLink() && held(path))
            continue;
        const bool gone = folder ? QDir(path).removeRecursively() : QFile::remove(path);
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
