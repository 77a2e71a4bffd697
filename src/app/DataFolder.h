#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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

    // One run's claim on a data folder: a folder of its own inside Tmp/ ("Run-" and a random name),
    // held by a lock file beside it ("Run-x.lock", a QLockFile) for as long as the claim lives, so
    // that another instance started on the same data folder leaves its working files alone. The
    // lock is taken before the folder is made. The folder goes with the claim.
    class RunClaim
    {
    public:
        // Nullptr, with *error saying why, when the folder or its lock cannot be made.
        static std::unique_ptr<RunClaim> Take(const QString& dataFolder, QString* error = nullptr);
        ~RunClaim();
        RunClaim(const RunClaim&) = delete;
        RunClaim& operator=(const RunClaim&) = delete;

        QString dataFolder() const { return dataFolder_; }
        // With a trailing "/".
        QString folder() const { return folder_; }

        // Called between taking the lock and making the folder (tests: another start at that
        // moment); an empty function removes it.
        static void SetClaimHook(std::function<void()> hook);

    private:
        RunClaim(QString dataFolder, QString folder, std::unique_ptr<QLockFile> lock)
            : dataFolder_(std::move(dataFolder))
            , folder_(std::move(folder))
            , lock_(std::move(lock))
        { }
        QString dataFolder_;
        QString folder_;
        std::unique_ptr<QLockFile> lock_;
    };

    // Takes this run's claim on the data folder (RunClaim), held until the program ends or claims
    // again. False, with *error saying why, when none can be taken: the program has then no place
    // for its working files and must not run.
    static bool claimRun(const QString& dataFolder, QString* error = nullptr);
    // Gives up this run's claim (its folder and lock file go) when its data folder is `folder` or
    // lies inside it, for whoever removes that folder while the process goes on (a test's temporary
    // one): a claim outliving its data folder would find its lock file gone when it ends.
    static void releaseRun(const QString& folder);
    // Where this run's working files go, with a trailing "/", made when missing (owner-only): its
    // claimed folder in the data folder's Tmp folder, claimed now when this process holds none for
    // the data folder (tests, tools). Empty when no folder can be claimed: working files never go
    // straight into Tmp/, where another start would remove them.
    static QString workFolder();
    // What an operation says when workFolder() has none for it.
    static QString NoWorkFolder();

    // Empties the data folder's Tmp folder of the working files and work folders a run left there
    // (a clear copy of the database when a backup was cut short, an order intake's folder with the
    // deciphered order), and the XMLTrans folder of the payloads of order files whose writing was
    // cut short. The folder of a run that still holds its lock, this one's or another instance's,
    // is left alone. Links are removed, never followed; what stands at a lock file's path and is no
    // lock file is no run's lock, and is never opened. Gives the number of entries removed.
    static int clearWorkingFiles(const QString& dataFolder);
};
