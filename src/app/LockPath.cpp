#include "app/LockPath.h"

#include <QFile>
#include <QtGlobal>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LockPath {

namespace {

// Opens without following a link, without waiting for a pipe's other end and without taking a
// terminal on.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// What a file of this mode is, as a message names it.
QString Kind(mode_t mode)
{
    if (S_ISREG(mode))
        return QStringLiteral("a file");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe (FIFO)");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    return QStringLiteral("no file of a kind this program knows");
}

// A link is named by what it leads to, which is looked at and never opened.
QString LinkKind(const QByteArray& path)
{
    struct stat target
    {
    };
    if (::stat(path.constData(), &target) != 0)
        return QStringLiteral("a symbolic link that leads nowhere");
    return QStringLiteral("a symbolic link to ") + Kind(target.st_mode);
}

QDateTime Modified(const struct stat& info)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);
}

// The descriptor of the regular file at `path`, opened with `flags`, or -1 with errno set (EINVAL
// where what was opened is no regular file).
int OpenRegular(const QByteArray& path, int flags, struct stat& info)
{
    const int fd = ::open(path.constData(), flags | kOpenFlags);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

} // namespace

Found At(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    Found found;
    if (::lstat(name.constData(), &info) != 0)
        return found;
    found.made = Modified(info);
    found.removable = !S_ISDIR(info.st_mode);
    if (S_ISREG(info.st_mode)) {
        found.kind = info.st_size > kMostBytes ? Found::Kind::TooLong : Found::Kind::LockFile;
        return found;
    }
    found.kind = Found::Kind::Other;
    found.what = S_ISLNK(info.st_mode) ? LinkKind(name) : Kind(info.st_mode);
    return found;
}

QString RemovingPath(const QString& path)
{
    return path + QStringLiteral(".rmlock");
}

bool ForQLockFile(const QString& path)
{
    for (const QString& at : {path, RemovingPath(path)})
        if (const Found::Kind kind = At(at).kind; kind != Found::Kind::Nothing && kind != Found::Kind::LockFile)
            return false;
    return true;
}

std::optional<QByteArray> Read(const QString& path, QString* fault)
{
    if (fault)
        fault->clear();
    struct stat info
    {
    };
    const int fd = OpenRegular(QFile::encodeName(path), O_RDONLY, info);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        if (fault) {
            const Found found = At(path);
            *fault = found.kind == Found::Kind::Other ? QStringLiteral("it is ") + found.what
                : found.kind == Found::Kind::Nothing
                ? QString()
                : QStringLiteral("it cannot be opened (%1)").arg(qt_error_string(errno));
        }
        return std::nullopt;
    }
    QByteArray bytes;
    char block[kMostBytes + 1];
    while (bytes.size() <= kMostBytes) {
        const ssize_t n = ::read(fd, block, size_t(kMostBytes + 1 - bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(block, n);
    }
    ::close(fd);
    return bytes;
}

bool Append(const QString& path, const QByteArray& bytes)
{
    struct stat info
    {
    };
    const int fd = OpenRegular(QFile::encodeName(path), O_WRONLY | O_APPEND, info);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    ::close(fd);
    return written == bytes.size();
}

bool Remove(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat found
    {
    };
    if (::lstat(name.constData(), &found) != 0 || S_ISDIR(found.st_mode))
        return false;
    if (!S_ISREG(found.st_mode))
        return ::unlink(name.constData()) == 0;
    // A lock file goes only where no program holds it: its holder on this host keeps the system's
    // locks on it (both kinds, as QLockFile takes them) for as long as it runs.
    struct stat opened
    {
    };
    const int fd = OpenRegular(name, O_WRONLY, opened);
    if (fd < 0)
        return false;
    struct flock whole
    {
    };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const bool removed = opened.st_dev == found.st_dev && opened.st_ino == found.st_ino
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fcntl(fd, F_SETLK, &whole) == 0 && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace LockPath
