#pragma once

#include "app/DbError.h"
#include "processing/BatchFiles.h"
#include "processing/BatchKind.h"
#include "processing/BatchMember.h"

#include <QMap>
#include <optional>
#include <variant>

class DbConnection;

// The save as transmitted of a batch, as far as its files go: which file went out. A batch may be
// saved as transmitted only with its last written file, and only while that file holds its member
// orders (in any sequence). A first save (the batch not yet saved with the file it has) also
// compares what that file holds of each order with what the batch would hold now: a difference is
// asked (default No), as that file may be the one that went out; with no file recorded it asks too,
// and so it does when an earlier file of the batch went out already (the new file went out only in
// place of one the IRS did not accept). A batch already saved as transmitted with its file is saved
// again (a comment, an IRS id or a date mended) without comparing what its orders hold now: its
// returns went out as that file holds them. Called by BatchStore::Save in three steps: Check before
// the save's transaction (which may ask), Decide inside it (which refuses), Record the file as the
// one that went out.
class TransmittedSave
{
public:
    // `stored`: the batch's header as its edit read it (nullptr for a new batch); `filesOf` the id
    // its file runs are recorded under.
    TransmittedSave(DbConnection& db, const BatchKind& kind, const QString& filesOf, const QString& batchId,
        const QList<BatchMember>& members);

    // Before the save's transaction: false after its message (refused, or a question answered No).
    bool Check();
    // Inside the save's transaction, after it holds the batch and its orders: what Check compared,
    // read again; false after its message when it is not what Check found (nothing is asked here).
    bool Decide();
    // Inside the save's transaction: the file is marked as the one that went out, with the batch's
    // file id and Trans Date.
    bool Record(const QString& fileId, const QString& transDate, DbError* error);

    // What stops a save or asks first. Each check of Check and Decide gives its own, and Told says
    // each in one place: a new refusal is a new alternative here and its branch in Told, which the
    // build asks for (docs/processing.md, "Adding a refusal to a run or a save as transmitted").
    struct DbFailed // the record or the orders could not be read
    {
        DbError error;
    };
    struct NoFileRecorded // asks: nothing shows what the file uploaded holds
    {
    };
    struct NotItsFile // refuses: the last file does not hold the batch's orders, or cannot be compared
    {
        QStringList refused;
    };
    struct WentOutBefore // asks: an earlier file of the batch went out, and the new one holds its orders again
    {
        QList<BatchFiles::Run> earlier;
    };
    struct HoldsOtherRecords // asks: the file holds other records of some orders than the batch would now
    {
        QStringList changed;
    };
    struct ChangedMeanwhile // refuses: what Check compared changed before the save could hold it
    {
    };
    using Stop = std::variant<DbFailed, NoFileRecorded, NotItsFile, WentOutBefore, HoldsOtherRecords, ChangedMeanwhile>;

private:
    // Says `stop` to the operator: false for a refusal and for a question answered No.
    bool Told(const Stop& stop) const;
    QList<Stop> Checked();

    DbConnection& db_;
    const BatchKind& kind_;
    QString filesOf_;
    QString batchId_;
    const QList<BatchMember>& members_;
    std::optional<BatchFiles::Run> file_; // the file the batch is saved with
    bool again_ = false; // saved as transmitted with it already
    // The batch's earlier files that went out (saved as transmitted with them), oldest first.
    QList<BatchFiles::Run> wentOut_;
    // What Check read of the orders now, compared by Decide.
    std::optional<QMap<qint64, BatchFiles::Filed>> now_;
};
