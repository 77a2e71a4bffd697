#include "app/CheckedWrite.h"

#include "app/FileClaim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <cerrno>

namespace CheckedWrite {

namespace {

const char* const kReason = "tarnwickWriteFailure";

// The reason of a failure that just happened, errno as the failing call left it (0 when it is not
// known).
QString Judged(const QFileDevice& file, int error)
{
    const QString own = file.errorString();
    if (error == ENOSPC || error == EDQUOT
        || (file.error() != QFileDevice::NoError && (own == qt_error_string(ENOSPC) || own == qt_error_string(EDQUOT))))
        return QStringLiteral("The disk is full");
    // What the device says when it was told nothing but that the write stopped short.
    const bool told = file.error() != QFileDevice::NoError
        && own != QCoreApplication::translate("QIODevice", "Unknown error") && !own.isEmpty();
    if (told)
        return own;
    if (error != 0)
        return qt_error_string(error);
    if (const QStorageInfo volume(QFileInfo(FileClaim::Shown(file.fileName())).absolutePath());
        volume.isValid() && volume.bytesAvailable() == 0)
        return QStringLiteral("The disk is full");
    return own;
}

void Keep(QFileDevice& file, int error)
{
    file.setProperty(kReason, Judged(file, error));
}

} // namespace

bool Put(QFileDevice& file, QByteArrayView bytes)
{
    errno = 0;
    const qint64 written = file.write(bytes.data(), bytes.size());
    if (written == bytes.size())
        return true;
    Keep(file, errno);
    return false;
}

bool Flush(QFileDevice& file)
{
    errno = 0;
    if (file.flush())
        return true;
    Keep(file, errno);
    return false;
}

bool Seek(QFileDevice& file, qint64 at)
{
    errno = 0;
    if (file.seek(at))
        return true;
    Keep(file, errno);
    return false;
}

bool Commit(QSaveFile& file)
{
    // The last of the file is written by the flush: a flush that fails must not let a file cut
    // short take the name.
    if (!Flush(file)) {
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        Keep(file, errno);
        return false;
    }
    return true;
}

QString Reason(const QFileDevice& file)
{
    // A failure the device met while another writer held it (the PDF writer) is judged now.
    const QVariant kept = file.property(kReason);
    return kept.isValid() ? kept.toString() : Judged(file, 0);
}

QString Failure(const QString& what, const QFileDevice& file)
{
    return Failure(what, file.fileName(), Reason(file));
}

QString Failure(const QString& what, const QString& path, const QString& reason)
{
    return QStringLiteral("Unable to write %1 %2: %3.")
        .arg(what, QDir::toNativeSeparators(FileClaim::Shown(path)), reason);
}

} // namespace CheckedWrite
