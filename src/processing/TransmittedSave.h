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
// and so it does when the file holds an order that went out already (BatchFiles::OrdersOut: the new
// file went out only in place of one the IRS did not accept). A batch already saved as transmitted
// with its file is saved again without comparing what its orders hold now: its returns went out as
// that file holds them. One saved as transmitted and saved again with the orders it holds (a
// comment, an IRS id or a date mended) records no other file as the one that went out: the file it
// went out with is marked with the id and date saved, and one not on record stays so. Called by
// BatchStore::Save in three steps: Check before the save's transaction (which may ask), Decide
// inside it (which refuses), Record the file as the one that went out.
class TransmittedSave
{
public:
    // `filesOf`: the id the batch's file runs are recorded under; `stored` and `storedMembers`: the
    // batch's header and members as its edit read them (nullptr for a new batch).
    TransmittedSave(DbConnection& db, const BatchKind& kind, const QString& filesOf, const QString& batchId,
        const QList<BatchMember>& members, const cTWKBatchHeader* stored = nullptr,
        const QList<BatchMember>* storedMembers = nullptr);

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
    struct WentOutBefore // asks: the file holds orders that went out already, with another file
    {
        QList<BatchFiles::OrderOut> out;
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
    const cTWKBatchHeader* stored_;
    const QList<BatchMember>* storedMembers_;
    std::optional<BatchFiles::Run> file_; // the file the batch is saved with
    bool again_ = false; // saved as transmitted with it already
    // What went out of the batch's orders, with files other than that one.
    QList<BatchFiles::OrderOut> out_;
    // What Check read of the orders now, compared by Decide.
    std::optional<QMap<qint64, BatchFiles::Filed>> now_;
};
