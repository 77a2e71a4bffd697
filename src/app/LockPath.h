#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// What stands at the path of a lock file (a batch's hold beside the database file, a run's claim in
// Tmp/), seen without following a link and without opening it. A lock file is a regular file of a
// few short lines that its program made; whoever can write in the folder can leave anything else
// there: a named pipe, whose opening waits for a writer for good; a link to a device, which reads
// forever; a file of gigabytes without a line end; a folder; a link that leads nowhere. QLockFile
// opens and reads what stands at its path whole, so nothing but a lock file, or nothing, is handed
// to it; the program's own reads and writes of a lock file open it without following a link or
// waiting, and read or write only what they opened as a regular file, a bounded number of bytes.
namespace LockPath {

// The most bytes a lock file holds: QLockFile's five short lines (the process, the program, the
// host, the system's id and its boot) and the program's sixth, its machine id.
constexpr qint64 kMostBytes = 4096;

struct Found
{
    enum class Kind
    {
        Nothing, // nothing stands there
        LockFile, // a regular file of at most kMostBytes
        TooLong, // a regular file of more
        Other, // anything but a regular file
    };
    Kind kind = Kind::Nothing;
    // Of Other: what stands there, as a message names it ("a named pipe (FIFO)", "a folder", "a
    // symbolic link to a character device").
    QString what;
    // When the entry itself was last written (a link's own time, not its target's); unset for Nothing.
    QDateTime made;
    // The program can remove it: anything but a folder, which the program leaves to the user.
    bool removable = false;
};

Found At(const QString& path);

// The path beside a lock file that QLockFile takes while it removes one it finds stale, and opens
// and reads as it does its lock file.
QString RemovingPath(const QString& path);

// Whether QLockFile may be handed `path`: at it and beside it (RemovingPath) stands nothing or a
// lock file.
bool ForQLockFile(const QString& path);

// The bytes of the lock file at `path`, at most kMostBytes + 1 of them; nullopt when nothing stands
// there (or it went as it was opened), or, with `fault` saying why as a message does ("it cannot be
// opened (...)", "it is a named pipe (FIFO)"), when what stands there is no regular file or cannot
// be opened.
std::optional<QByteArray> Read(const QString& path, QString* fault = nullptr);

// Appends `bytes` to the lock file at `path` when it is a regular file. False when not.
bool Append(const QString& path, const QByteArray& bytes);

// Removes what stands at `path`, never a folder: a regular file only when no program on this host
// holds it (its holder keeps the system's lock on it while it runs), anything else without opening
// it. False when nothing was removed.
bool Remove(const QString& path);

} // namespace LockPath
