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
// it holds anything: it lets go, asks, and closes again. Each check of the Close returns its own
// refusal, and one place tells each (docs/processing.md, "Adding a refusal to a run or a save as
// transmitted").
//
// Beside the runs, a save as transmitted (BatchStore::Save) records which file went out
// (TransmittedSave).
namespace BatchFileRun {

enum class Outcome
{
    Written,
    NotWritten, // refused, failed or cancelled, after its message
    Stale, // the batch is not stored as shown: nothing written, the screen shows it again
};

// The files of one kind of run.
struct Files
{
    QString folderCaption; // "Select SpecFile Output Directory"
    QString stemPrefix; // "IRST-FB1", before the stamp
    QStringList suffixes; // one a file
    QString fileName; // "IRS Spec File", as messages name it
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

} // namespace BatchFileRun
