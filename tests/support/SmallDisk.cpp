#include "support/SmallDisk.h"

#include <QStandardPaths>

SmallDisk::SmallDisk(qint64 room)
{
    constexpr qint64 kPage = 4096;
    constexpr qint64 kSize = 64 * kPage;
    const qint64 pages = std::clamp<qint64>((room + kPage - 1) / kPage, 0, kSize / kPage - 1);
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty() || !mountPoint_.isValid()) {
        why_ = QStringLiteral("no unshare program or temporary folder");
        return;
    }
    // The helper mounts the disk in a namespace of its own, fills all but the room, says so and
    // waits to be ended.
    helper_.start(unshare,
        {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral(
                "mount -t tmpfs -o size=%1 none \"$0\" && head -c %2 /dev/zero > \"$0/filler\" && echo ready "
                "&& exec sleep 3600")
                .arg(kSize)
                .arg(kSize - pages * kPage),
            mountPoint_.path()});
    if (!helper_.waitForStarted(10000) || !helper_.waitForReadyRead(10000)
        || !helper_.readAllStandardOutput().startsWith("ready")) {
        why_ = QStringLiteral("the system grants no mount namespace: ")
            + QString::fromLocal8Bit(helper_.readAllStandardError());
        return;
    }
    path_ = QStringLiteral("/proc/%1/root%2").arg(helper_.processId()).arg(mountPoint_.path());
}

SmallDisk::~SmallDisk()
{
    if (helper_.state() != QProcess::NotRunning) {
        helper_.kill();
        helper_.waitForFinished(10000);
    }
}
