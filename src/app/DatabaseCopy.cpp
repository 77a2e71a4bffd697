/*
 * Writes a consistent copy of an open SQLite database and tells whether two paths mean the same
 * file. CopyTo lets the engine fill a temporary file next to the target and renames it only when
 * complete, so an earlier failure leaves the target alone and the temporary file is removed with
 * its object.
 */
#include "app/DatabaseCopy.h"

#include "app/CheckedWrite.h"
#include "app/DbConnection.h"
#include "app/OwnerOnly.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>

bool DatabaseCopy::CopyTo(DbConnection& db, const QString& sTarget, DbError* error)
{
    const auto fail = [error](const DbError& e) {
        if (error)
            *error = e;
        return false;
    };
    if (db.engine() != DbEngine::SQLite)
        return fail(DbError::own(QStringLiteral("Only the database file can be copied.")));
    if (SameFile(db.location(), sTarget))
        return fail(DbError::own(QStringLiteral("The copy cannot be written over the database in use.")));

    // The engine accepts an existing empty file as the target, so a private temporary file beside
    // the target takes the copy and then, whole, the target's name.
    QTemporaryFile partial(sTarget + QStringLiteral(".XXXXXX"));
    if (!partial.open())
        return fail(
            DbError::own(QStringLiteral("Cannot write ") + sTarget + QStringLiteral(": ") + partial.errorString()));
    partial.close();
    DbError e;
    // SQLite refuses VACUUM inside a transaction, so the connection must have no unit open when
    // this is called.
    if (!db.exec({QStringLiteral("VACUUM INTO ?"), {partial.fileName()}}, &e)) {
        // The database is only read: a full disk is the copy's.
        if (e.number == QString::number(SQLITE_FULL))
            e.text = CheckedWrite::Failure(
                QStringLiteral("the copy of the database"), partial.fileName(), QStringLiteral("The disk is full"));
        return fail(e);
    }
    // Done before the rename, so the file has its final permissions when it takes the target's
    // name.
    OwnerOnly::Restrict(partial);
    std::error_code ec;
    std::filesystem::rename(partial.fileName().toStdString(), sTarget.toStdString(), ec);
    if (ec)
        return fail(DbError::own(
            QStringLiteral("Cannot write ") + sTarget + QStringLiteral(": ") + QString::fromStdString(ec.message())));
    partial.setAutoRemove(false);
    return true;
}

bool DatabaseCopy::SameFile(const QString& a, const QString& b)
{
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    const QFileInfo fa(a.trimmed());
    const QFileInfo fb(b.trimmed());
    // Canonical paths resolve links but are empty for a missing file, so two different missing
    // files would compare equal without this test.
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}
