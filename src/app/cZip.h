#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// One zip archive job: the archive's path, a base folder, a list of file specs (paths or wildcard
// patterns such as "*", relative to the base folder) and a set of switches. Zip writes the
// archive through libzip; Success tells whether it was written. The archive is written beside its
// final name and takes that name only when complete, so a failed job leaves no half-written
// archive and an existing one as it was. LastError says why a job failed.
//
// How the switches act on the archive:
// - StoreFolderNames: entry names keep their folders relative to the base folder; otherwise only
//   the file names are kept.
// - RecurseSubDirs: patterns match in every folder below as well, and a folder named by a spec
//   is taken with everything in it.
// - StoreDirectories: folders get entries of their own ("name/").
// - IncludeSystemAndHiddenFiles: hidden files and folders (names beginning with ".") are taken.
// - AllowAppend: the entries of an existing archive are kept, and the job adds to them or
//   replaces them by name; otherwise an existing archive is replaced as a whole.
// - UpdateOnlyIfNewer: adds new files and replaces an entry only when the file is newer;
//   FreshenFiles: replaces entries that are older than their files and adds nothing. Both work on
//   the entries of an existing archive.
// - ConvertCRLFToLF / ConvertLFToCRLF: line ends of text files (files without a 0 byte).
// - Encrypt: entries are protected with AES-256 under a password asked through PasswordRequest
//   (asked twice, the second time with bConfirm, and both answers must agree); AddComment asks
//   for the archive comment through CommentRequest.
// - MessageLevel: 0 verbose, 1 quiet, 2 normal, for the Progress messages.
// - StoreVolumeLabel has no meaning on this system and changes nothing.
class cZip : public QObject
{
    Q_OBJECT

public:
    // The result of the last job: 0 is success.
    enum Result
    {
        Ok = 0,
        NothingMatched = 1, // no file spec matched a file
        SourceUnreadable = 2, // a file spec names nothing, or a file cannot be read
        ArchiveUnwritable = 3, // the archive cannot be written
        ArchiveUnreadable = 4, // the existing archive cannot be read
        Cancelled = 5, // the owner stopped the job through Cancel
        PasswordRefused = 6, // no password, or the two answers differed
        DuplicateName = 7, // two files would get the same entry name
    };

    // The longest password the entries take; a longer answer is cut to this many bytes.
    static constexpr int kMaxPasswordLength = 256;
    static constexpr int kMaxCommentLength = 255;

    explicit cZip(QObject* parent = nullptr);

    QString ZipFile() const { return zipFile_; }
    void setZipFile(const QString& sFileName) { zipFile_ = sFileName; }
    QString BasePath() const { return basePath_; }
    void setBasePath(const QString& sBasePath) { basePath_ = sBasePath; }
    bool Encrypt() const { return encrypt_; }
    void setEncrypt(bool bState) { encrypt_ = bState; }
    bool AddComment() const { return addComment_; }
    void setAddComment(bool bState) { addComment_ = bState; }
    bool IncludeSystemAndHiddenFiles() const { return includeHidden_; }
    void setIncludeSystemAndHiddenFiles(bool bState) { includeHidden_ = bState; }
    bool StoreVolumeLabel() const { return storeVolumeLabel_; }
    void setStoreVolumeLabel(bool bState) { storeVolumeLabel_ = bState; }
    bool StoreDirectories() const { return storeDirectories_; }
    void setStoreDirectories(bool bState) { storeDirectories_ = bState; }
    bool StoreFolderNames() const { return storeFolderNames_; }
    void setStoreFolderNames(bool bState) { storeFolderNames_ = bState; }
    bool RecurseSubDirs() const { return recurse_; }
    void setRecurseSubDirs(bool bState) { recurse_ = bState; }
    bool UpdateOnlyIfNewer() const { return updateOnlyIfNewer_; }
    void setUpdateOnlyIfNewer(bool bState) { updateOnlyIfNewer_ = bState; }
    bool FreshenFiles() const { return freshen_; }
    void setFreshenFiles(bool bState) { freshen_ = bState; }
    int MessageLevel() const { return messageLevel_; }
    // 0, 1 or 2; any other value changes nothing.
    void setMessageLevel(int eLevel);
    bool ConvertCRLFToLF() const { return crlfToLf_; }
    void setConvertCRLFToLF(bool bState) { crlfToLf_ = bState; }
    bool ConvertLFToCRLF() const { return lfToCrlf_; }
    void setConvertLFToCRLF(bool bState) { lfToCrlf_ = bState; }

    void ClearFileSpecs() { specs_.clear(); }
    void AddFileSpec(const QString& sSpec) { specs_.append(sSpec); }
    int FileSpecCount() const { return static_cast<int>(specs_.size()); }
    // The spec at nIndex, counted from 1; throws std::out_of_range outside 1 to FileSpecCount.
    QString FileSpec(int nIndex) const;

    bool AllowAppend() const { return allowAppend_; }
    void setAllowAppend(bool bState) { allowAppend_ = bState; }

    // Runs the job; Success and LastError tell how it went.
    void Zip();
    bool Success() const { return result_ == Ok; }
    Result LastResult() const { return result_; }
    QString LastError() const { return lastError_; }
    // Removes the entries whose names match the file specs. Leaves Success as the last Zip set it
    // and tells its own outcome instead.
    bool Delete();

signals:
    // Before each file: the handler may set bCancel to stop the job, which then writes nothing.
    void Cancel(const QString& sMsg, bool& bCancel);
    void PasswordRequest(QString& sPassword, int lMaxPasswordLength, bool bConfirm, bool& bCancel);
    void CommentRequest(QString& sComment, bool& bCancel);
    void Progress(int lCount, const QString& sMsg);

private:
    class Job;

    QString zipFile_;
    QString basePath_;
    bool encrypt_ = false;
    bool addComment_ = false;
    bool includeHidden_ = false;
    bool storeVolumeLabel_ = false;
    bool storeDirectories_ = false;
    bool storeFolderNames_ = false;
    bool recurse_ = false;
    bool updateOnlyIfNewer_ = false;
    bool freshen_ = false;
    int messageLevel_ = 2;
    bool crlfToLf_ = false;
    bool lfToCrlf_ = false;
    bool allowAppend_ = false;
    QStringList specs_;
    Result result_ = Ok;
    QString lastError_;
};
