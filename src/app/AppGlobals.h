#pragma once

#include <QString>
#include <memory>

class DbConnection;

// The run's shared state. Every part of the program reads these; only the owners named here
// write them. Start-up (StartApplication) sets them up, ReleaseDataObjects clears the database
// ones at shutdown.

// The data folder, with its trailing "/" ("~/.local/share/Tarnwick 2012/"). Start-up.
inline QString sDataFolder;
// The folder that holds the data folders of every program year, without a trailing "/". Start-up.
inline QString sLocalAppData;
// The program (tax) year. Start-up.
inline QString sProgramYear = QStringLiteral("2012");
// Transmittal and order files: sDataFolder + "XMLTrans/". Start-up.
inline QString sXMLTransFolder;
// twk.ini was in the data folder at start-up. Start-up.
inline bool bIniFound = false;
// 1 when the database is the PostgreSQL server, 0 for the SQLite file. DBConnect.
inline int iDBType = 0;
// The SQLite file in use; keeps its earlier value on the server engine. DBConnect.
inline QString sDBLoc;
// The one shared connection. DBConnect; released by ReleaseDataObjects. Whoever replaces it hands
// the new one to cTWK (cTWK::SetConnection), which keeps its own hold under the same name.
inline std::shared_ptr<DbConnection> adbDB1;
// The service addresses. Start-up.
inline QString sProcessingURL;
inline QString sVersionURL;
inline QString sDownloadURL;
// Editor state of the record screens: 0 new, 1 edit, 2 browse, 3 correction. The record screens.
inline int iEditMode = 0;
enum EditModeValue
{
    EditModeNew = 0,
    EditModeEdit = 1,
    EditModeBrowse = 2,
    EditModeCorrection = 3
};
// The id of the active screen. Each screen's activation.
inline int iActiveScreen = 0;
// Whether recipient fields are enciphered, and the accepted password. The encryption-password
// window and the encryption switch. The password is never logged or shown.
inline bool bEncryptOn = false;
inline QString sEncryptPassword;
// The password typed at login. The login window.
inline QString sLoginPassword;
