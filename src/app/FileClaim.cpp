#include "app/FileClaim.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The move that never replaces. A filesystem without the no-replace rename gets a second name,
// made only where none is, and the first removed. One without hard links either (some network and
// FUSE filesystems) gets the name looked at just before the rename: what is put there in that
// instant is replaced (a link is never followed).
bool MoveAt(int fromDir, const QByteArray& from, int toDir, const QByteArray& to)
{
    if (::renameat2(fromDir, from.constData(), toDir, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::linkat(fromDir, from.constData(), toDir, to.constData(), 0) == 0) {
        ::unlinkat(fromDir, from.constData(), 0);
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS)
        return false;
    struct stat st
    {
    };
    if (::fstatat(toDir, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return errno == ENOENT && ::renameat(fromDir, from.constData(), toDir, to.constData()) == 0;
}

// The claims' folders as held, by the path a writer reaches each through, with the path they have
// in the folder.
const QString kHeld = QStringLiteral("/proc/self/fd/");

QMutex& HeldLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, QString>& Held()
{
    static QHash<QString, QString> held;
    return held;
}

QString HeldPath(int fd)
{
    return kHeld + QString::number(fd) + u'/';
}

bool SameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

FileClaim::FileClaim(int folderFd, int claimFd, QString folder, QString claimName, QString fileName)
    : folderFd_(folderFd)
    , claimFd_(claimFd)
    , folder_(std::move(folder))
    , claimName_(std::move(claimName))
    , fileName_(std::move(fileName))
{
    const QMutexLocker lock(&HeldLock());
    Held().insert(HeldPath(claimFd_), path() + u'/');
}

FileClaim::~FileClaim()
{
    {
        const QMutexLocker lock(&HeldLock());
        Held().remove(HeldPath(claimFd_));
    }
    ::close(claimFd_);
    ::close(folderFd_);
}

std::unique_ptr<FileClaim> FileClaim::Make(
    const QString& folder, const QString& claimName, const QString& fileName, Made& made, QString& why)
{
    made = Made::Failed;
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(folder), qt_error_string(errno));
        return nullptr;
    }
    const QByteArray name = QFile::encodeName(claimName);
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(claimName));
    if (::mkdirat(folderFd, name.constData(), 0700) != 0) {
        const int error = errno;
        ::close(folderFd);
        if (error == EEXIST)
            made = Made::Taken;
        else
            why = QStringLiteral("%1: %2").arg(path, qt_error_string(error));
        return nullptr;
    }
    // Between the making and the opening someone else could have put a folder of his own under the
    // name: only the owner's own folder, closed to others, is taken.
    const int claimFd = ::openat(folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st
    {
    };
    if (claimFd < 0 || ::fstat(claimFd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        if (claimFd >= 0)
            ::close(claimFd);
        ::close(folderFd);
        why = QStringLiteral("%1 was replaced by another user as it was made").arg(path);
        return nullptr;
    }
    made = Made::Claimed;
    return std::unique_ptr<FileClaim>(new FileClaim(folderFd, claimFd, folder, claimName, fileName));
}

QString FileClaim::path() const
{
    return QDir(folder_).filePath(claimName_);
}

QString FileClaim::writePath() const
{
    return HeldPath(claimFd_) + fileName_;
}

QString FileClaim::shownPath() const
{
    return QDir(path()).filePath(fileName_);
}

QString FileClaim::Shown(const QString& path)
{
    if (!path.startsWith(kHeld))
        return path;
    const QMutexLocker lock(&HeldLock());
    for (auto it = Held().cbegin(); it != Held().cend(); ++it)
        if (path.startsWith(it.key()))
            return it.value() + path.mid(it.key().size());
    return path;
}

bool FileClaim::nameTaken() const
{
    struct stat st
    {
    };
    return ::fstatat(folderFd_, QFile::encodeName(fileName_).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        || errno != ENOENT;
}

bool FileClaim::Place(QString& why)
{
    const QByteArray name = QFile::encodeName(fileName_);
    struct stat st
    {
    };
    if (::fstatat(claimFd_, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && MoveAt(claimFd_, name, folderFd_, name)) {
        placedDev_ = st.st_dev;
        placedIno_ = st.st_ino;
        return true;
    }
    why = qt_error_string(errno);
    return false;
}

bool FileClaim::Unplace()
{
    // Only the file placed goes back: what someone else put under its name since stays where it is.
    const QByteArray name = QFile::encodeName(fileName_);
    struct stat st
    {
    };
    return ::fstatat(folderFd_, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == placedDev_
        && st.st_ino == placedIno_ && MoveAt(folderFd_, name, claimFd_, name);
}

bool FileClaim::stillNamed() const
{
    struct stat named
    {
    }, held {};
    return ::fstatat(folderFd_, QFile::encodeName(claimName_).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && ::fstat(claimFd_, &held) == 0 && SameEntry(named, held);
}

void FileClaim::Remove()
{
    ::unlinkat(claimFd_, QFile::encodeName(fileName_).constData(), 0);
    if (stillNamed())
        ::unlinkat(folderFd_, QFile::encodeName(claimName_).constData(), AT_REMOVEDIR);
}

bool FileClaim::MoveNoReplace(const QString& from, const QString& to)
{
    return MoveAt(AT_FDCWD, QFile::encodeName(from), AT_FDCWD, QFile::encodeName(to));
}
