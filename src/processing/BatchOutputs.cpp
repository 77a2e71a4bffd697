#include "processing/BatchOutputs.h"

#include "app/Clock.h"
#include "app/DataFolder.h"
#include "app/CommonDialogs.h"
#include "app/DbConnection.h"
#include "app/DbHold.h"
#include "app/Desktop.h"
#include "app/FreeFileStem.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/OwnerOnly.h"
#include "app/TransactionScope.h"
#include "data/FieldCipher.h"
#include "data/StoredRow.h"
#include "data/cTWK.h"
#include "fire/BatchFileName.h"
#include "fire/cFIREFormat.h"
#include "processing/BatchAsShown.h"
#include "processing/BatchFiles.h"
#include "processing/BatchMembers.h"
#include "processing/BatchStore.h"
#include "processing/StaleEdit.h"
#include "xml/mXMlGen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <functional>

namespace BatchOutputs {
namespace {

const QString kNotCopy = QStringLiteral("(R.\"CorrectedReturn\" IS NULL OR R.\"CorrectedReturn\" NOT IN ('G', 'C'))");

// A FIRE file of the batch: while recipient encryption is on, the payees' protected fields are
// stored enciphered, and the file takes them deciphered with the session's key.
void DecipherPayees(cFIREFormat& fire)
{
    if (const FieldCipher* cipher = cTWK::Instance().RecipientCipher())
        fire.setDecryptor([cipher](const QString& text) { return cipher->Decrypt(text); });
}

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
    // others cleared; what a FIRE file holds of each order in `filed`. False after its message.
    std::function<bool(const QList<BatchMember>& members, QStringList& paths, int& payees,
        QMap<qint64, cFIREFormat::FiledOrder>& filed)>
        write;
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

// The stem of the run's files in the folder, its names claimed: for each suffix an empty file
// under the name the file has while it is written, made only where no file has that name, and
// no file under the final name either. No other run (of this program or another, of this batch
// or of one whose id gives the same name) can then take them; the files made are in `claimed`.
// `record` is given each stem before its files are made. Empty with `why` set when no file can be
// made in the folder, or with `why` empty when `record` gave false.
QString ClaimNames(const QString& folder, const QString& wanted, const QStringList& suffixes, QStringList& claimed,
    QString& why, const std::function<bool(const QString& stem)>& record)
{
    const QDir dir(folder);
    for (int tries = 0; tries < 100; ++tries) {
        const QString stem = FreeFileStem(folder, wanted, suffixes, BatchFiles::kWriting);
        claimed.clear();
        if (!record(stem))
            return {};
        bool all = true;
        for (const QString& suffix : suffixes) {
            const QString final = dir.filePath(stem + suffix);
            QFile claim(final + BatchFiles::kWriting);
            if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                if (!QFileInfo::exists(claim.fileName())) {
                    why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(claim.fileName()), claim.errorString());
                    RemoveAll(claimed);
                    claimed.clear();
                    return {};
                }
                all = false;
                break;
            }
            claimed << claim.fileName();
            OwnerOnly::Restrict(claim);
            claim.close();
            if (QFileInfo::exists(final)) {
                all = false;
                break;
            }
        }
        if (all)
            return stem;
        // Another run took the name first: the next free one.
        RemoveAll(claimed);
        claimed.clear();
    }
    why = QStringLiteral("no free name for %1 in %2").arg(wanted, QDir::toNativeSeparators(folder));
    return {};
}

// The refusal of a run whose batch is not as shown or as it began: `during` once its files were
// being written.
QString CrossedText(const BatchKind& kind, const QString& batchId, const QString& fileName, const QString& notWritten,
    const BatchAsShown::Standing& s, bool during)
{
    const QString when = during
        ? QStringLiteral("while its %1 was being written: the file was removed, so %2").arg(fileName, notWritten)
        : QStringLiteral("since it was shown, so %1").arg(notWritten);
    return BatchAsShown::Refusal(kind, batchId, s, when, QStringLiteral(" The list is shown again."));
}

// The batch's file run, from the stale check to the names. See the namespace comment.
Outcome RunFile(DbConnection& db, const BatchKind& kind, const QString& batchId, const QList<BatchMember>& shown,
    const QString& user, const FileRun& run, const std::function<bool()>& beforeFolder, int* payeesOut,
    const std::function<QStringList(const QStringList& files)>& successLines)
{
    Prompter& prompter = Prompter::current();
    StatusReporter& status = StatusReporter::current();
    const QString notWritten = QStringLiteral("no %1 was written").arg(run.fileName);
    DbError error;
    const auto failed = [&](const QString& message = {}) {
        status.SetStatusText(QString());
        if (!message.isEmpty())
            prompter.error(QString(), message);
        prompter.info(QString(), kind.specFailure);
        return Outcome::NotWritten;
    };
    // A database failure, unless a message said so already.
    const auto dbFailed = [&] { return failed(error.isSet() ? error.said() : QString()); };
    const auto crossed = [&](const BatchAsShown::Standing& s, bool during) {
        status.SetStatusText(QString());
        prompter.warning(QString(), CrossedText(kind, batchId, run.fileName, notWritten, s, during));
        return Outcome::Stale;
    };
    const auto refused = [&] {
        status.SetStatusText(QString());
        return Outcome::NotWritten;
    };
    bool stale = false;
    const std::optional<QList<BatchMember>> members = StoredAsShown(db, kind, batchId, shown, notWritten, &stale);
    if (!members)
        return stale ? Outcome::Stale : failed();
    if (!BatchMembers::RefuseCancelled(db, *members, notWritten))
        return failed();
    const std::unique_ptr<cTWKBatchHeader> header = BatchStore::LoadHeader(db, kind, batchId);
    if (!header)
        return failed();
    const std::optional<QList<BatchFiles::Run>> runsBefore = BatchFiles::Runs(db, kind, batchId, &error);
    if (!runsBefore)
        return dbFailed();
    // A batch marked transmitted has had its file uploaded, and so has one saved as transmitted
    // with a file and opened again since: a new file of its orders is written only on purpose.
    std::optional<BatchFiles::Run> wentOutWith;
    for (const BatchFiles::Run& r : *runsBefore)
        if (r.written && r.transmitted())
            wentOutWith = r;
    if (header->TransState.trimmed().toUpper() == QStringLiteral("T")) {
        if (!prompter.yesNo(QString(),
                QStringLiteral("%1 %2 is marked transmitted (%3 %4, Trans Date %5): its file was uploaded already. "
                               "Write its %6 again?")
                    .arg(kind.batchName, batchId, kind.fileIdLabel, header->FileID(), header->TransDate, run.fileName),
                Prompter::DefaultButton::No))
            return refused();
    } else if (wentOutWith
        && !prompter.yesNo(QString(),
            QStringLiteral("%1 %2 was saved as transmitted with its file %3 (%4 %5, Trans Date %6), so the orders that "
                           "file holds went out with it; the batch is open again now. Write its %7 again?")
                .arg(kind.batchName, batchId, BatchFiles::FileNames(*wentOutWith), kind.fileIdLabel,
                    wentOutWith->transmittedId, wentOutWith->transmittedDate, run.fileName),
            Prompter::DefaultButton::No)) {
        return refused();
    }
    // An order a written file of another batch holds (one deleted since too) may have gone out with
    // it already.
    const QStringList memberIds = BatchFiles::OrderIds(*members);
    const std::optional<QList<BatchFiles::EarlierFile>> earlier
        = BatchFiles::EarlierFiles(db, kind, batchId, memberIds, &error);
    if (!earlier)
        return dbFailed();
    QStringList wentOut, writtenBefore, wentOutOrders;
    for (const BatchFiles::EarlierFile& e : *earlier) {
        (e.wentOut ? wentOut : writtenBefore) << QStringLiteral("- ") + e.line;
        if (e.wentOut && !wentOutOrders.contains(e.orderId))
            wentOutOrders << e.orderId;
    }
    if (!wentOut.isEmpty()) {
        const bool one = wentOutOrders.size() == 1;
        const QString question
            = QStringLiteral("%1 %2 went out already: %3:\n%4\nWrite %5 into the %6 of %7 %8%9 again?")
                  .arg(one ? QStringLiteral("Order") : QStringLiteral("Orders"),
                      wentOutOrders.join(QStringLiteral(", ")),
                      one ? QStringLiteral("another batch was saved as transmitted with a file that holds it")
                          : QStringLiteral("other batches were saved as transmitted with files that hold them"),
                      wentOut.join(u'\n'), one ? QStringLiteral("it") : QStringLiteral("them"), run.fileName,
                      kind.batchName, batchId,
                      kind.fire ? (one ? QStringLiteral(" as an original") : QStringLiteral(" as originals"))
                                : QString());
        if (!prompter.yesNo(QString(), question, Prompter::DefaultButton::No))
            return refused();
    }
    if (beforeFolder && !beforeFolder())
        return failed();

    // One run of a batch at a time, from its record to its close: a second is refused while the
    // first runs. Holding the batch, this run knows that the batch's unfinished runs were stopped,
    // and tidies what they left.
    const std::unique_ptr<DbHold> hold = BatchFiles::Hold(db, kind, batchId, &error);
    if (!hold) {
        if (error.isSet())
            return dbFailed();
        DbError ignored;
        return failed(BatchFiles::UnderWay(kind, batchId, BatchFiles::Runs(db, kind, batchId, &ignored).value_or(QList<BatchFiles::Run>())));
    }
    BatchFiles::Reclaim(db, kind, batchId);

    // The run is recorded before the folder is asked for, while the batch is as it began: from
    // then on a delete of the batch marks the record, and the run finds its batch gone.
    std::optional<QString> runId;
    QList<BatchFiles::Run> runsAtBegin;
    {
        TransactionScope tx(db, &error);
        const BatchAsShown::Standing s = tx.ok()
            ? BatchAsShown::Compare(
                  db, kind, {*header, *members}, BatchAsShown::Columns::Transmission, true, error)
            : BatchAsShown::Standing {};
        if (s.read && !s.asShown())
            return crossed(s, false);
        std::optional<QList<BatchFiles::Run>> runs = s.read ? BatchFiles::Runs(db, kind, batchId, &error) : std::nullopt;
        runId = runs ? BatchFiles::Begin(db, kind, batchId, memberIds, user, &error) : std::nullopt;
        if (!runId || !tx.commit(&error))
            return dbFailed();
        runsAtBegin = *runs;
    }
    const auto drop = [&] {
        DbError ignored;
        BatchFiles::Drop(db, *runId, &ignored);
    };
    const QString folder = BrowseForFolder(run.folderCaption);
    if (folder.isEmpty()) {
        drop();
        return failed();
    }
    const QString wanted = run.stemPrefix + u'-' + Clock::current().now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QStringList claimed, finals;
    QString why;
    bool gone = false;
    // The names are recorded before they are claimed: a run stopped at any moment leaves no file
    // that its record does not name.
    const QString stem = ClaimNames(folder, wanted, run.suffixes, claimed, why, [&](const QString& stemTried) {
        finals.clear();
        for (const QString& suffix : run.suffixes)
            finals << QDir(folder).filePath(stemTried + suffix);
        return BatchFiles::SetFiles(db, *runId, finals, gone, &error);
    });
    if (stem.isEmpty()) {
        drop();
        if (!why.isEmpty())
            return failed(QStringLiteral("The %1 could not be written in the folder: %2").arg(run.fileName, why));
        if (!gone)
            return dbFailed();
    }
    QStringList made = claimed;
    int payees = 0;
    QMap<qint64, cFIREFormat::FiledOrder> filed;
    if (!gone && !run.write(*members, made, payees, filed)) {
        RemoveAll(claimed);
        drop();
        return failed();
    }
    // A claim the writer made no file of (a batch without corrections) is not left behind.
    for (int i = 0; i < claimed.size(); ++i)
        if (made.value(i).isEmpty())
            QFile::remove(claimed[i]);
    const FieldCipher* cipher = cTWK::Instance().RecipientCipher();
    // A payee this file would carry as an original that an earlier file carried for another order
    // (a payer's two filers, a filer's two company rows) goes in only on purpose.
    if (!gone && kind.fire) {
        const std::optional<QStringList> twice = BatchFiles::PayeesFiledBefore(db, filed, cipher, &error);
        if (!twice) {
            RemoveAll(made);
            drop();
            return dbFailed();
        }
        if (!twice->isEmpty()
            && !prompter.yesNo(QString(),
                QStringLiteral("%1 would file payees as originals that an earlier file filed as originals for another "
                               "order:\n%2\nIf that file was uploaded, these payees are filed already. Keep the new %1 "
                               "of %3 %4 and name it for upload?")
                    .arg(run.fileName, twice->join(u'\n'), kind.batchName, batchId),
                Prompter::DefaultButton::No)) {
            RemoveAll(made);
            drop();
            return refused();
        }
    }

    // The batch is still the one the run began on and no other run finished meanwhile: the files
    // take their names and the run is recorded as written, the batch's quantity with it, in one
    // short transaction.
    QStringList named;
    for (int i = 0; i < made.size(); ++i)
        named << (made[i].isEmpty() ? QString() : finals.value(i));
    BatchAsShown::Standing standing;
    std::optional<QList<BatchFiles::Run>> runs;
    QString failure;
    bool ok = false;
    {
        TransactionScope tx(db, &error);
        if (tx.ok())
            standing = BatchAsShown::Compare(db, kind, {*header, *members, &runsAtBegin, *runId},
                BatchAsShown::Columns::Transmission, true, error);
        if (standing.asShown()) {
            QList<int> renamed;
            for (int i = 0; i < made.size() && failure.isEmpty(); ++i) {
                if (made[i].isEmpty())
                    continue;
                QFile file(made[i]);
                if (file.rename(named[i]))
                    renamed << i;
                else
                    failure = QStringLiteral("The %1 %2 could not be given its name %3 (%4), so %5.")
                                  .arg(run.fileName, QDir::toNativeSeparators(made[i]),
                                      QDir::toNativeSeparators(named[i]), file.errorString(), notWritten);
            }
            QStringList recorded = named;
            recorded.removeAll(QString());
            QString qtyWhy;
            ok = failure.isEmpty() && (runs = BatchFiles::Runs(db, kind, batchId, &error))
                && BatchFiles::Finish(db, kind, batchId, *runId, recorded, payees, filed, cipher, &error)
                && (BatchStore::UpdateQtyProc(db, kind, batchId, payees, &qtyWhy)
                    || (error = DbError::own(qtyWhy), false))
                && tx.commit(&error);
            if (!ok) {
                // The files go back to the names that say they must not be uploaded.
                for (int i : renamed)
                    QFile::rename(named[i], made[i]);
            }
        }
    }
    if (!ok) {
        RemoveAll(made);
        drop();
        if (standing.read && !standing.asShown())
            return crossed(standing, true);
        return failure.isEmpty() ? dbFailed() : failed(failure);
    }
    if (payeesOut)
        *payeesOut = payees;
    status.SetStatusText(QString());
    QString text = kind.specSuccess;
    if (const QStringList lines = successLines(named); !lines.isEmpty())
        text += QStringLiteral("\n\n") + lines.join(u'\n');
    text += KeptNote(wanted + run.suffixes.first(), stem + run.suffixes.first());
    if (const std::optional<BatchFiles::Run> last = BatchFiles::LastWritten(*runs)) {
        BatchFiles::Run now;
        now.files = named;
        now.files.removeAll(QString());
        // The file replaced may have been uploaded already: the new one then files its returns again.
        text += last->transmitted()
            ? QStringLiteral("\n\nThe batch was saved as transmitted with %1, written by %2 at %3: the returns it holds "
                             "are filed. The new file %4 must not be uploaded as a file of originals.")
                  .arg(BatchFiles::FileNames(*last), last->who, last->finished, BatchFiles::FileNames(now))
            : QStringLiteral("\n\nThe new file %1 replaces %2, written by %3 at %4: only the new file may be uploaded, "
                             "and only if %2 was not; if it was, its returns are filed already.")
                  .arg(BatchFiles::FileNames(now), BatchFiles::FileNames(*last), last->who, last->finished);
    }
    if (!writtenBefore.isEmpty())
        text += QStringLiteral("\n\nWritten before into a file of another batch; if that file was uploaded with them, "
                               "these orders are filed already:\n")
            + writtenBefore.join(u'\n');
    QList<BatchFiles::Run> others = *runs;
    others.removeIf([&](const BatchFiles::Run& r) { return r.id == *runId; });
    if (const QString unfinished = BatchFiles::UnfinishedWarning(kind, batchId, others); !unfinished.isEmpty())
        text += QStringLiteral("\n\n") + unfinished;
    prompter.info(QString(), text);
    return Outcome::Written;
}

} // namespace

std::optional<QList<BatchMember>> StoredAsShown(DbConnection& db, const BatchKind& kind, const QString& batchId,
    const QList<BatchMember>& shown, const QString& consequence, bool* stale, const cTWKBatchHeader* shownHeader)
{
    *stale = false;
    // Without the header shown (a batch file), only the members count here: the run compares the
    // batch's transmission when it begins and when it closes.
    const std::unique_ptr<cTWKBatchHeader> bare = kind.newHeader();
    bare->BatchID = batchId;
    DbError error;
    const BatchAsShown::Standing s = BatchAsShown::Compare(db, kind, {shownHeader ? *shownHeader : *bare, shown},
        shownHeader ? BatchAsShown::Columns::Transmission : BatchAsShown::Columns::None, false, error);
    if (!s.read) {
        Prompter::current().error(QString(), error.said());
        return std::nullopt;
    }
    if (!s.asShown()) {
        *stale = true;
        Prompter::current().warning(QString(),
            BatchAsShown::Refusal(kind, batchId, s, QStringLiteral("since it was shown, so ") + consequence,
                QStringLiteral(" The list is shown again.")));
        return std::nullopt;
    }
    return s.members;
}

BatchFiles::Rehearsal WouldHold(DbConnection& db, const BatchKind& kind)
{
    if (!kind.fire)
        return {};
    return [&db](const QList<BatchMember>& members, QString& why) -> std::optional<QMap<qint64, BatchFiles::Filed>> {
        const QString folder = DataFolder::workFolder();
        if (folder.isEmpty()) {
            why = DataFolder::NoWorkFolder();
            return std::nullopt;
        }
        // The payer and payee records do not carry the transmitter's values.
        cFIREFormat fire(db, FireTransmitter {});
        DecipherPayees(fire);
        if (!fire.Rehearse(OrderNumbers(members), folder)) {
            why = fire.lastError();
            return std::nullopt;
        }
        QMap<qint64, BatchFiles::Filed> now;
        for (auto it = fire.filed().cbegin(); it != fire.filed().cend(); ++it)
            now.insert(it.key(), BatchFiles::Filed {it->payees, {}, 0, it->year, it->digest});
        return now;
    };
}

Outcome GenerateFireFile(DbConnection& db, const QString& batchId, const QList<BatchMember>& shown,
    const FireTransmitter& transmitter, const QString& user, int* payees)
{
    cFIREFormat fire(db, transmitter);
    DecipherPayees(fire);
    FileRun run {QStringLiteral("Select SpecFile Output Directory"), QStringLiteral("IRST-") + BatchFileNamePart(batchId),
        {QStringLiteral(".irs"), QStringLiteral("-Correction.irs")}, QStringLiteral("IRS Spec File"),
        [&](const QList<BatchMember>& members, QStringList& paths, int& count,
            QMap<qint64, cFIREFormat::FiledOrder>& filed) {
            if (!fire.WriteSpecFiles(OrderNumbers(members), batchId, paths[0], paths[1]))
                return false;
            paths[0] = fire.originalFile();
            paths[1] = fire.correctionFile();
            count = fire.RecipProc;
            filed = fire.filed();
            return true;
        }};
    return RunFile(db, BatchKind::Fire(), batchId, shown, user, run, [&] { return fire.TransmitterComplete(); }, payees, [](const QStringList& files) { return FireFileLines(files.value(0), files.value(1)); });
}

Outcome GeneratePMFile(DbConnection& db, const QString& batchId, const QList<BatchMember>& shown, const QString& user)
{
    FileRun run {QStringLiteral("Select PM XML Output Directory"), QStringLiteral("TWK-PM-XML-") + BatchFileNamePart(batchId),
        {QStringLiteral(".xml")}, QStringLiteral("PM XML File"),
        [](const QList<BatchMember>& members, QStringList& paths, int& count, QMap<qint64, cFIREFormat::FiledOrder>&) {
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
