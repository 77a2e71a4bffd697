#include "app/PgSettings.h"

#include <QStringList>

PgSettings PgSettings::fromConnectionText(const QString& text)
{
    PgSettings s;
    const QStringList pairs = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = pair.left(eq).trimmed();
        const QString value = pair.mid(eq + 1);
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("dbname"))
            s.database = value;
        else if (key == QLatin1String("user"))
            s.user = value;
        else if (key == QLatin1String("password"))
            s.password = value;
        else if (key == QLatin1String("connect_timeout"))
            s.connectTimeoutSecs = value.toInt();
    }
    return s;
}

PgSettings PgSettings::fromIni(const QString& address, const QString& database, const QString& userName,
    const QString& password, const QString& authType)
{
    PgSettings s;
    s.database = database;
    s.host = address;
    if (address.count(QLatin1Char(':')) == 1) { // host:port (a bare IPv6 address has several)
        const qsizetype colon = address.indexOf(QLatin1Char(':'));
        s.host = address.left(colon);
        s.port = address.mid(colon + 1).toInt();
    }
    if (!userName.isEmpty()) {
        s.user = userName;
        s.password = password;
    } else if (authType.trimmed().toUpper() != QLatin1String("SSPI")) {
        s.password = password;
    }
    return s;
}
