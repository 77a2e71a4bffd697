#include "processing/BatchOutputs.h"

#include "app/Clock.h"
#include "app/CommonDialogs.h"
#include "app/DbConnection.h"
#include "app/Desktop.h"
#include "app/FreeFileStem.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/StoredRow.h"
#include "fire/BatchFileName.h"
#include "fire/cFIREFormat.h"
#include "processing/BatchFiles.h"
#include "processing/BatchMembers.h"
#include "processing/BatchStore.h"
#include "xml/mXMlGen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <functional>

namespace BatchOutputs {
namespace {

const QString kNotCopy = QStringLiteral("(R.\"CorrectedReturn\" IS NULL OR R.\"CorrectedReturn\" NOT IN ('G', 'C'))");

// The FIRE files a run wrote, each with the upload type the FIRE system must be given for it.
QStringList FireFileLines(const QString& original, const QString& correction)
{
    QStringList lines;
    if (!original.isEmpty())
        lines << QStringLiteral("Upload as an Original File: ") + QDir::toNativeSeparators(original);
    if (!correction.isEmpty())
        lines << QStringLiteral("Upload as a Correction File: ") + QDir::toNativeSeparators(correction);
    return lines;
}

QString MemberList(const QStringList& ids)
{
    return ids.join(QStringLiteral(", "));
}

// One batch file run: the files it makes in the folder under their final names (empty for a file
// the run did not make), their payees, written first under the names given.
struct FileRun
{
    // The caption of the folder dialog; the file stem before its stamp ("IRST-FB1"); the suffixes.
    QString folderCaption;
    QString stemPrefix;
    QStringList suffixes;
    QString fileName; // "IRS Spec File", as messages name it
    // Writes the files at the paths given (one per suffix); the paths it made are kept, the
    // others cleared. False after its message.
    std::function<bool(const QList<BatchMember>& members, QStringList& paths, int& payees)> write;
};

// Said when the name a file was to have was taken in its folder: nothing there is replaced.
QString KeptNote(const QString& wanted, const QString& written)
{
    if (wanted == written)
        return {};
    return QStringLiteral("\n\nThe name %1 was taken in the folder, so nothing there was replaced: this one is named %2.")
        .arg(wanted, written);
}

void RemoveAll(const QStringList& paths)
{
    for (const QString& p : paths)
        if (!p.isEmpty())
            QFile::remove(p);
}

// The batch's file run, from the stale check to the names. See the namespace comment.
Outcome RunFile(DbConnection& db, const BatchKind& kind, const QString& batchId, const QList<BatchMember>& shown,
    const QString& user, const FileRun& run, const std::function<bool()>& beforeFolder, int* payeesOut,
    const std::function<QStringList(const QStringList& files)>& successLines)
{
    Prompter& prompter = Prompter::current();
    StatusReporter& status = StatusReporter::current();
    const QString notWritten = QStringLiteral("no %1 was written").arg(run.fileName);
    const auto failed = [&] {
        status.SetStatusText(QString());
        prompter.info(QString(), kind.specFailure);
        return Outcome::NotWritten;
    };
    bool stale = false;
    const std::optional<QList<BatchMember>> members = StoredAsShown(db, kind, batchId, shown, notWritten, &stale);
    if (!members)
        return stale ? Outcome::Stale : failed();
    if (!BatchMembers::RefuseCancelled(db, *members, notWritten))
        return failed();
    DbError error;
    const std::optional<QList<BatchFiles::Run>> runs = BatchFiles::Runs(db, kind, batchId, &error);
    const std::unique_ptr<cTWKBatchHeader> header = runs ? BatchStore::LoadHeader(db, kind, batchId) : nullptr;
    if (!runs || !header) {
        if (!runs)
            prompter.error(QString(), error.message());
        return failed();
    }
    // A batch marked transmitted has had its file uploaded: a second one is written only on purpose.
    if (header->TransState.trimmed().toUpper() == QStringLiteral("T")
        && !prompter.yesNo(QString(),
            QStringLiteral("%1 %2 is marked transmitted (%3 %4, Trans Date %5): its file was uploaded already. Write "
                           "its %6 again?")
                .arg(kind.batchName, batchId, kind.fileIdLabel, header->FileID(), header->TransDate, run.fileName),
            Prompter::DefaultButton::No)) {
        status.SetStatusText(QString());
        return Outcome::NotWritten;
    }
    if (beforeFolder && !beforeFolder())
        return failed();
    const QString folder = BrowseForFolder(run.folderCaption);
    if (folder.isEmpty())
        return failed();

    const QString wanted = run.stemPrefix + u'-' + Clock::current().now().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString stem = FreeFileStem(folder, wanted, run.suffixes, BatchFiles::kWriting);
    QStringList finals, temps;
    for (const QString& suffix : run.suffixes) {
        finals << QDir(folder).filePath(stem + suffix);
        temps << finals.last() + BatchFiles::kWriting;
    }
    const QStringList memberIds = BatchFiles::OrderIds(*members);
    const std::optional<qint64> seq = BatchFiles::Begin(db, kind, batchId, finals, memberIds, user, &error);
    if (!seq) {
        prompter.error(QString(), error.message());
        return failed();
    }
    const auto drop = [&] {
        DbError ignored;
        BatchFiles::Drop(db, kind, batchId, *seq, &ignored);
    };
    QStringList made = temps;
    int payees = 0;
    if (!run.write(*members, made, payees)) {
        RemoveAll(temps);
        drop();
        return failed();
    }

    // The members written are still the batch's: the files take their names and the run is
    // recorded as written, the batch's quantity with it, in one short transaction.
    QStringList named;
    for (int i = 0; i < made.size(); ++i)
        named << (made[i].isEmpty() ? QString() : finals[i]);
    QStringList changes;
    bool gone = false;
    bool ok = false;
    {
        TransactionScope tx(db, &error);
        std::optional<StoredRow> row = tx.ok()
            ? StoredRow::ReadHeld(db, kind.headerTable, QStringLiteral("\"BatchID\" = ?"), {batchId}, &error)
            : std::nullopt;
        std::optional<QList<BatchMember>> now = row && row->exists() ? BatchMembers::Load(db, kind, batchId) : std::nullopt;
        gone = row && !row->exists();
        if (now && BatchFiles::OrderIds(*now) != memberIds)
            changes << QStringLiteral("member orders: \"%1\" are now \"%2\"")
                           .arg(MemberList(memberIds), MemberList(BatchFiles::OrderIds(*now)));
        if (now && changes.isEmpty()) {
            bool moved = true;
            for (int i = 0; i < made.size() && moved; ++i) {
                if (made[i].isEmpty())
                    continue;
                moved = QFile::rename(made[i], named[i]);
                if (!moved)
                    error = DbError::own(QStringLiteral("The file %1 could not be given its name %2.")
                                             .arg(QDir::toNativeSeparators(made[i]), QDir::toNativeSeparators(named[i])));
            }
            QStringList recorded = named;
            recorded.removeAll(QString());
            ok = moved && BatchFiles::Finish(db, kind, batchId, *seq, recorded, payees, &error)
                && BatchStore::UpdateQtyProc(db, kind, batchId, payees) && tx.commit(&error);
            if (!ok) {
                // The files go back to the names that say they must not be uploaded.
                for (int i = 0; i < made.size(); ++i)
                    if (!made[i].isEmpty() && QFileInfo::exists(named[i]))
                        QFile::rename(named[i], made[i]);
            }
        }
    }
    if (!ok) {
        RemoveAll(made);
        drop();
        status.SetStatusText(QString());
        if (gone || !changes.isEmpty()) {
            prompter.warning(QString(),
                gone ? QStringLiteral("%1 while its %2 was being written: the file was removed, so %3. The list is shown "
                                      "again.")
                           .arg(BatchStore::GoneText(db, kind, batchId, *members), run.fileName, notWritten)
                     : QStringLiteral("%1 %2 was changed by another user while its %3 was being written: the file was "
                                      "removed, so %4. What changed:\n%5\nThe batch is shown as it is stored now.")
                           .arg(kind.batchName, batchId, run.fileName, notWritten, changes.join(u'\n')));
            return Outcome::Stale;
        }
        prompter.error(QString(), error.message());
        return failed();
    }
    if (payeesOut)
        *payeesOut = payees;
    status.SetStatusText(QString());
    QString text = kind.specSuccess;
    if (const QStringList lines = successLines(named); !lines.isEmpty())
        text += QStringLiteral("\n\n") + lines.join(u'\n');
    text += KeptNote(wanted + run.suffixes.first(), stem + run.suffixes.first());
    if (const std::optional<BatchFiles::Run> last = BatchFiles::LastWritten(*runs)) {
        QStringList written = named;
        written.removeAll(QString());
        BatchFiles::Run now;
        now.files = written;
        text += QStringLiteral("\n\nThe new file %1 replaces %2, written by %3 at %4: only the new file may be uploaded.")
                    .arg(BatchFiles::FileNames(now), BatchFiles::FileNames(*last), last->who, last->finished);
    }
    if (const QString unfinished = BatchFiles::UnfinishedWarning(kind, batchId, *runs); !unfinished.isEmpty())
        text += QStringLiteral("\n\n") + unfinished;
    prompter.info(QString(), text);
    return Outcome::Written;
}

} // namespace

std::optional<QList<BatchMember>> StoredAsShown(DbConnection& db, const BatchKind& kind, const QString& batchId,
    const QList<BatchMember>& shown, const QString& consequence, bool* stale)
{
    *stale = false;
    const std::unique_ptr<cTWKBatchHeader> header = BatchStore::LoadHeader(db, kind, batchId);
    if (!header)
        return std::nullopt;
    if (header->BatchID.isEmpty()) {
        *stale = true;
        Prompter::current().warning(QString(),
            QStringLiteral("%1 since it was shown, so %2. The list is shown again.")
                .arg(BatchStore::GoneText(db, kind, batchId, shown), consequence));
        return std::nullopt;
    }
    const std::optional<QList<BatchMember>> stored = BatchMembers::Load(db, kind, batchId);
    if (!stored)
        return std::nullopt;
    const QStringList then = BatchFiles::OrderIds(shown), now = BatchFiles::OrderIds(*stored);
    if (then == now)
        return stored;
    *stale = true;
    Prompter::current().warning(QString(),
        QStringLiteral("%1 %2 was changed by another user since it was shown, so %3. What changed:\nmember orders: "
                       "\"%4\" are now \"%5\"\nThe batch is shown as it is stored now.")
            .arg(kind.batchName, batchId, consequence, MemberList(then), MemberList(now)));
    return std::nullopt;
}

Outcome GenerateFireFile(DbConnection& db, const QString& batchId, const QList<BatchMember>& shown,
    const FireTransmitter& transmitter, const QString& user, int* payees)
{
    cFIREFormat fire(db, transmitter);
    FileRun run {QStringLiteral("Select SpecFile Output Directory"), QStringLiteral("IRST-") + BatchFileNamePart(batchId),
        {QStringLiteral(".irs"), QStringLiteral("-Correction.irs")}, QStringLiteral("IRS Spec File"),
        [&](const QList<BatchMember>& members, QStringList& paths, int& count) {
            if (!fire.WriteSpecFiles(OrderNumbers(members), batchId, paths[0], paths[1]))
                return false;
            paths[0] = fire.originalFile();
            paths[1] = fire.correctionFile();
            count = fire.RecipProc;
            return true;
        }};
    return RunFile(db, BatchKind::Fire(), batchId, shown, user, run, [&] { return fire.TransmitterComplete(); }, payees, [](const QStringList& files) { return FireFileLines(files.value(0), files.value(1)); });
}

Outcome GeneratePMFile(DbConnection& db, const QString& batchId, const QList<BatchMember>& shown, const QString& user)
{
    FileRun run {QStringLiteral("Select PM XML Output Directory"), QStringLiteral("TWK-PM-XML-") + BatchFileNamePart(batchId),
        {QStringLiteral(".xml")}, QStringLiteral("PM XML File"),
        [](const QList<BatchMember>& members, QStringList& paths, int& count) {
            TransmittalFile file;
            if (!GeneratePMXMLFileAt(BareOrderList(members), paths[0], false, file))
                return false;
            count = file.RecipientCount;
            return true;
        }};
    return RunFile(db, BatchKind::PrintMail(), batchId, shown, user, run, {}, nullptr,
        [](const QStringList&) { return QStringList(); });
}

QString GenerateReport(DbConnection& db, const QString& batchId, const QList<BatchMember>& shown, bool* stale)
{
    Prompter& prompter = Prompter::current();
    StatusReporter& status = StatusReporter::current();
    const auto fail = [&](const QString& message) {
        if (!message.isEmpty())
            prompter.info(QString(), message);
        status.SetStatusText(QString());
        prompter.info(QString(), QStringLiteral("Unable to Generate Report!"));
        return QString();
    };
    bool changed = false;
    const QString notWritten = QStringLiteral("no report was written");
    const std::optional<QList<BatchMember>> members = StoredAsShown(db, BatchKind::PrintMail(), batchId, shown, notWritten, &changed);
    if (stale)
        *stale = changed;
    // A cancelled order is not printed and mailed, so the report would count it wrongly.
    if (!members || !BatchMembers::RefuseCancelled(db, *members, notWritten))
        return fail(QString());
    bool idsOk = false;
    const QList<qint64> ids = OrderNumbers(*members, &idsOk);
    if (ids.isEmpty() || !idsOk)
        return fail(QString());
    const QString folder = BrowseForFolder(QStringLiteral("Select Report Output Directory"));
    if (folder.isEmpty())
        return fail(QString());

    QVariantList binds;
    for (qint64 id : ids)
        binds << QString::number(id); // TWKOrderID is stored as text
    const QString inList = QStringLiteral("?, ").repeated(ids.size()).chopped(2);
    // One line per order company and form batch that holds recipients other than correction copies.
    const SqlStatement lines {
        QStringLiteral("SELECT C.\"TWKOrderID\", C.\"CompanyID\", B.\"BatchID\", B.\"FormID\", COUNT(*) "
                       "FROM \"Company\" C JOIN \"Batch\" B ON B.\"CompanyID\" = C.\"CompanyID\" "
                       "JOIN \"Recipient\" R ON R.\"CompanyID\" = B.\"CompanyID\" AND R.\"BatchID\" = B.\"BatchID\" "
                       "AND R.\"FormID\" = B.\"FormID\" WHERE C.\"RecordType\" = 'ORDERP' AND C.\"TWKOrderID\" IN (")
            + inList + QStringLiteral(") AND ") + kNotCopy
            + QStringLiteral(" GROUP BY C.\"TWKOrderID\", C.\"CompanyID\", B.\"BatchID\", B.\"FormID\" "
                             "ORDER BY C.\"TWKOrderID\", C.\"CompanyID\", B.\"FormID\", B.\"BatchID\""),
        binds};
    DbError error;
    std::optional<QSqlQuery> q = db.select(lines, &error);
    if (!q)
        return fail(error.message());
    QByteArray text = "OrderID,CompanyID,BatchID,FormID,Count\r\n";
    int count = 0;
    while (q->next()) {
        QStringList fields;
        for (int i = 0; i < 5; ++i)
            fields << q->value(i).toString();
        text += fields.join(u',').toLatin1() + "\r\n";
        ++count;
    }
    if (count == 0)
        return fail(QStringLiteral("No Records to Export!"));

    // A report already in the folder under the name is kept: this one takes the next free name.
    const QString suffix = QStringLiteral(".csv");
    const QString wanted = QStringLiteral("TWK-PM-Report-") + BatchFileNamePart(batchId) + u'-'
        + Clock::current().now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString stem, path;
    QFile out;
    // A file made under the name between the look and the open is not replaced either: look again.
    for (int tries = 0; tries < 100 && !out.isOpen(); ++tries) {
        stem = FreeFileStem(folder, wanted, {suffix});
        path = QDir(folder).filePath(stem + suffix);
        out.setFileName(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo::exists(path))
            break;
    }
    if (!out.isOpen() || out.write(text) != text.size() || !out.flush()) {
        const QString why = out.errorString();
        if (out.isOpen())
            out.remove();
        return fail(QStringLiteral("The report %1 could not be written: %2").arg(QDir::toNativeSeparators(path), why));
    }
    out.close();
    Desktop::current().openFile(path);
    status.SetStatusText(QString());
    prompter.info(QString(),
        QStringLiteral("Report Generation Complete\n\nThe report: ") + QDir::toNativeSeparators(path)
            + KeptNote(wanted + suffix, stem + suffix));
    return path;
}

} // namespace BatchOutputs
