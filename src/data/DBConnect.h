#pragma once

#include <QString>

// Opening, reopening and compacting the program's one shared database (adbDB1).
//
// The SQLite file is the data folder's "DBFile/TWK2012.sqlite", or the path stored as DBLocation
// in the user's settings. twk.ini [Database] Type "SQLSERVER" selects the PostgreSQL server
// instead: Address (host, or host:port), Database, UserName, Password, AutheType ("SSPI": log in
// as the desktop user, no password sent). Failures are told through the prompter; the result
// says whether adbDB1 is open.

// Opens the database into adbDB1 and sets iDBType (and sDBLoc for the SQLite file). A missing
// SQLite file brings the restore question; a server database without tables gets the schema.
bool DBConnect();

// The value of one key of twk.ini, empty when the key is missing or there was no twk.ini at
// start-up.
QString GetIniValue(const QString& sSection, const QString& sKey);

// Closes adbDB1, ignoring every error.
void CloseDB();

// Rewrites the SQLite file compacted (VACUUM INTO a copy, checked, then swapped in), keeping the
// earlier file as "<base>PreCompact.sqlite". On an error the original file is reopened and the
// result is false. The server database is not compacted here.
bool CompactAndRepairDB();

// The path of the SQLite file when no DBLocation is stored.
QString DefaultDatabasePath();
// The empty database copied by the restore when present.
QString RestoreTemplatePath();

// The stored DBLocation (the shared database file chosen by the multi-user set-up), as written.
QString StoredDBLocation();
bool StoreDBLocation(const QString& path);
