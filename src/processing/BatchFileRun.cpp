#include "processing/BatchFileRun.h"

#include "app/Clock.h"
#include "app/CommonDialogs.h"
#include "app/DbConnection.h"
#include "app/DbHold.h"
#include "app/FileClaim.h"
#include "app/FreeFileStem.h"
#include "app/OwnerOnly.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/FieldCipher.h"
#include "data/cTWK.h"
#include "processing/BatchAsShown.h"
#include "processing/BatchMembers.h"
#include "processing/BatchOutputs.h"
#include "processing/BatchStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace BatchFileRun {

QString KeptNote(const QString& wanted, const QString& written)
{
    if (wanted == written)
        return {};
    return QStringLiteral("\n\nThe name %1 was taken in the folder, so nothing there was replaced: this one is named %2.")
        .arg(wanted, written);
}

namespace {

std::function<void(const QStringList&)>& ClaimedHook()
{
    static std::function<void(const QStringList&)> hook;
    return hook;
}

// The question of a run whose originals' file would carry payees filed as originals elsewhere:
// by an earlier file for another order, or by this one for two orders.
QString TwinsQuestion(const BatchKind& kind, const QString& batchId, const QString& fileName,
    const QStringList& earlier, const QStringList& twice)
{
    QStringList parts;
    if (!earlier.isEmpty())
        parts << QStringLiteral("%1 would file payees as originals that an earlier file filed as originals for another "
                                "order:\n%2\nIf that file was uploaded, these payees are filed already.")
                     .arg(fileName, earlier.join(u'\n'));
    if (!twice.isEmpty())
        parts << QStringLiteral("%1 would file payees as originals for two orders at once:\n%2\nA payee's return is "
                                "filed once as an original: the second would be a duplicate.")
                     .arg(fileName, twice.join(u'\n'));
    return parts.join(u'\n') + QStringLiteral(" Keep the new %1 of %2 %3 and name it for upload?").arg(fileName, kind.batchName, batchId);
}

// One run of a batch's files: its state from step to step. Each step returns nullopt to go on, or
// the run's outcome once it has said why it stops.
class FileRun
{
public:
    FileRun(DbConnection& db, const BatchKind& kind, const QString& batchId, const QString& user, const Files& files)
        : db_(db)
        , kind_(kind)
        , batchId_(batchId)
        , user_(user)
        , files_(files)
        , notWritten_(QStringLiteral("no %1 was written").arg(files.fileName))
    { }

    std::optional<Outcome> Ask(const QList<BatchMember>& shown);
    std::optional<Outcome> Hold();
    std::optional<Outcome> Begin();
    std::optional<Outcome> Claim();
    std::optional<Outcome> Write();
    std::optional<Outcome> Close();
    Outcome Tell(int* payeesOut);

private:
    enum class Closing
    {
        Recorded,
        Ask, // twin payees the operator has not answered for: asked with nothing held, then closed again
    };
    std::optional<Outcome> CloseOnce(Closing& closing, QStringList& earlier, QStringList& twice);
    bool Decided(BatchAsShown::Standing& standing, std::optional<QList<BatchMembers::Cancel>>& cancelled,
        QStringList& earlier, QStringList& twice);
    bool Recorded(TransactionScope& tx, QString& failure);

    Outcome Failed(const QString& message = {});
    // A database failure, unless a message said so already.
    Outcome DbFailed() { return Failed(error_.isSet() ? error_.said() : QString()); }
    Outcome Refused();
    Outcome Crossed(const BatchAsShown::Standing& s, bool during);
    // Removes what the run made and its record: nothing of it stays.
    void Undo();

    DbConnection& db_;
    const BatchKind& kind_;
    QString batchId_;
    QString user_;
    const Files& files_;
    QString notWritten_;
    DbError error_;

    // Ask
    QList<BatchMember> members_;
    std::unique_ptr<cTWKBatchHeader> header_;
    QStringList writtenBefore_; // orders a written file of another batch holds, one line each
    // Hold
    std::unique_ptr<DbHold> hold_;
    // Begin
    std::optional<QString> runId_;
    QList<BatchFiles::Run> runsAtBegin_;
    // Claim
    QString wanted_; // the stem the files were to have
    QString stem_;   // the stem they have
    // The claims made, one a file: the folders of the run's own, under the files' unfinished
    // names, that the files are written in until the close names them.
    std::vector<std::unique_ptr<FileClaim>> claims_;
    QStringList finals_;  // the names the claims stand for
    bool gone_ = false;   // the batch was deleted before the run could name its files
    // Write
    int payees_ = 0;
    QMap<qint64, cFIREFormat::FiledOrder> filed_;
    // Close
    QSet<QString> accepted_; // the twin payees the operator said to file all the same
    QStringList named_;    // the files' final names; empty where none was written
    std::optional<QList<BatchFiles::Run>> runsAtClose_;
};

Outcome FileRun::Failed(const QString& message)
{
    Prompter& prompter = Prompter::current();
    StatusReporter::current().SetStatusText(QString());
    if (!message.isEmpty())
        prompter.error(QString(), message);
    prompter.info(QString(), kind_.specFailure);
    return Outcome::NotWritten;
}

Outcome FileRun::Refused()
{
    StatusReporter::current().SetStatusText(QString());
    return Outcome::NotWritten;
}

Outcome FileRun::Crossed(const BatchAsShown::Standing& s, bool during)
{
    StatusReporter::current().SetStatusText(QString());
    const QString when = during
        ? QStringLiteral("while its %1 was being written: the file was removed, so %2").arg(files_.fileName, notWritten_)
        : QStringLiteral("since it was shown, so %1").arg(notWritten_);
    Prompter::current().warning(
        QString(), BatchAsShown::Refusal(kind_, batchId_, s, when, QStringLiteral(" The list is shown again.")));
    return Outcome::Stale;
}

void FileRun::Undo()
{
    for (const std::unique_ptr<FileClaim>& claim : claims_)
        claim->Remove();
    claims_.clear();
    if (runId_) {
        DbError ignored;
        BatchFiles::Drop(db_, *runId_, &ignored);
    }
}

// 1. The batch as shown, its orders not cancelled, and the questions a new file of it raises: put
// before anything is recorded or held.
std::optional<Outcome> FileRun::Ask(const QList<BatchMember>& shown)
{
    Prompter& prompter = Prompter::current();
    bool stale = false;
    const std::optional<QList<BatchMember>> members
        = BatchOutputs::StoredAsShown(db_, kind_, batchId_, shown, notWritten_, &stale);
    if (!members)
        return stale ? Outcome::Stale : Failed();
    members_ = *members;
    if (!BatchMembers::RefuseCancelled(db_, members_, notWritten_))
        return Failed();
    header_ = BatchStore::LoadHeader(db_, kind_, batchId_);
    if (!header_)
        return Failed();
    const std::optional<QList<BatchFiles::Run>> runs = BatchFiles::Runs(db_, kind_, batchId_, &error_);
    if (!runs)
        return DbFailed();
    // A batch marked transmitted has had its file uploaded, and so has one saved as transmitted
    // with a file and opened again since: a new file of its orders is written only on purpose.
    std::optional<BatchFiles::Run> wentOutWith;
    for (const BatchFiles::Run& r : *runs)
        if (r.written && r.transmitted())
            wentOutWith = r;
    if (header_->TransState.trimmed().toUpper() == QStringLiteral("T")) {
        if (!prompter.yesNo(QString(),
                QStringLiteral("%1 %2 is marked transmitted (%3 %4, Trans Date %5): its file was uploaded already. "
                               "Write its %6 again?")
                    .arg(kind_.batchName, batchId_, kind_.fileIdLabel, header_->FileID(), header_->TransDate,
                        files_.fileName),
                Prompter::DefaultButton::No))
            return Refused();
    } else if (wentOutWith
        && !prompter.yesNo(QString(),
            QStringLiteral("%1 %2 was saved as transmitted with its file %3 (%4 %5, Trans Date %6), so the orders that "
                           "file holds went out with it; the batch is open again now. Write its %7 again?")
                .arg(kind_.batchName, batchId_, BatchFiles::FileNames(*wentOutWith), kind_.fileIdLabel,
                    wentOutWith->transmittedId, wentOutWith->transmittedDate, files_.fileName),
            Prompter::DefaultButton::No)) {
        return Refused();
    }
    // An order a written file of another batch holds (one deleted since too) may have gone out with
    // it already.
    const std::optional<QList<BatchFiles::EarlierFile>> earlier
        = BatchFiles::EarlierFiles(db_, kind_, batchId_, BatchFiles::OrderIds(members_), &error_);
    if (!earlier)
        return DbFailed();
    QStringList wentOut, wentOutOrders;
    for (const BatchFiles::EarlierFile& e : *earlier) {
        (e.wentOut ? wentOut : writtenBefore_) << QStringLiteral("- ") + e.line;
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
                      wentOut.join(u'\n'), one ? QStringLiteral("it") : QStringLiteral("them"), files_.fileName,
                      kind_.batchName, batchId_,
                      kind_.fire ? (one ? QStringLiteral(" as an original") : QStringLiteral(" as originals"))
                                 : QString());
        if (!prompter.yesNo(QString(), question, Prompter::DefaultButton::No))
            return Refused();
    }
    if (files_.beforeFolder && !files_.beforeFolder())
        return Failed();
    return std::nullopt;
}

// 2. One run of a batch at a time, from its record to its close, in any program: a second is
// refused while the first runs. Holding the batch, this run knows that the batch's unfinished runs
// were stopped, and tidies what they left. The hold is kept across the folder dialog.
std::optional<Outcome> FileRun::Hold()
{
    hold_ = BatchFiles::Hold(db_, kind_, batchId_, &error_);
    if (!hold_) {
        if (error_.isSet())
            return DbFailed();
        DbError ignored;
        return Failed(BatchFiles::UnderWay(
            kind_, batchId_, BatchFiles::Runs(db_, kind_, batchId_, &ignored).value_or(QList<BatchFiles::Run>())));
    }
    BatchFiles::Reclaim(db_, kind_, batchId_);
    return std::nullopt;
}

// 3. The run is recorded before the folder is asked for, while the batch is as it began: from then
// on a delete of the batch marks the record, and the run finds its batch gone.
std::optional<Outcome> FileRun::Begin()
{
    TransactionScope tx(db_, &error_);
    const BatchAsShown::Standing s = tx.ok()
        ? BatchAsShown::Compare(db_, kind_, {*header_, members_}, BatchAsShown::Columns::Transmission, true, error_)
        : BatchAsShown::Standing {};
    if (s.read && !s.asShown())
        return Crossed(s, false);
    const std::optional<QList<BatchFiles::Run>> runs
        = s.read ? BatchFiles::Runs(db_, kind_, batchId_, &error_) : std::nullopt;
    runId_ = runs ? BatchFiles::Begin(db_, kind_, batchId_, BatchFiles::OrderIds(members_), user_, &error_)
                  : std::nullopt;
    if (!runId_ || !tx.commit(&error_)) {
        runId_.reset();
        return DbFailed();
    }
    runsAtBegin_ = *runs;
    return std::nullopt;
}

// 4. The folder, and the run's names in it: for each file a folder of the run's own (closed to
// other users) under the name the file has while it is written, made only where nothing has that
// name and nothing the final name either, so no other run (of this program or another, of this
// batch or of one whose id gives the same name) can take them. The file is written in that folder
// and moved out to its name at the close. The names are recorded before they are claimed: a run
// stopped at any moment leaves no file that its record does not name.
std::optional<Outcome> FileRun::Claim()
{
    const QString folder = BrowseForFolder(files_.folderCaption);
    if (folder.isEmpty()) {
        Undo();
        return Failed();
    }
    wanted_ = files_.stemPrefix + u'-' + Clock::current().now().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QDir dir(folder);
    QString why;
    for (int tries = 0; tries < 100 && stem_.isEmpty() && why.isEmpty(); ++tries) {
        const QString stem = FreeFileStem(folder, wanted_, files_.suffixes, BatchFiles::kWriting);
        finals_.clear();
        for (const QString& suffix : files_.suffixes)
            finals_ << dir.filePath(stem + suffix);
        if (!BatchFiles::SetFiles(db_, *runId_, finals_, gone_, &error_)) {
            if (gone_)
                return std::nullopt; // the Close tells it
            Undo();
            return DbFailed();
        }
        bool all = true;
        for (const QString& final : finals_) {
            const QString name = QFileInfo(final).fileName();
            FileClaim::Made made = FileClaim::Made::Failed;
            // Taken by another run, the next stem is tried; failed, `why` ends the tries.
            std::unique_ptr<FileClaim> claim = FileClaim::Make(folder, name + BatchFiles::kWriting, name, made, why);
            if (!claim) {
                all = false;
                break;
            }
            claims_.push_back(std::move(claim));
            if (claims_.back()->nameTaken()) {
                all = false;
                break;
            }
        }
        if (all) {
            stem_ = stem;
            break;
        }
        // Another run took the name first: the next free one.
        for (const std::unique_ptr<FileClaim>& claim : claims_)
            claim->Remove();
        claims_.clear();
    }
    if (stem_.isEmpty()) {
        Undo();
        if (why.isEmpty())
            why = QStringLiteral("no free name for %1 in %2").arg(wanted_, QDir::toNativeSeparators(folder));
        return Failed(QStringLiteral("The %1 could not be written in the folder: %2").arg(files_.fileName, why));
    }
    return std::nullopt;
}

// 5. The files, written in their claims: reached through the claims' folders as the run holds
// them, never by a name in the chosen folder, where another user may have put a link since.
std::optional<Outcome> FileRun::Write()
{
    if (gone_)
        return std::nullopt;
    QStringList claimed;
    for (const std::unique_ptr<FileClaim>& claim : claims_)
        claimed << claim->path();
    if (ClaimedHook())
        ClaimedHook()(claimed);
    QStringList paths;
    for (const std::unique_ptr<FileClaim>& claim : claims_)
        paths << claim->writePath();
    if (!files_.write(members_, paths, payees_, filed_)) {
        Undo();
        return Failed();
    }
    // A claim the writer made no file of (a batch without corrections) is not left behind.
    for (size_t i = 0; i < claims_.size(); ++i) {
        const bool made = !paths.value(qsizetype(i)).isEmpty();
        if (!made)
            claims_[i]->Remove();
        named_ << (made ? finals_.value(qsizetype(i)) : QString());
    }
    return std::nullopt;
}

// 6. The close decides. Payees filed twice are asked for with nothing held, and the close made
// again with the operator's answer: a run that closed meanwhile is then seen.
std::optional<Outcome> FileRun::Close()
{
    Prompter& prompter = Prompter::current();
    // Each question adds to what the operator answered; a few rounds are enough unless other runs
    // keep closing with the same payees.
    for (int round = 0; round < 5; ++round) {
        Closing closing = Closing::Recorded;
        QStringList earlier, twice;
        if (const std::optional<Outcome> out = CloseOnce(closing, earlier, twice))
            return out;
        if (closing == Closing::Recorded)
            return std::nullopt;
        StatusReporter::current().SetStatusText(QString());
        if (!prompter.yesNo(
                QString(), TwinsQuestion(kind_, batchId_, files_.fileName, earlier, twice), Prompter::DefaultButton::No)) {
            Undo();
            return Refused();
        }
        for (const QStringList* lines : {&earlier, &twice})
            for (const QString& line : *lines)
                accepted_.insert(line);
    }
    Undo();
    return Failed(QStringLiteral("Other file runs kept filing the payees of %1 %2 while it was being closed, so %3. "
                                 "Generate again.")
                      .arg(kind_.batchName, batchId_, notWritten_));
}

// One close, in one transaction: the batch's header held, the batch as the run began on it, its
// orders held and none cancelled since, the payers of a FIRE file held and no payee filed twice as
// an original beyond what the operator answered for; then the files take their names, the run is
// recorded as written with its payees and the batch's quantity set.
std::optional<Outcome> FileRun::CloseOnce(Closing& closing, QStringList& earlier, QStringList& twice)
{
    BatchAsShown::Standing standing;
    std::optional<QList<BatchMembers::Cancel>> cancelled;
    QString failure;
    bool ok = false;
    {
        TransactionScope tx(db_, &error_);
        // What is not decided is told once the transaction has ended; twin payees are asked for
        // then too, with its holds let go.
        if (tx.ok() && Decided(standing, cancelled, earlier, twice)) {
            if (!earlier.isEmpty() || !twice.isEmpty())
                closing = Closing::Ask;
            else
                ok = Recorded(tx, failure);
        }
    }
    if (closing == Closing::Ask || ok)
        return std::nullopt;
    Undo();
    if (standing.read && !standing.asShown())
        return Crossed(standing, true);
    if (cancelled && !cancelled->isEmpty()) {
        QStringList lines;
        for (const BatchMembers::Cancel& c : *cancelled)
            lines << QStringLiteral("order %1 was cancelled by %2 at %3").arg(c.orderId, c.who, c.when);
        Prompter::current().info(QString(),
            QStringLiteral("While the %1 of %2 %3 was being written, %4: the file was removed, so %5. Take the "
                           "cancelled %6 out of the batch (Edit, select it in the Order List, Remove, Save) and "
                           "generate again.")
                .arg(files_.fileName, kind_.batchName, batchId_, lines.join(QStringLiteral(", ")), notWritten_,
                    cancelled->size() == 1 ? QStringLiteral("order") : QStringLiteral("orders")));
        return Failed();
    }
    return failure.isEmpty() ? DbFailed() : Failed(failure);
}

// Inside the close's transaction, what the run relies on, read again under holds that last until
// the transaction ends. True when the run may be recorded, but for the twin payees it gives in
// `earlier` and `twice` that the operator has not answered for.
bool FileRun::Decided(BatchAsShown::Standing& standing, std::optional<QList<BatchMembers::Cancel>>& cancelled,
    QStringList& earlier, QStringList& twice)
{
    standing = BatchAsShown::Compare(db_, kind_, {*header_, members_, &runsAtBegin_, *runId_},
        BatchAsShown::Columns::Transmission, true, error_);
    if (!standing.asShown())
        return false;
    // A cancel saved meanwhile waits for this transaction, or is seen here.
    cancelled = BatchMembers::CancelledBy(db_, members_, &error_, true);
    if (!cancelled || !cancelled->isEmpty())
        return false;
    if (!kind_.fire)
        return true;
    // Another run closing with the same payers waits, and one that closed before is seen.
    std::optional<QStringList> before;
    if (!BatchFiles::HoldPayers(db_, filed_, &error_)
        || !(before = BatchFiles::PayeesFiledBefore(db_, filed_, cTWK::Instance().RecipientCipher(), &error_)))
        return false;
    for (const QString& line : *before)
        if (!accepted_.contains(line))
            earlier << line;
    for (const QString& line : BatchFiles::PayeesTwiceInFile(filed_))
        if (!accepted_.contains(line))
            twice << line;
    return true;
}

// Inside the close's transaction, once it decided: the files take their names and the run is
// recorded as written. False (the files under their unfinished names again) when that fails,
// `failure` saying why a file could not be named.
bool FileRun::Recorded(TransactionScope& tx, QString& failure)
{
    QList<int> renamed;
    for (int i = 0; i < named_.size() && failure.isEmpty(); ++i) {
        if (named_[i].isEmpty())
            continue;
        // The name is given only where nothing has it: a file or a link put there since is not replaced.
        if (QString why; claims_[size_t(i)]->Place(why))
            renamed << i;
        else
            failure = QStringLiteral("The %1 %2 could not be given its name %3 (%4), so %5.")
                          .arg(files_.fileName, QDir::toNativeSeparators(claims_[size_t(i)]->shownPath()),
                              QDir::toNativeSeparators(named_[i]), why, notWritten_);
    }
    QStringList recorded = named_;
    recorded.removeAll(QString());
    QString qtyWhy;
    const bool ok = failure.isEmpty() && (runsAtClose_ = BatchFiles::Runs(db_, kind_, batchId_, &error_))
        && BatchFiles::Finish(db_, kind_, batchId_, *runId_, recorded, payees_, filed_,
            cTWK::Instance().RecipientCipher(), &error_)
        && (BatchStore::UpdateQtyProc(db_, kind_, batchId_, payees_, &qtyWhy) || (error_ = DbError::own(qtyWhy), false))
        && tx.commit(&error_);
    if (!ok) {
        // The files go back into their claims, whose names say they must not be uploaded.
        for (int i : renamed)
            claims_[size_t(i)]->Unplace();
        return false;
    }
    // Named and recorded: the claims' folders, empty now, go.
    for (const std::unique_ptr<FileClaim>& claim : claims_)
        claim->Remove();
    claims_.clear();
    return true;
}

// 7. What was written, how to upload it, and what it replaces.
Outcome FileRun::Tell(int* payeesOut)
{
    if (payeesOut)
        *payeesOut = payees_;
    StatusReporter::current().SetStatusText(QString());
    QString text = kind_.specSuccess;
    if (const QStringList lines = files_.uploadLines ? files_.uploadLines(named_) : QStringList(); !lines.isEmpty())
        text += QStringLiteral("\n\n") + lines.join(u'\n');
    text += KeptNote(wanted_ + files_.suffixes.first(), stem_ + files_.suffixes.first());
    if (const std::optional<BatchFiles::Run> last = BatchFiles::LastWritten(*runsAtClose_)) {
        BatchFiles::Run now;
        now.files = named_;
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
    if (!writtenBefore_.isEmpty())
        text += QStringLiteral("\n\nWritten before into a file of another batch; if that file was uploaded with them, "
                               "these orders are filed already:\n")
            + writtenBefore_.join(u'\n');
    QList<BatchFiles::Run> others = *runsAtClose_;
    others.removeIf([&](const BatchFiles::Run& r) { return r.id == *runId_; });
    if (const QString unfinished = BatchFiles::UnfinishedWarning(kind_, batchId_, others); !unfinished.isEmpty())
        text += QStringLiteral("\n\n") + unfinished;
    Prompter::current().info(QString(), text);
    return Outcome::Written;
}

} // namespace

void SetClaimedHook(std::function<void(const QStringList& claims)> hook)
{
    ClaimedHook() = std::move(hook);
}

Outcome Run(DbConnection& db, const BatchKind& kind, const QString& batchId, const QList<BatchMember>& shown,
    const QString& user, const Files& files, int* payees)
{
    FileRun run(db, kind, batchId, user, files);
    if (const std::optional<Outcome> out = run.Ask(shown))
        return *out;
    if (const std::optional<Outcome> out = run.Hold())
        return *out;
    if (const std::optional<Outcome> out = run.Begin())
        return *out;
    if (const std::optional<Outcome> out = run.Claim())
        return *out;
    if (const std::optional<Outcome> out = run.Write())
        return *out;
    if (const std::optional<Outcome> out = run.Close())
        return *out;
    return run.Tell(payees);
}

TransmittedSave::TransmittedSave(DbConnection& db, const BatchKind& kind, const QString& filesOf,
    const QString& batchId, const cTWKBatchHeader* stored, const QList<BatchMember>& members)
    : db_(db)
    , kind_(kind)
    , filesOf_(filesOf)
    , batchId_(batchId)
    , stored_(stored)
    , members_(members)
{ }

// T1. The batch's last written file against the batch: it must hold the batch's orders; a first
// save also compares what it holds of each with what the batch would hold now, and asks.
bool TransmittedSave::Check()
{
    Prompter& prompter = Prompter::current();
    DbError error;
    const auto dbFailed = [&] {
        prompter.error(QStringLiteral("cmdSave_Click()"), error.isLockWait() ? error.text : error.errorLine());
        return false;
    };
    const std::optional<QList<BatchFiles::Run>> runs = BatchFiles::Runs(db_, kind_, filesOf_, &error);
    if (!runs)
        return dbFailed();
    file_ = BatchFiles::LastWritten(*runs);
    if (!file_)
        return prompter.yesNo(QString(),
            QStringLiteral("No file of %1 %2 is recorded as written, so nothing shows that the file uploaded holds the "
                           "batch's orders. Save the batch as transmitted anyway?")
                .arg(kind_.batchName, batchId_),
            Prompter::DefaultButton::No);
    // Saved as transmitted with this file already, the batch's returns went out as it holds them.
    again_ = file_->transmitted();
    StatusReporter::current().SetStatusText(
        QStringLiteral("Comparing the last file of %1 %2 with the batch...").arg(kind_.batchName, batchId_));
    const std::optional<BatchFiles::AgainstFile> against
        = BatchFiles::CompareWithFile(db_, *file_, members_, BatchOutputs::WouldHold(db_, kind_), !again_, &error);
    StatusReporter::current().SetStatusText(QString());
    if (!against)
        return dbFailed();
    if (!against->refused.isEmpty()) {
        prompter.info(QString(), BatchFiles::TransmitRefusal(kind_, batchId_, *file_, against->refused));
        return false;
    }
    now_ = against->now;
    return against->changed.isEmpty()
        || prompter.yesNo(
            QString(), BatchFiles::TransmitQuestion(kind_, batchId_, *file_, against->changed), Prompter::DefaultButton::No);
}

// T2. What Check compared, read again inside the save's transaction: a change made since refuses.
bool TransmittedSave::Decide()
{
    if (!file_ || !now_)
        return true;
    DbError error;
    QString why;
    const std::optional<QMap<qint64, BatchFiles::Filed>> again
        = BatchFiles::ReadAgain(db_, *file_, members_, BatchOutputs::WouldHold(db_, kind_), why, &error);
    if (!again && why.isEmpty()) {
        Prompter::current().error(QStringLiteral("cmdSave_Click()"), error.isLockWait() ? error.text : error.errorLine());
        return false;
    }
    if (!again || *again != *now_) {
        Prompter::current().info(QString(),
            QStringLiteral("The payees or payers of %1 %2 were changed by another user while it was being saved; nothing "
                           "was saved. Save again.")
                .arg(kind_.batchName, batchId_));
        return false;
    }
    return true;
}

// T3. The file the batch was saved with is the one that went out: a later run of another batch that
// holds one of its orders asks before writing it again.
bool TransmittedSave::Record(const QString& fileId, const QString& transDate, DbError* error)
{
    return !file_ || BatchFiles::MarkTransmitted(db_, file_->id, fileId, transDate, error);
}

} // namespace BatchFileRun
