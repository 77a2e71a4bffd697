#include "processing/TransmittedSave.h"

#include "app/DataFolder.h"
#include "app/Overloaded.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "fire/FireTransmitter.h"
#include "fire/cFIREFormat.h"

#include <QSet>

namespace {

// What the batch's file would hold of each order if it were written now (a FIRE batch's: its
// records, made into a working file that is removed at once), for the comparison with the file
// recorded.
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
        fire.decipherWith(cTWK::Instance().RecipientCipher());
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

// "FIRE batch FB1", as a file of it is named: "IRST-FB1-….irs (written by OPER at …)".
QString Written(const BatchFiles::Run& file)
{
    return QStringLiteral("%1 (written by %2 at %3)").arg(BatchFiles::FileNames(file), file.who, file.finished);
}

} // namespace

TransmittedSave::TransmittedSave(DbConnection& db, const BatchKind& kind, const QString& filesOf,
    const QString& batchId, const QList<BatchMember>& members, const cTWKBatchHeader* stored,
    const QList<BatchMember>* storedMembers)
    : db_(db)
    , kind_(kind)
    , filesOf_(filesOf)
    , batchId_(batchId)
    , members_(members)
    , stored_(stored)
    , storedMembers_(storedMembers)
{ }

// T1. The batch's last written file against the batch: it must hold the batch's orders; a first
// save also compares what it holds of each with what the batch would hold now, and asks.
bool TransmittedSave::Check()
{
    for (const Stop& stop : Checked())
        if (!Told(stop))
            return false;
    return true;
}

// What T1 finds, in the order it is told: a refusal alone, or the questions to put.
QList<TransmittedSave::Stop> TransmittedSave::Checked()
{
    DbError error;
    const std::optional<QList<BatchFiles::Run>> runs = BatchFiles::Runs(db_, kind_, filesOf_, &error);
    if (!runs)
        return {Stop {DbFailed {error}}};
    const QStringList orders = BatchFiles::OrderIds(members_);
    const QStringList stored = storedMembers_ ? BatchFiles::OrderIds(*storedMembers_) : QStringList();
    // Saved as transmitted already and saved again with the orders it holds: what went out stays as
    // the record says, whatever was written since. The file it went out with is marked again.
    if (stored_ && stored_->TransState.trimmed().toUpper() == QStringLiteral("T")
        && QSet<QString>(orders.cbegin(), orders.cend()) == QSet<QString>(stored.cbegin(), stored.cend())) {
        for (const BatchFiles::Run& r : *runs)
            if (r.written && r.transmitted())
                file_ = r;
        again_ = true;
        return {};
    }
    file_ = BatchFiles::LastWritten(*runs);
    if (!file_)
        return {Stop {NoFileRecorded {}}};
    // Saved as transmitted with this file already, the batch's returns went out as it holds them.
    again_ = file_->transmitted();
    // What went out of the batch's orders, and of the file's, with another file or one not on record.
    std::optional<QList<BatchFiles::OrderOut>> batchOut, fileOut;
    if (!again_
        && (!(batchOut = BatchFiles::OrdersOut(db_, kind_, orders, &error, stored_, stored))
            || !(fileOut = BatchFiles::OrdersOut(db_, kind_, file_->members, &error, stored_, stored))))
        return {Stop {DbFailed {error}}};
    out_ = batchOut.value_or(QList<BatchFiles::OrderOut>());
    StatusReporter::current().SetStatusText(
        QStringLiteral("Comparing the last file of %1 %2 with the batch...").arg(kind_.batchName, batchId_));
    const std::optional<BatchFiles::AgainstFile> against
        = BatchFiles::CompareWithFile(db_, *file_, members_, WouldHold(db_, kind_), !again_, &error);
    StatusReporter::current().SetStatusText(QString());
    if (!against)
        return {Stop {DbFailed {error}}};
    if (!against->refused.isEmpty())
        return {Stop {NotItsFile {against->refused}}};
    now_ = against->now;
    QList<Stop> questions;
    if (fileOut && !fileOut->isEmpty())
        questions << WentOutBefore {*fileOut};
    if (!against->changed.isEmpty())
        questions << HoldsOtherRecords {against->changed};
    return questions;
}

// T2. What Check compared, read again inside the save's transaction: a change made since refuses.
bool TransmittedSave::Decide()
{
    if (!file_ || !now_)
        return true;
    DbError error;
    QString why;
    const std::optional<QMap<qint64, BatchFiles::Filed>> again
        = BatchFiles::ReadAgain(db_, *file_, members_, WouldHold(db_, kind_), why, &error);
    if (!again && why.isEmpty())
        return Told(DbFailed {error});
    if (!again || *again != *now_)
        return Told(ChangedMeanwhile {});
    return true;
}

// T3. The file the batch was saved with is the one that went out: a later run of another batch that
// holds one of its orders asks before writing it again.
bool TransmittedSave::Record(const QString& fileId, const QString& transDate, DbError* error)
{
    return !file_ || BatchFiles::MarkTransmitted(db_, file_->id, fileId, transDate, error);
}

bool TransmittedSave::Told(const Stop& stop) const
{
    Prompter& prompter = Prompter::current();
    const QString batch = kind_.batchName + u' ' + batchId_;
    // What a file that was not uploaded leaves to do, as the record says what went out: with no
    // earlier file of the batch gone out, the batch's file is written again; otherwise the returns
    // of the file that went out are filed, and nothing new of the batch is uploaded.
    const auto ifNotUploaded = [&] {
        if (out_.isEmpty())
            return QStringLiteral("write the batch's file again, upload only the new one and then save the batch as "
                                  "transmitted");
        return BatchFiles::OutText(kind_, out_)
            + QStringLiteral(" What is to change of them is filed as corrections or taken up with the customer, an "
                             "order that file does not hold is filed in a batch of its own, and no new file of the "
                             "batch is uploaded");
    };
    return std::visit(
        Overloaded {
            [&](const DbFailed& s) {
                prompter.error(
                    QStringLiteral("cmdSave_Click()"), s.error.isLockWait() ? s.error.text : s.error.errorLine());
                return false;
            },
            [&](const NoFileRecorded&) {
                return prompter.yesNo(QString(),
                    QStringLiteral("No file of %1 is recorded as written, so nothing shows that the file uploaded "
                                   "holds the batch's orders. Save the batch as transmitted anyway?")
                        .arg(batch),
                    Prompter::DefaultButton::No);
            },
            [&](const NotItsFile& s) {
                // The record says whether the file went out: its returns are then filed as it holds
                // them, and nothing new of the batch is to be uploaded.
                QString text
                    = QStringLiteral("%1 was not saved as transmitted: its last file %2 does not hold what the "
                                     "batch holds: %3.\n")
                          .arg(batch, Written(*file_), s.refused.join(QStringLiteral("; ")));
                if (again_)
                    text += BatchFiles::WentOut(kind_, {*file_})
                        + QStringLiteral(" What is to change of them is filed as corrections or taken up with the "
                                         "customer, and an order that file does not hold is filed in a batch of its "
                                         "own: no new file of the batch is to be uploaded.");
                else
                    text += QStringLiteral("If that file was uploaded, the returns it holds are filed as it holds "
                                           "them: what differs is filed as corrections, not in a new file of "
                                           "originals. If it was not, %1.")
                                .arg(ifNotUploaded());
                prompter.info(QString(), text);
                return false;
            },
            [&](const WentOutBefore& s) {
                return prompter.yesNo(QString(),
                    QStringLiteral("%1\nIts last file %2 was written since. Save %3 as transmitted with it only if it "
                                   "went to %4 in place of a file %4 did not accept: otherwise the returns of the "
                                   "orders named are filed already, and the new file must not go out.\nSave %3 as "
                                   "transmitted with %5?")
                        .arg(BatchFiles::OutText(kind_, s.out), Written(*file_), batch,
                            kind_.fire ? QStringLiteral("the IRS") : QStringLiteral("the print vendor"),
                            BatchFiles::FileNames(*file_)),
                    Prompter::DefaultButton::No);
            },
            [&](const HoldsOtherRecords& s) {
                return prompter.yesNo(QString(),
                    QStringLiteral("The last file of %1, %2, does not hold what the batch holds now: %3.\nIf that file "
                                   "is the one uploaded, its returns are filed as it holds them: save the batch as "
                                   "transmitted with it, and what differs is filed as corrections, not in a new file "
                                   "of originals. If it was not uploaded, answer No%4.\nSave %1 as transmitted "
                                   "with %5?")
                        .arg(batch, Written(*file_), s.changed.join(QStringLiteral("; ")),
                            (out_.isEmpty() ? QStringLiteral(", ") : QStringLiteral(": ")) + ifNotUploaded(),
                            BatchFiles::FileNames(*file_)),
                    Prompter::DefaultButton::No);
            },
            [&](const ChangedMeanwhile&) {
                prompter.info(QString(),
                    QStringLiteral("The payees or payers of %1 were changed by another user while it was being "
                                   "saved; nothing was saved. Save again.")
                        .arg(batch));
                return false;
            },
        },
        stop);
}
