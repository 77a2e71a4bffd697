/*
 * Packs files into a zip archive through libzip, or deletes entries from one. cZip holds the
 * settings and the outcome, and a Job made for one Zip or Delete call does the work. Zipping first
 * turns the file specs into a list of candidates, then opens the archive, queues the entries and
 * lets zip_close write them. A step that cannot go on throws a Failure, which Zip and Delete turn
 * into the error text. The owner answers through reference arguments of the signals, so the
 * handlers must run before emit returns, as in a direct connection.
 */
#include "app/cZip.h"

#include "app/OwnerOnly.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <zip.h>

namespace {

struct Failure
{
    cZip::Result result;
    QString message;
};

// One file or folder the job puts into the archive.
struct Candidate
{
    // Absolute, so that take can tell one file matched twice from two files with the same entry
    // name.
    QString path;
    QString entryName; // "/" separated; folders end with "/"
    bool isDir = false;
};

// A wildcard pattern ("*", "?", "[...]") as an anchored expression. Within a folder "*" stops at
// "/"; over entry names it crosses folders, as the entries of an archive have no folders of
// their own to match in.
QRegularExpression wildcard(const QString& pattern, bool crossFolders)
{
    // With crossFolders false "*.txt" becomes [^/]*\.txt and matches a.txt; with it true it
    // becomes .*\.txt and matches docs/a.txt as well.
    QString rx;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('*')) {
            rx += crossFolders ? QStringLiteral(".*") : QStringLiteral("[^/]*");
        } else if (c == QLatin1Char('?')) {
            rx += crossFolders ? QStringLiteral(".") : QStringLiteral("[^/]");
        } else if (c == QLatin1Char('[') && pattern.indexOf(QLatin1Char(']'), i + 1) > i + 1) {
            // A set needs a closing bracket with at least one character before it; otherwise, as
            // in "[]" or "[ab", the "[" stands for itself.
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            QString set = pattern.mid(i + 1, close - i - 1);
            // "[!0-9]" becomes "[^0-9]", the form in which an expression negates a set.
            if (set.startsWith(QLatin1Char('!')))
                set[0] = QLatin1Char('^');
            // A doubled backslash stands for itself in the set instead of escaping what follows.
            rx += QLatin1Char('[') + set.replace(QLatin1Char('\\'), QStringLiteral("\\\\")) + QLatin1Char(']');
            i = close;
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx));
}

bool isWildcard(const QString& spec)
{
    return spec.contains(QLatin1Char('*')) || spec.contains(QLatin1Char('?')) || spec.contains(QLatin1Char('['));
}

QByteArray convertLineEnds(QByteArray data, bool crlfToLf, bool lfToCrlf)
{
    if (crlfToLf)
        data.replace("\r\n", "\n");
    if (lfToCrlf) {
        // Pairs are reduced first, or a "\r\n" already there would grow to "\r\r\n": "a\r\nb\n"
        // becomes "a\nb\n" and then "a\r\nb\r\n". With both switches on, the data therefore ends
        // up with CRLF.
        data.replace("\r\n", "\n");
        data.replace("\n", "\r\n");
    }
    return data;
}

QString libzipError(zip_t* za)
{
    return QString::fromLocal8Bit(zip_strerror(za));
}

} // namespace

// The running job: gathers the files, asks the owner's questions, writes the archive.
class cZip::Job
{
public:
    explicit Job(cZip& zip)
        : z_(zip)
    { }

    void zip()
    {
        const QDir base = baseFolder();
        // Set before gathering, because takeFile compares each file with it.
        archive_ = QFileInfo(base.absoluteFilePath(z_.zipFile_)).absoluteFilePath();
        for (const QString& spec : z_.specs_)
            gather(base, spec);
        if (candidates_.isEmpty())
            throw Failure {NothingMatched, QStringLiteral("No file matched the file specs.")};

        // Updating and freshening compare files with entries already there, so they open the
        // archive without ZIP_TRUNCATE even when AllowAppend is off.
        const bool keepEntries = z_.allowAppend_ || z_.updateOnlyIfNewer_ || z_.freshen_;
        write(keepEntries ? ZIP_CREATE : ZIP_CREATE | ZIP_TRUNCATE, [&](zip_t* za) {
            // Asked only once the files are known and the archive is open, so that a job which
            // fails earlier asks nothing.
            const QByteArray password = z_.encrypt_ ? askPassword() : QByteArray();
            int written = 0;
            for (const Candidate& c : candidates_)
                written += add(za, c, password) ? 1 : 0;
            if (z_.addComment_)
                setComment(za);
            if (z_.messageLevel_ == 0)
                emit z_.Progress(1, QStringLiteral("total: %1 entries written").arg(written));
        });
    }

    void remove()
    {
        archive_ = QFileInfo(baseFolder().absoluteFilePath(z_.zipFile_)).absoluteFilePath();
        // Flags of 0 leave out ZIP_CREATE, so a missing archive fails in open instead of being
        // created.
        write(0, [&](zip_t* za) {
            QList<QRegularExpression> patterns;
            for (const QString& spec : z_.specs_)
                patterns << wildcard(spec, true);
            int removed = 0;
            // zip_delete only marks an entry until zip_close, so the indexes and the count stay
            // valid while the loop deletes.
            const zip_int64_t count = zip_get_num_entries(za, 0);
            for (zip_int64_t i = 0; i < count; ++i) {
                const QString name = QString::fromUtf8(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
                for (const QRegularExpression& p : patterns)
                    if (p.match(name).hasMatch()) {
                        zip_delete(za, static_cast<zip_uint64_t>(i));
                        say(QStringLiteral("deleting: ") + name);
                        ++removed;
                        // One match is enough; going on would count the entry once for each
                        // pattern it matches.
                        break;
                    }
            }
            if (removed == 0)
                throw Failure {NothingMatched, QStringLiteral("No entry matched the file specs.")};
        });
    }

private:
    QDir baseFolder() const
    {
        const QString path = z_.basePath_.trimmed();
        const QDir base(path.isEmpty() ? QDir::currentPath() : path);
        if (!base.exists())
            throw Failure {SourceUnreadable, QStringLiteral("The folder %1 does not exist.").arg(path)};
        return base;
    }

    // Opens the archive, lets `change` work on it and writes it; nothing is written when a step
    // fails.
    void write(int flags, const std::function<void(zip_t*)>& change)
    {
        // Opened before the try block: when open throws, there is no handle to discard.
        zip_t* za = open(flags);
        try {
            change(za);
            // libzip reads, compresses and writes the queued files only here. When zip_close fails
            // the handle stays valid, so its error text can still be read and the catch block
            // discards it.
            if (zip_close(za) < 0)
                throw Failure {ArchiveUnwritable,
                    QStringLiteral("Cannot write the archive %1: %2").arg(archive_, libzipError(za))};
            // libzip gives a new archive the umask's permissions; the entries are customer files.
            OwnerOnly::Restrict(archive_);
        } catch (...) {
            zip_discard(za);
            throw;
        }
    }

    zip_t* open(int flags)
    {
        int error = 0;
        zip_t* za = zip_open(QFile::encodeName(archive_).constData(), flags, &error);
        if (!za) {
            zip_error_t e;
            zip_error_init_with_code(&e, error);
            // Copied before zip_error_fini, which releases the text held by the error.
            const QString why = QString::fromLocal8Bit(zip_error_strerror(&e));
            zip_error_fini(&e);
            throw Failure {QFile::exists(archive_) ? ArchiveUnreadable : ArchiveUnwritable,
                QStringLiteral("Cannot open the archive %1: %2").arg(archive_, why)};
        }
        return za;
    }

    void gather(const QDir& base, const QString& spec)
    {
        if (!isWildcard(spec)) {
            const QFileInfo info(base.absoluteFilePath(spec));
            // A plain path must exist, while a wildcard that matches nothing is passed over; zip()
            // fails only when all specs together yield nothing.
            if (!info.exists())
                throw Failure {SourceUnreadable, QStringLiteral("%1 names no file.").arg(spec)};
            if (info.isDir()) {
                takeFolder(base, info);
                if (z_.recurse_)
                    matchIn(base, QDir(info.absoluteFilePath()), QStringLiteral("*"));
            } else {
                takeFile(base, info);
            }
            return;
        }
        const qsizetype slash = spec.lastIndexOf(QLatin1Char('/'));
        const QDir folder(base.absoluteFilePath(slash < 0 ? QStringLiteral(".") : spec.left(slash)));
        if (folder.exists())
            matchIn(base, folder, spec.mid(slash + 1));
    }

    void matchIn(const QDir& base, const QDir& folder, const QString& pattern)
    {
        const QRegularExpression rx = wildcard(pattern, false);
        QDir::Filters filters = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot;
        // Hidden folders are listed only with this switch, so without it the recursion does not
        // enter them either.
        if (z_.includeHidden_)
            filters |= QDir::Hidden | QDir::System;
        for (const QFileInfo& info : folder.entryInfoList(filters, QDir::Name)) {
            const bool matches = rx.match(info.fileName()).hasMatch();
            if (info.isDir()) {
                if (matches)
                    takeFolder(base, info);
                // Folders are entered whether or not their own name matches, so "*.txt" also
                // reaches docs/a.txt. Links to folders are not entered, as one pointing back up
                // would lead in circles.
                if (z_.recurse_ && !info.isSymLink())
                    matchIn(base, QDir(info.absoluteFilePath()), pattern);
            } else if (matches) {
                takeFile(base, info);
            }
        }
    }

    QString storedName(const QDir& base, const QFileInfo& info) const
    {
        if (!z_.storeFolderNames_)
            return info.fileName();
        // With the base folder /data/in, /data/in/a/x.txt is stored as a/x.txt, and
        // /data/out/x.txt, whose relative path is ../out/x.txt, as data/out/x.txt.
        QString name = base.relativeFilePath(info.absoluteFilePath());
        if (name.startsWith(QStringLiteral("../")) || QDir::isAbsolutePath(name))
            name = info.absoluteFilePath().mid(1); // outside the base folder: the full path, unrooted
        return name;
    }

    void takeFolder(const QDir& base, const QFileInfo& info)
    {
        if (z_.storeDirectories_ && z_.storeFolderNames_)
            take(Candidate {info.absoluteFilePath(), storedName(base, info) + QLatin1Char('/'), true});
    }

    void takeFile(const QDir& base, const QFileInfo& info)
    {
        if (info.absoluteFilePath() == archive_)
            return; // never the archive into itself
        take(Candidate {info.absoluteFilePath(), storedName(base, info), false});
    }

    void take(const Candidate& c)
    {
        // Entry names must be unique, as a later file would replace an earlier one in add. Without
        // StoreFolderNames, a/x.txt and b/x.txt both become x.txt and end the job.
        for (const Candidate& earlier : candidates_)
            if (earlier.entryName == c.entryName) {
                if (earlier.path == c.path)
                    return; // matched by two specs
                throw Failure {DuplicateName,
                    QStringLiteral("%1 and %2 would both be stored as %3.").arg(earlier.path, c.path, c.entryName)};
            }
        candidates_.append(c);
    }

    // Whether an entry already in the archive stands for the file as it is.
    bool keepEntry(zip_t* za, zip_int64_t index, const QFileInfo& file) const
    {
        // No entry has this name yet; true makes add skip the file.
        if (index < 0)
            return z_.freshen_; // freshening adds nothing new
        if (!z_.updateOnlyIfNewer_ && !z_.freshen_)
            return false;
        zip_stat_t st;
        // An entry without a known time cannot be compared, so the file replaces it.
        if (zip_stat_index(za, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_MTIME))
            return false;
        // Equal times keep the entry: against an entry time of 1000, a file time of 1000 is
        // skipped and 1001 replaces it.
        return file.lastModified().toSecsSinceEpoch() <= static_cast<qint64>(st.mtime);
    }

    bool add(zip_t* za, const Candidate& c, const QByteArray& password)
    {
        bool cancel = false;
        // Asked before each candidate, folders included; the throw makes write discard everything
        // queued so far.
        emit z_.Cancel(c.entryName, cancel);
        if (cancel)
            throw Failure {Cancelled, QStringLiteral("The job was stopped.")};
        const QByteArray name = c.entryName.toUtf8();
        const zip_int64_t existing = zip_name_locate(za, name.constData(), ZIP_FL_ENC_UTF_8);
        if (c.isDir) {
            if (existing >= 0)
                return false;
            if (zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8) < 0)
                throw Failure {ArchiveUnwritable, libzipError(za)};
            say(QStringLiteral("  adding: ") + c.entryName);
            return true;
        }
        const QFileInfo info(c.path);
        if (keepEntry(za, existing, info))
            return false;
        zip_source_t* source = sourceOf(za, c.path);
        // On success the archive owns the source and frees it; on failure it is still the caller's
        // to free.
        const zip_int64_t index = zip_file_add(za, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            throw Failure {ArchiveUnwritable, libzipError(za)};
        }
        const auto idx = static_cast<zip_uint64_t>(index);
        // A later update or freshen compares against this time in keepEntry.
        zip_file_set_mtime(za, idx, static_cast<time_t>(info.lastModified().toSecsSinceEpoch()), 0);
        // An empty password means that Encrypt is off, as askPassword throws rather than return
        // one.
        if (!password.isEmpty() && zip_file_set_encryption(za, idx, ZIP_EM_AES_256, password.constData()) < 0)
            throw Failure {ArchiveUnwritable, libzipError(za)};
        say((existing >= 0 ? QStringLiteral("updating: ") : QStringLiteral("  adding: ")) + c.entryName);
        return true;
    }

    zip_source_t* sourceOf(zip_t* za, const QString& path)
    {
        QFile file(path);
        // Opened here even when libzip will read the file itself, as that happens only in
        // zip_close; this way an unreadable file is reported by name.
        if (!file.open(QIODevice::ReadOnly))
            throw Failure {SourceUnreadable, QStringLiteral("Cannot read %1.").arg(path)};
        zip_source_t* source = nullptr;
        if (z_.crlfToLf_ || z_.lfToCrlf_) {
            QByteArray data = file.readAll();
            if (!data.contains('\0'))
                data = convertLineEnds(data, z_.crlfToLf_, z_.lfToCrlf_);
            // libzip reads this buffer in zip_close and releases it with free, so it must be a
            // malloc block that outlives data. At least one byte is requested, since malloc(0) may
            // return null and an empty file would then count as unreadable.
            void* copy = std::malloc(static_cast<size_t>(std::max<qsizetype>(data.size(), 1)));
            if (copy)
                std::memcpy(copy, data.constData(), static_cast<size_t>(data.size()));
            source = copy ? zip_source_buffer(za, copy, static_cast<zip_uint64_t>(data.size()), 1) : nullptr;
            // The buffer passes to libzip only with a source that was made.
            if (!source)
                std::free(copy);
        } else {
            source = zip_source_file(za, QFile::encodeName(path).constData(), 0, 0);
        }
        if (!source)
            throw Failure {SourceUnreadable, QStringLiteral("Cannot read %1.").arg(path)};
        return source;
    }

    // Asked twice, as the second answer confirms the first. A refused question ends the job and
    // stops every later question.
    QByteArray askPassword()
    {
        QByteArray first;
        for (bool confirm : {false, true}) {
            QString answer;
            bool cancel = false;
            if (!stop_)
                emit z_.PasswordRequest(answer, kMaxPasswordLength, confirm, cancel);
            answer = answer.trimmed();
            if (stop_ || cancel || answer.isEmpty()) {
                stop_ = true;
                throw Failure {PasswordRefused, QStringLiteral("No password was given.")};
            }
            // Cut before comparing, so the answers are judged by the bytes the entries are
            // encrypted with.
            const QByteArray bytes = answer.toUtf8().left(kMaxPasswordLength);
            if (confirm && bytes != first)
                throw Failure {PasswordRefused, QStringLiteral("The two passwords differ.")};
            first = bytes;
        }
        return first;
    }

    void setComment(zip_t* za)
    {
        if (stop_)
            return;
        QString comment;
        bool cancel = false;
        emit z_.CommentRequest(comment, cancel);
        comment = comment.trimmed();
        // Unlike a refused password, a refused comment does not fail the job; the archive is
        // written without a new one.
        if (cancel || comment.isEmpty()) {
            stop_ = true;
            return;
        }
        // The limit counts UTF-8 bytes, but the text is shortened: 200 times "é" is 400 bytes and
        // shrinks to 127 of them, 254 bytes.
        while (comment.toUtf8().size() > kMaxCommentLength)
            comment.chop(1);
        const QByteArray bytes = comment.toUtf8();
        zip_set_archive_comment(za, bytes.constData(), static_cast<zip_uint16_t>(bytes.size()));
    }

    void say(const QString& message)
    {
        // Entry messages go out at levels 0 and 2, the total in zip() at 0 alone.
        if (z_.messageLevel_ != 1)
            emit z_.Progress(1, message);
    }

    cZip& z_;
    QString archive_;
    QList<Candidate> candidates_;
    bool stop_ = false;
};

cZip::cZip(QObject* parent)
    : QObject(parent)
{ }

void cZip::setMessageLevel(int eLevel)
{
    if (eLevel >= 0 && eLevel <= 2)
        messageLevel_ = eLevel;
}

QString cZip::FileSpec(int nIndex) const
{
    if (nIndex < 1 || nIndex > specs_.size())
        throw std::out_of_range("cZip::FileSpec: index out of range");
    return specs_[nIndex - 1];
}

void cZip::Zip()
{
    // Reset first, as a job that succeeds sets neither.
    result_ = Ok;
    lastError_.clear();
    try {
        Job(*this).zip();
    } catch (const Failure& f) {
        result_ = f.result;
        lastError_ = f.message;
    }
}

bool cZip::Delete()
{
    // Only a failure writes lastError_, so it tells about this call only after false.
    try {
        Job(*this).remove();
        return true;
    } catch (const Failure& f) {
        lastError_ = f.message;
        return false;
    }
}
