#pragma once

#include <QSqlError>
#include <QString>

// A failed database operation as the program reports it: the engine's error number (empty when
// the failure is the program's own) and its description. Never holds a password: connection
// errors carry the engine's own text, which names the user at most.
struct DbError
{
    QString number;
    QString text;

    bool isSet() const { return !number.isEmpty() || !text.isEmpty(); }
    // Another connection held what was asked for past the lock wait: told in the program's own
    // words alone, never with the engine's number.
    bool isLockWait() const { return text == LockWaitText(); }

    // "Error", number, ":", description run together, as the connection routines show it.
    QString message() const { return QStringLiteral("Error") + number + QLatin1Char(':') + text; }
    // message(), or for a lock wait its words alone.
    QString said() const { return isLockWait() ? text : message(); }
    // "Database Error: <number>-<description>", as a failed read or write is told to the user.
    QString report() const { return QStringLiteral("Database Error: ") + number + u'-' + text; }
    // "Error: <number>-<description>", as a failed list, search or batch save is told in the box
    // titled by its routine.
    QString errorLine() const { return QStringLiteral("Error: ") + number + u'-' + text; }

    static DbError from(const QSqlError& e)
    {
        const QString description = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        // A row or file held by another user past the lock wait: SQLite's busy code, PostgreSQL's
        // lock_not_available. Both engines give up after the same wait with the same words. A
        // COMMIT that SQLite could not finish while another connection read the file comes with
        // the engine's words and no number.
        if (e.nativeErrorCode() == u"5" || e.nativeErrorCode() == u"55P03")
            return {e.nativeErrorCode(), LockWaitText()};
        if (e.nativeErrorCode().isEmpty() && description.trimmed() == u"database is locked")
            return {QStringLiteral("5"), LockWaitText()};
        return {e.nativeErrorCode(), description.trimmed()};
    }
    static QString LockWaitText()
    {
        return QStringLiteral("Another user is writing this data right now; nothing was changed. Please try again "
                              "in a moment.");
    }
    static DbError own(const QString& description) { return {QStringLiteral("0"), description}; }
};
