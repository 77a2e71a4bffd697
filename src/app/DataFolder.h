#pragma once

#include <QString>
#include <QStringList>

// The per-user data folder "Tarnwick 2012" and its subfolders. The user's generic data location
// holds it ("~/.local/share/Tarnwick 2012/"); the environment variable TARNWICK_DATA_DIR names
// the data folder itself instead (tests always set it).
class DataFolder
{
public:
    // The subfolders a complete set-up has.
    static const QStringList& subfolders(); // DBFile, Restore, XMLTrans, ReportDefs, Tmp, SecPackage

    // The data folder with a trailing "/".
    static QString path(const QString& programYear);
    // The folder that holds the data folders of all program years, without a trailing "/".
    static QString parent();

    // Creates a missing folder readable by its owner only (and the parents it needs). True when
    // the folder exists afterwards. An existing folder is left as it is.
    static bool makeOwnerOnly(const QString& folder);

    // Creates the data folder and every missing subfolder, owner-only. True when all exist.
    static bool ensure(const QString& dataFolder);

    // Empties the data folder's Tmp folder of the working files and work folders a run left there
    // (a clear copy of the database when a backup was cut short, an order intake's folder with the
    // deciphered order). Only the program writes there, and only for the length of one operation.
    // Links are removed, never followed. Gives the number of entries removed.
    static int clearWorkingFiles(const QString& dataFolder);
};
