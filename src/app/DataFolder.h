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

    // Takes this run's claim on the data folder: a folder of its own inside Tmp/ ("Run-" and a
    // random name), held by a lock file in it (QLockFile) for as long as the program runs, so
    // that another instance started on the same data folder leaves its working files alone.
    // False when the folder or its lock cannot be made; working files then go straight into Tmp/.
    // At a normal end the run's folder goes with it.
    static bool claimRun(const QString& dataFolder);
    // Where this run's working files go, with a trailing "/", made when missing (owner-only):
    // its claimed folder, or the data folder's Tmp folder when it has claimed none (tests, tools).
    static QString workFolder();

    // Empties the data folder's Tmp folder of the working files and work folders a run left there
    // (a clear copy of the database when a backup was cut short, an order intake's folder with the
    // deciphered order), and the XMLTrans folder of the payloads of order files whose writing was
    // cut short. The folder of a run that still holds its lock, this one's or another instance's,
    // is left alone. Links are removed, never followed. Gives the number of entries removed.
    static int clearWorkingFiles(const QString& dataFolder);
};
