#pragma once

#include "fire/cFIREFormat.h"
#include "processing/BatchFiles.h"
#include "processing/BatchKind.h"
#include "processing/BatchMember.h"

#include <QMap>

#include <functional>
#include <memory>
#include <optional>

class DbConnection;

// How a production batch's files are written and how the file that went out is recorded: the
// protocol that keeps one filed original per payee. A file run goes step by step, each step a
// function of its own (BatchFileRun.cpp), called in this order by Run:
//
//   1. Ask    the batch as its screen shows it, no member order cancelled, and the operator's
//             questions (a batch whose file went out, orders another batch's file took out)
//   2. Hold   one run of the batch at a time, in any program on the database; what stopped runs
//             of the batch left behind is tidied
//   3. Begin  the run's record, unfinished, in a short transaction holding the batch's header
//   4. Claim  the folder the operator picks, and names in it no other run can take
//   5. Write  the files, in folders of the run's own under names that say they are not finished
//   6. Close  one transaction decides, reading again under its holds what the run relies on: the
//             batch as the run began on it, no member order cancelled since, no payee filed as an
//             original twice unless the operator said so; only then do the files take their names
//             and is the run recorded as written
//   7. Tell   what was written and what to upload
//
// A check made before the Close may ask the operator; the Close decides, and puts no question while
// it holds anything: it lets go, asks, and closes again.
//
// Beside the runs, a save as transmitted (BatchStore::Save) records which file went out, in three
// steps of TransmittedSave: Check before the save's transaction (which may ask), Decide inside it
// (which refuses), Record the file as the one that went out.
namespace BatchFileRun {

enum class Outcome
{
    Written,
    NotWritten, // refused, failed or cancelled, after its message
    Stale,      // the batch is not stored as shown: nothing written, the screen shows it again
};

// The files of one kind of run.
struct Files
{
    QString folderCaption; // "Select SpecFile Output Directory"
    QString stemPrefix;    // "IRST-FB1", before the stamp
    QStringList suffixes;  // one a file
    QString fileName;      // "IRS Spec File", as messages name it
    // Writes the files at the paths given (one per suffix); the paths it made are kept, the others
    // cleared; what a FIRE file holds of each order in `filed`. False after its message.
    std::function<bool(const QList<BatchMember>& members, QStringList& paths, int& payees,
        QMap<qint64, cFIREFormat::FiledOrder>& filed)>
        write;
    // Asked once the questions are answered, before anything is recorded; false after its message.
    std::function<bool()> beforeFolder = {};
    // The lines that tell the operator how to upload the files written (their final names).
    std::function<QStringList(const QStringList& files)> uploadLines = {};
};

// The batch's file run. `shown`: the members the operator's screen shows.
Outcome Run(DbConnection& db, const BatchKind& kind, const QString& batchId, const QList<BatchMember>& shown,
    const QString& user, const Files& files, int* payees = nullptr);

// Tests: called between the claims of a run's files and their writing, with the claims' paths (a
// racer at that moment); an empty function removes it.
void SetClaimedHook(std::function<void(const QStringList& claims)> hook);

// Said when the name a file was to have (`wanted`) was taken in its folder: nothing there is
// replaced, and the file written is named otherwise. Empty when it has its name.
QString KeptNote(const QString& wanted, const QString& written);

// The save as transmitted of a batch, as far as its files go. A batch may be saved as transmitted
// only with a file that holds its member orders. A first save (the batch not yet saved with the file
// it has) also compares what that file holds of each order with what the batch would hold now: a
// difference is asked (default No), as that file may be the one that went out; with no file
// recorded it asks too. A batch already saved as transmitted with its file is saved again (a
// comment, an IRS id or a date mended) without comparing what its orders hold now: its returns
// went out as that file holds them.
class TransmittedSave
{
public:
    // `stored`: the batch's header as its edit read it (nullptr for a new batch); `filesOf` the id
    // its file runs are recorded under.
    TransmittedSave(DbConnection& db, const BatchKind& kind, const QString& filesOf, const QString& batchId,
        const cTWKBatchHeader* stored, const QList<BatchMember>& members);

    // Before the save's transaction: false after its message (refused, or a question answered No).
    bool Check();
    // Inside the save's transaction, after it holds the batch and its orders: what Check compared,
    // read again; false after its message when it is not what Check found (nothing is asked here).
    bool Decide();
    // Inside the save's transaction: the file is marked as the one that went out, with the batch's
    // file id and Trans Date.
    bool Record(const QString& fileId, const QString& transDate, DbError* error);

private:
    DbConnection& db_;
    const BatchKind& kind_;
    QString filesOf_;
    QString batchId_;
    const cTWKBatchHeader* stored_;
    const QList<BatchMember>& members_;
    std::optional<BatchFiles::Run> file_; // the file the batch is saved with
    bool again_ = false;                  // saved as transmitted with it already
    // What Check read of the orders now, compared by Decide.
    std::optional<QMap<qint64, BatchFiles::Filed>> now_;
};

} // namespace BatchFileRun
