#include "app/FilePair.h"

#include "app/CheckedWrite.h"
#include "app/CipherError.h"
#include "app/OwnerOnly.h"

#include <QFile>
#include <QSaveFile>

namespace FilePair {

void open(QFile& in, QSaveFile& out)
{
    if (!in.open(QIODevice::ReadOnly))
        cannotRead(in.fileName());
    // Never fall back to writing the target in place: that is what could leave half a file.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly) || !OwnerOnly::Restrict(out))
        cannotWrite(out);
}

void write(QSaveFile& out, QByteArrayView bytes)
{
    if (!CheckedWrite::Put(out, bytes))
        cannotWrite(out);
}

void commit(QSaveFile& out)
{
    if (!CheckedWrite::Commit(out))
        cannotWrite(out);
}

void cannotRead(const QString& path)
{
    throw CipherError(CipherError::SourceUnreadable, QStringLiteral("Cannot read %1.").arg(path));
}

void cannotWrite(const QString& path)
{
    throw CipherError(CipherError::TargetUnwritable, QStringLiteral("Cannot write %1.").arg(path));
}

void cannotWrite(const QFileDevice& out)
{
    throw CipherError(CipherError::TargetUnwritable, CheckedWrite::Failure(QStringLiteral("the file"), out));
}

} // namespace FilePair
