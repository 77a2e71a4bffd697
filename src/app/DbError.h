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

    // "Error", number, ":", description run together, as the connection routines show it.
    QString message() const { return QStringLiteral("Error") + number + QLatin1Char(':') + text; }

    static DbError from(const QSqlError& e)
    {
        const QString description = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        return {e.nativeErrorCode(), description.trimmed()};
    }
    static DbError own(const QString& description) { return {QStringLiteral("0"), description}; }
};
