#pragma once

#include <QByteArrayView>
#include <QString>

class QFile;
class QFileDevice;
class QSaveFile;

// The source and target of a file the cipher services rewrite. The target is a QSaveFile that
// never falls back to writing in place, so it takes its name only when complete. Every member
// throws CipherError (SourceUnreadable or TargetUnwritable) naming the file.
namespace FilePair {

void open(QFile& in, QSaveFile& out);
void write(QSaveFile& out, QByteArrayView bytes);
void commit(QSaveFile& out);
[[noreturn]] void cannotRead(const QString& path);
[[noreturn]] void cannotWrite(const QString& path);
// The target and why it could not be written ("Unable to write the file <path>: The disk is full.").
[[noreturn]] void cannotWrite(const QFileDevice& out);

} // namespace FilePair
