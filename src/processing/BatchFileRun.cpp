#include "processing/BatchFileRun.h"

#include "app/Clock.h"
#include "app/CommonDialogs.h"
#include "app/DbConnection.h"
#include "app/DbHold.h"
#include "app/FileClaim.h"
#include "app/FreeFileStem.h"
#include "app/Overloaded.h"
#include "app/OwnerOnly.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/FieldCipher.h"
#include "data/cTWK.h"
#include "processing/BatchAsShown.h"
#include "processing/BatchMembers.h"
#include "processing/BatchStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <variant>

namespace BatchFileRun {

QString KeptNote(const QString& wanted, const QString& written)
{
    if (wanted == written)
        return {};
    return QStringLiteral(
        "\n\nThe name %1 was taken in the folder, so nothing there was replaced: this one is named %2.")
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
    return parts.join(u'\n')
        + QStringLiteral(" Keep the new %1 of %2 %3 and name it for upload?").arg(fileName, kind.batchName, batchId);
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
    // Why a close does not record the run. Each check of the close returns its own, and Told says
    // each to the operator: a new refusal is a new alternative here and its branch in Told, which
    // the build asks for.
    struct NotRead // what the close reads or writes could not be had: error_ says why
    {
    };
    struct BatchChanged // the batch is not the one the run began on (changed, renamed or deleted)
    {
        BatchAsShown::Standing standing;
    };
    struct OrdersCancelled // member orders cancelled since the run began
    {
        QList<BatchMembers::Cancel> orders;
    };
    // Payees the file would file as originals again, by an earlier file for another order or by
    // this one for two orders, that the operator has not answered for: asked with nothing held, and
    // the close made again; told only when other runs kept filing them round after round.
    struct PayeesFiledTwice
    {
        QStringList earlier;
        QStringList twice;
    };
    struct NotNamed // a file could not be given its name
    {
        QString why;
    };
    using Refusal = std::variant<NotRead, BatchChanged, OrdersCancelled, PayeesFiledTwice, NotNamed>;

    std::optional<Refusal> CloseOnce();
    std::optional<Refusal> Decided();
    std::optional<Refusal> Recorded(TransactionScope& tx);
    std::optional<Refusal> Twins();
    Outcome Told(const Refusal& refusal);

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
    std::shared_ptr<const cTWKBatchHeader> header_; // as the members were read with it
    QStringList writtenBefore_; // orders a written file of another batch holds, one line each
    // Hold
    std::unique_ptr<DbHold> hold_;
    bool takenOver_ = false; // from another host's lock file, whose run may be alive
    // Begin
    std::optional<QString> runId_;
    QList<BatchFiles::Run> runsAtBegin_;
    // Claim
    QString wanted_; // the stem the files were to have
    QString stem_; // the stem they have
    // The claims made, one a file: the folders of the run's own, under the files' unfinished
    // names, that the files are written in until the close names them.
    std::vector<std::unique_ptr<FileClaim>> claims_;
    QStringList finals_; // the names the claims stand for
    bool gone_ = false; // the batch was deleted before the run could name its files
    // Write
    int payees_ = 0;
    QMap<qint64, cFIREFormat::FiledOrder> filed_;
    // Close
    QSet<QString> accepted_; // the twin payees the operator said to file all the same
    // The close's question of the payees filed before, asked once the payers are held, and the
    // payees the file carries twice.
    std::unique_ptr<BatchFiles::PayeesAsked> filedBefore_;
    QStringList twice_;
    QStringList named_; // the files' final names; empty where none was written
    std::optional<QList<BatchFiles::Run>> runsAtClose_;
    // What went out of the run's orders, as the record says at the close.
    std::optional<QList<BatchFiles::OrderOut>> outAtClose_;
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
    const QString when = during ? QStringLiteral("while its %1 was being written: the file was removed, so %2")
                                      .arg(files_.fileName, notWritten_)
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
        = BatchAsShown::StoredAsShown(db_, kind_, batchId_, shown, notWritten_, &stale, nullptr, &header_);
    if (!members)
        return stale ? Outcome::Stale : Failed();
    members_ = *members;
    if (!BatchMembers::RefuseCancelled(db_, members_, notWritten_))
        return Failed();
    // A batch marked transmitted has had its file uploaded, and so has one saved as transmitted
    // with a file and opened again since, or one whose orders are marked as gone out with a file
    // not on record: a new file of its orders is written only on purpose.
    const QStringList orders = BatchFiles::OrderIds(members_);
    const std::optional<QList<BatchFiles::OrderOut>> out
        = BatchFiles::OrdersOut(db_, kind_, orders, &error_, header_.get(), orders);
    if (!out)
        return DbFailed();
    std::optional<BatchFiles::Run> wentOutWith;
    QList<BatchFiles::OrderOut> notOnRecord;
    for (const BatchFiles::OrderOut& o : *out) {
        if (o.files.isEmpty())
            notOnRecord << o;
        else if (const BatchFiles::Run& r = o.files.last(); r.batchId == batchId_ && !r.gone()
                 && (!wentOutWith || std::pair(r.finished, r.seq) > std::pair(wentOutWith->finished, wentOutWith->seq)))
            wentOutWith = r;
    }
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
    } else if (!wentOutWith && !notOnRecord.isEmpty()
        && !prompter.yesNo(QString(),
            QStringLiteral("%1 %2 is open, but %3 Write its %4 again?")
                .arg(kind_.batchName, batchId_, BatchFiles::OutText(kind_, notOnRecord), files_.fileName),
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
    QString kept;
    hold_ = BatchFiles::Hold(db_, kind_, batchId_, &error_, &takenOver_, &kept);
    if (!hold_) {
        if (error_.isSet())
            return DbFailed();
        if (!kept.isEmpty())
            return Failed(kept);
        DbError ignored;
        return Failed(BatchFiles::UnderWay(
            kind_, batchId_, BatchFiles::Runs(db_, kind_, batchId_, &ignored).value_or(QList<BatchFiles::Run>())));
    }
    BatchFiles::Reclaim(db_, kind_, batchId_, takenOver_);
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
    runId_
        = runs ? BatchFiles::Begin(db_, kind_, batchId_, BatchFiles::OrderIds(members_), user_, &error_) : std::nullopt;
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
    std::optional<Refusal> refusal;
    for (int round = 0; round < 5; ++round) {
        refusal = CloseOnce();
        if (!refusal)
            return std::nullopt;
        const PayeesFiledTwice* twins = std::get_if<PayeesFiledTwice>(&*refusal);
        if (!twins)
            break;
        StatusReporter::current().SetStatusText(QString());
        if (!prompter.yesNo(QString(), TwinsQuestion(kind_, batchId_, files_.fileName, twins->earlier, twins->twice),
                Prompter::DefaultButton::No)) {
            Undo();
            return Refused();
        }
        for (const QStringList* lines : {&twins->earlier, &twins->twice})
            for (const QString& line : *lines)
                accepted_.insert(line);
    }
    Undo();
    return Told(*refusal);
}

// One close, in one transaction: the batch's header held, the batch as the run began on it, its
// orders held and none cancelled since, the payers of a FIRE file held; then the files take their
// names, the run is recorded as written with its payees and the batch's quantity set, and all of it
// is committed once no payee is filed twice as an original beyond what the operator answered for.
// What stops it is told once the transaction has ended, its holds with it.
std::optional<FileRun::Refusal> FileRun::CloseOnce()
{
    TransactionScope tx(db_, &error_);
    if (!tx.ok())
        return NotRead {};
    if (std::optional<Refusal> refusal = Decided())
        return refusal;
    return Recorded(tx);
}

// Inside the close's transaction, what the run relies on, read again under holds that last until
// the transaction ends: nullopt when the run may be recorded.
std::optional<FileRun::Refusal> FileRun::Decided()
{
    const BatchAsShown::Standing standing = BatchAsShown::Compare(
        db_, kind_, {*header_, members_, &runsAtBegin_, *runId_}, BatchAsShown::Columns::Transmission, true, error_);
    if (!standing.read)
        return NotRead {};
    if (!standing.asShown())
        return BatchChanged {standing};
    // The batch's runs as read here, under the header's hold, are the ones the closing message
    // tells of: no run of the batch can be written or marked while the close holds it.
    runsAtClose_ = standing.runs;
    // A cancel saved meanwhile waits for this transaction, or is seen here.
    const std::optional<QList<BatchMembers::Cancel>> cancelled
        = BatchMembers::CancelledBy(db_, members_, &error_, true);
    if (!cancelled)
        return NotRead {};
    if (!cancelled->isEmpty())
        return OrdersCancelled {*cancelled};
    if (!kind_.fire)
        return std::nullopt;
    // Another run closing with the same payers waits, and one that closed before is seen. The
    // payees filed before are asked for, and those the file carries twice found, while the server
    // takes the run's record (Recorded); both are told before it is committed (Twins).
    if (!BatchFiles::HoldPayers(db_, filed_, &error_))
        return NotRead {};
    return std::nullopt;
}

// The payees the file would file as originals again that the operator has not answered for, once
// the question of those filed before is answered: nullopt when there are none.
std::optional<FileRun::Refusal> FileRun::Twins()
{
    const std::unique_ptr<BatchFiles::PayeesAsked> asked = std::move(filedBefore_);
    PayeesFiledTwice twins {{}, std::exchange(twice_, {})};
    const std::optional<QStringList> before = asked->Answer(&error_);
    if (!before)
        return NotRead {};
    for (const QString& line : *before)
        if (!accepted_.contains(line))
            twins.earlier << line;
    if (!twins.earlier.isEmpty() || !twins.twice.isEmpty())
        return twins;
    return std::nullopt;
}

// Inside the close's transaction, once it decided: the files take their names and the run is
// recorded as written. Otherwise the files are under their unfinished names again.
std::optional<FileRun::Refusal> FileRun::Recorded(TransactionScope& tx)
{
    QList<int> renamed;
    QString failure;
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
    const QStringList orders = BatchFiles::OrderIds(members_);
    // What the record says at the close of what went out of its orders (told once the run is
    // recorded), and a FIRE run's questions of its payees, need nothing of the run's connection: on
    // the server they are read beside it while it takes the FIRE record's payees, as they stood
    // before this close wrote anything (what it writes is not committed, so not seen there). A
    // print-and-mail run has no payees to wait for, and reads on its own connection before it
    // writes.
    std::optional<DbError> notRead;
    const auto meanwhile = [this, &notRead, &orders] {
        DbError why;
        const std::shared_ptr<DbConnection> beside = kind_.fire ? BatchFiles::ReaderBeside(db_) : nullptr;
        DbConnection& reader = beside ? *beside : db_;
        if (!(outAtClose_ = BatchFiles::OrdersOut(reader, kind_, orders, &why, header_.get(), orders))) {
            notRead = why;
            return;
        }
        if (!kind_.fire)
            return;
        if (!(filedBefore_ = BatchFiles::AskPayeesFiledBefore(db_, filed_, cTWK::Instance().RecipientCipher(), &why)))
            notRead = why;
        twice_.clear();
        for (const QString& line : BatchFiles::PayeesTwiceInFile(filed_))
            if (!accepted_.contains(line))
                twice_ << line;
    };
    const bool ok = failure.isEmpty()
        && BatchFiles::Finish(db_, kind_, batchId_, *runId_, recorded, payees_, filed_,
            cTWK::Instance().RecipientCipher(), &error_, meanwhile)
        && (!notRead || (error_ = *notRead, false))
        && (BatchStore::UpdateQtyProc(db_, kind_, batchId_, payees_, &qtyWhy)
            || (error_ = DbError::own(qtyWhy), false));
    // A FIRE run's record stands only once no payee is found filed twice.
    const std::optional<Refusal> twins = ok && filedBefore_ ? Twins() : std::nullopt;
    filedBefore_.reset();
    if (!ok || twins || !tx.commit(&error_)) {
        // The files go back into their claims, whose names say they must not be uploaded.
        for (int i : renamed)
            claims_[size_t(i)]->Unplace();
        if (twins)
            return twins;
        if (!failure.isEmpty())
            return NotNamed {failure};
        return NotRead {};
    }
    // Named and recorded: the claims' folders, empty now, go.
    for (const std::unique_ptr<FileClaim>& claim : claims_)
        claim->Remove();
    claims_.clear();
    return std::nullopt;
}

// What stopped the close, told to the operator; nothing of the run is left by then.
Outcome FileRun::Told(const Refusal& refusal)
{
    return std::visit(
        Overloaded {
            [&](const NotRead&) { return DbFailed(); },
            [&](const BatchChanged& r) { return Crossed(r.standing, true); },
            [&](const OrdersCancelled& r) {
                QStringList lines;
                for (const BatchMembers::Cancel& c : r.orders)
                    lines << QStringLiteral("order %1 was cancelled by %2 at %3").arg(c.orderId, c.who, c.when);
                Prompter::current().info(QString(),
                    QStringLiteral("While the %1 of %2 %3 was being written, %4: the file was removed, so %5. Take "
                                   "the cancelled %6 out of the batch (Edit, select it in the Order List, Remove, "
                                   "Save) and generate again.")
                        .arg(files_.fileName, kind_.batchName, batchId_, lines.join(QStringLiteral(", ")), notWritten_,
                            r.orders.size() == 1 ? QStringLiteral("order") : QStringLiteral("orders")));
                return Failed();
            },
            [&](const PayeesFiledTwice&) {
                return Failed(QStringLiteral("Other file runs kept filing the payees of %1 %2 while it was being "
                                             "closed, so %3. Generate again.")
                                  .arg(kind_.batchName, batchId_, notWritten_));
            },
            [&](const NotNamed& r) { return Failed(r.why); },
        },
        refusal);
}

// 7. What was written, how to upload it, and what it replaces. A file is given an upload type only
// when none of its orders went out as the record says at the close: one that holds an order that went
// out is told as one that goes only in place of a file not accepted, naming the orders and the files
// they went out with.
Outcome FileRun::Tell(int* payeesOut)
{
    if (payeesOut)
        *payeesOut = payees_;
    StatusReporter::current().SetStatusText(QString());
    BatchFiles::Run now;
    now.files = named_;
    now.files.removeAll(QString());
    const QList<BatchFiles::OrderOut>& out = *outAtClose_;
    QString text = kind_.specSuccess;
    const QString kept = KeptNote(wanted_ + files_.suffixes.first(), stem_ + files_.suffixes.first());
    if (!out.isEmpty()) {
        const QString to = kind_.fire ? QStringLiteral("the IRS") : QStringLiteral("the print vendor");
        // The file they went out with, by name where it is one on record.
        QSet<QString> ids;
        bool notOnRecord = false;
        for (const BatchFiles::OrderOut& o : out) {
            if (o.files.isEmpty())
                notOnRecord = true;
            else
                ids.insert(o.files.last().id);
        }
        const QString accepted = ids.size() == 1 && !notOnRecord ? BatchFiles::FileNames(out.first().files.last())
            : out.size() == 1                                    ? QStringLiteral("the file it went out with")
                                                                 : QStringLiteral("the files they went out with");
        text += QStringLiteral("\n\nThe new %1: %2")
                    .arg(now.files.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"),
                        BatchFiles::FileNames(now))
            + kept + QStringLiteral("\n\n") + BatchFiles::OutText(kind_, out)
            + QStringLiteral(" The new file may go to %1 only in place of a file %1 did not accept: if %1 accepted %2, "
                             "the new file must not be uploaded, and what is to change of those returns is filed as "
                             "corrections.")
                  .arg(to, accepted);
        if (const QStringList notOut = BatchFiles::NotOut(BatchFiles::OrderIds(members_), out); !notOut.isEmpty())
            text += QStringLiteral(" %1 %2, which did not go out, %3 filed in a batch of %4 own.")
                        .arg(notOut.size() == 1 ? QStringLiteral("Order") : QStringLiteral("Orders"),
                            notOut.join(QStringLiteral(", ")),
                            notOut.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                            notOut.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"));
    } else {
        if (const QStringList lines = files_.uploadLines ? files_.uploadLines(named_) : QStringList(); !lines.isEmpty())
            text += QStringLiteral("\n\n") + lines.join(u'\n');
        text += kept;
        // The file replaced may have been uploaded already: the new one then files its returns again.
        // A file that went out holds none of this one's orders, and is replaced by nothing.
        if (const std::optional<BatchFiles::Run> last = BatchFiles::LastWritten(*runsAtClose_);
            last && !last->transmitted())
            text += QStringLiteral("\n\nThe new file %1 replaces %2, written by %3 at %4: only the new file may be "
                                   "uploaded, and only if %2 was not; if it was, its returns are filed already.")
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

} // namespace BatchFileRun
