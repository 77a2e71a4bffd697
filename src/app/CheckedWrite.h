#pragma once

#include <QByteArrayView>
#include <QString>

class QFileDevice;
class QSaveFile;

// Writes to an output file with every write and the final flush checked, and a failure told as
// the system tells it. A full disk takes what fits and refuses the rest, and the file device then
// knows only that the write stopped short ("Unknown error"): the reason is taken at the moment of
// the failure, and a full disk or a spent quota is said as "The disk is full".
namespace CheckedWrite {

// All of the bytes, or false.
bool Put(QFileDevice& file, QByteArrayView bytes);
// Writes what is buffered.
bool Flush(QFileDevice& file);
// On to a place in the file; what is buffered is written first.
bool Seek(QFileDevice& file, qint64 at);
// Flushes what is buffered, then puts the file at its name; false leaves nothing at the name.
bool Commit(QSaveFile& file);
// Why the last Put or Commit of the file failed: "The disk is full", or the system's own reason.
QString Reason(const QFileDevice& file);
// "Unable to write <what> <file name>: <reason>."
QString Failure(const QString& what, const QFileDevice& file);
// The same for a file that failed short of a write ("the picture cannot be made").
QString Failure(const QString& what, const QString& path, const QString& reason);

} // namespace CheckedWrite
