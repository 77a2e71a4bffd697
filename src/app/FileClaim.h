#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

// The claim of a file's name in a folder other users may write (an output folder shared on the
// machine): a folder of the owner's own (mode 0700) under the claim's name, made only where no
// entry has that name, in which the file is written and from which it is moved to its name at the
// end. Nothing another user can put in the shared folder is opened, followed or replaced: the
// shared folder and the claim's folder are held open from the moment the claim is made, the file
// is reached through the claim's folder as held (whatever stands under its name by then), and the
// move gives the file its name only where no entry (a link included) has it.
class FileClaim
{
public:
    enum class Made
    {
        Claimed,
        Taken, // an entry has the claim's name already
        Failed, // `why` says why
    };
    // Claims `claimName` in `folder` for the file `fileName`; nullptr unless Claimed.
    static std::unique_ptr<FileClaim> Make(
        const QString& folder, const QString& claimName, const QString& fileName, Made& made, QString& why);
    ~FileClaim();
    FileClaim(const FileClaim&) = delete;
    FileClaim& operator=(const FileClaim&) = delete;

    // "<folder>/<claim name>", as made.
    QString path() const;
    // Where a writer makes the file: the claim's folder as held, whatever now has its name.
    QString writePath() const;
    // The same file as messages name it: "<folder>/<claim name>/<file name>".
    QString shownPath() const;
    // True when an entry of any kind (a link that leads nowhere too) has the file's name in the folder.
    bool nameTaken() const;

    // Moves the file to its name in the folder, only where no entry has that name. False with the
    // system's reason in `why`.
    bool Place(QString& why);
    // Moves a placed file back into the claim (a close that failed after naming it).
    bool Unplace();
    // Removes the file from the claim, and the claim's folder while the claim's name still stands
    // for it (a folder put in its place by someone else is left alone).
    void Remove();

    // Moves `from` to `to` only where no entry has the name `to`: never replaces a file, nor
    // follows or replaces a link. False with errno set.
    static bool MoveNoReplace(const QString& from, const QString& to);
    // A path as messages name it: one under a claim's writePath() as under its shownPath(), any
    // other as it is. For the messages of writers, whichever thread they run on.
    static QString Shown(const QString& path);

private:
    FileClaim(int folderFd, int claimFd, QString folder, QString claimName, QString fileName);
    bool stillNamed() const;

    int folderFd_;
    int claimFd_;
    QString folder_;
    QString claimName_;
    QString fileName_;
    // The file as placed (Place), which alone Unplace moves back.
    quint64 placedDev_ = 0;
    quint64 placedIno_ = 0;
};
