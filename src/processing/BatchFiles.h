#pragma once

#include "fire/cFIREFormat.h"
#include "processing/BatchKind.h"
#include "processing/BatchMember.h"

#include <QMap>
#include <functional>
#include <memory>
#include <optional>

class DbConnection;
class DbHold;
class FieldCipher;
struct DbError;

// The record of the files a production batch's runs wrote (table TWKBatchFiles): which files, by
// whom and when, how many payees, which member orders they hold and what they filed of each. A
// run is recorded under a key of its own before it asks for its folder, and marked written only
// when its files have their names: a run that never got there (stopped, or still writing) stays
// unfinished, and its files must not be uploaded. A run's record stays with its batch: carried
// along when the batch is renamed, and kept when it is deleted, marked with the deletion (so a run
// whose batch was deleted, even if made again under its id, finds it so, and what the deleted
// batch's files held is still known). A run records the machine it was made on (its host name and
// its machine id, as two machines may share a name): its files are on that machine's disks or
// folders, and only there can they be seen to be gone.
namespace BatchFiles {

// The name a file has while its run writes it.
inline const QString kWriting = QStringLiteral(".unfinished");

struct Run
{
    QString id; // the run's own key
    QString batchId; // the batch whose record it is now
    qint64 seq = 0;
    bool written = false; // the files have their names
    QStringList files;
    int payees = 0;
    QStringList members; // the member orders the files hold, in Seq order
    QString started;
    QString finished;
    QString who;
    // The host name of the machine the run was made on; empty for a run recorded before runs kept it.
    QString machine;
    // That machine's id; empty for a run recorded before runs kept it (it is then known by its name).
    QString machineId;
    // Set when the batch was saved as transmitted with this run's files as its last ones: the file
    // id and the Trans Date it was saved with.
    QString transmittedId;
    QString transmittedDate;
    // Set once its batch was deleted: the record stays, under the batch's id as it was.
    QString goneWho;
    QString goneWhen;

    bool transmitted() const { return !transmittedId.isEmpty() || !transmittedDate.isEmpty(); }
    bool gone() const { return !goneWho.isEmpty() || !goneWhen.isEmpty(); }
};

// What a file holds of one order, or what is stored of it now: its payees, the last stamp of
// them and of its payer, the sum of the payees' change counters, its filing year. A FIRE file's
// record holds instead its payee records and payment year and the digest of what it holds of the
// order (cFIREFormat::FiledOrder).
struct Filed
{
    int payees = 0;
    QString latest;
    qint64 changes = 0;
    QString formYear;
    QByteArray digest = {};

    bool operator==(const Filed&) const = default;
};

// The batch's runs (not those of a batch of its id deleted before), oldest first; nullopt when
// they cannot be read.
std::optional<QList<Run>> Runs(DbConnection& db, const BatchKind& kind, const QString& batchId, DbError* error);
// The last run whose files were written; nullopt when none was.
std::optional<Run> LastWritten(const QList<Run>& runs);
// The runs that never finished.
QList<Run> Unfinished(const QList<Run>& runs);

// The member orders of a list, in list order, as the record keeps them.
QStringList OrderIds(const QList<BatchMember>& members);

// "IRST-FB1-20130115103000.irs and IRST-FB1-20130115103000-Correction.irs", native separators.
QString FileNames(const Run& run);

// What went out, read in one place. Whether an order went out, and with which file, is one answer
// that every step asking it reads here: a run's questions and its closing message, a save as
// transmitted, the warnings of an order taken out or cancelled, and the batch's screen. An order
// went out with the files recorded as the ones that went out (a batch saved as transmitted with
// them, one reopened or deleted since too) that hold it. With none, it went out with a file not on
// record when it is marked as gone out: its own Trans State "T" of the kind, or the "T" of the
// header of the batch it is in (a batch saved as transmitted before any file of it was recorded,
// or before the program recorded files).
struct OrderOut
{
    QString orderId;
    // The files that went out holding the order, oldest first; empty for a file not on record.
    QList<Run> files;
    // With no file: the mark's file id and Trans Date, where it holds them.
    QString markedId;
    QString markedDate;
};
// The orders of `orderIds` that went out, in their order; nullopt when the record cannot be read.
// `header`, when given, is the stored header of the batch whose stored members are `members`.
std::optional<QList<OrderOut>> OrdersOut(DbConnection& db, const BatchKind& kind, const QStringList& orderIds,
    DbError* error, const cTWKBatchHeader* header = nullptr, const QStringList& members = {});
// The orders as the record says they went out, one sentence a file they went out with (as
// WentOut says it, naming these orders), or a file not on record: "Order 791 went out with a file
// not on record (IRS ID: ID-0, Trans Date 01/15/2013), and its returns are filed as that file holds
// them."
QString OutText(const BatchKind& kind, const QList<OrderOut>& out);
// Of `orderIds`, those `out` does not name (the orders that did not go out), in their order.
QStringList NotOut(const QStringList& orderIds, const QList<OrderOut>& out);

// The warning that names the unfinished runs' files as not to be uploaded, with who began each run,
// when and on which machine; empty for none. What a run of this machine left is named as it is (its
// files, or the folders it was writing them in); another machine's is named by the files' names.
QString UnfinishedWarning(const BatchKind& kind, const QString& batchId, const QList<Run>& runs);
// What the batch's screen says of its files, for the batch with this stored header, members and
// runs: what went out of its orders and with which file (OrdersOut), the last file written (told
// as one that goes only in place of a file not accepted where it holds an order that went out, and
// as not to be uploaded where it does not hold the batch's orders or holds one cancelled since it was
// written, with what is then to be done as the operator who cancelled it was told), and the
// unfinished runs. nullopt when the record cannot be read.
std::optional<QString> Summary(DbConnection& db, const BatchKind& kind, const cTWKBatchHeader& header,
    const QStringList& members, const QList<Run>& runs, DbError* error);

// What is stored now of each of the orders, by OrderID; nullopt when it cannot be read.
std::optional<QMap<qint64, Filed>> FiledNow(DbConnection& db, const QStringList& orderIds, DbError* error);

// One file run of a batch at a time, in any program on the database: the hold a run takes before
// it records itself and keeps until its close. nullptr when another run holds the batch (`error`
// unset) or when the hold cannot be asked for (`error` set). A lock file of the batch that a
// program on another host made (a SQLite database in a shared folder) is named to the operator,
// who is asked (default No) whether its program stopped: then it is removed and the hold taken,
// `takenOver` set. So is a lock file of the batch that cannot be read, which no program can judge;
// kept, `kept` says so in place of a run under way. What stands at the lock file's path and is no
// file (a named pipe, a link, a folder) is named as what it is; a folder, which the program does
// not remove, only in `kept`.
std::unique_ptr<DbHold> Hold(DbConnection& db, const BatchKind& kind, const QString& batchId, DbError* error,
    bool* takenOver = nullptr, QString* kept = nullptr);
// The refusal of a run while another run of the batch holds it, naming that run from `runs`.
QString UnderWay(const BatchKind& kind, const QString& batchId, const QList<Run>& runs);

// Records, inside the caller's transaction (which holds the batch's header), a run that is about
// to write the files of `members` as unfinished and with no files yet; a print-and-mail run with
// what is stored of each order now. Its key, or nullopt with `error` set.
std::optional<QString> Begin(DbConnection& db, const BatchKind& kind, const QString& batchId,
    const QStringList& members, const QString& user, DbError* error);
// Records the paths of the files the run is about to make (before it makes them, so that a run
// stopped at any moment leaves no file its record does not name). False with `error` set when it
// could not; `gone` set (and nothing written) when the run's batch was deleted meanwhile.
bool SetFiles(DbConnection& db, const QString& runId, const QStringList& files, bool& gone, DbError* error);
// The run's own record as stored now, nullopt in `run` when it is gone. False when it cannot be read.
bool Own(DbConnection& db, const QString& runId, std::optional<Run>& run, DbError* error);
// The connection beside db's when reads of what other connections committed may go there: on the
// server, outside an enclosing transaction (which may hold runs of its own that they must see);
// nullptr otherwise.
std::shared_ptr<DbConnection> ReaderBeside(DbConnection& db);
// Marks the run written with the files it made and its payees, as its batch's latest, inside the
// caller's transaction (which holds the batch's header). A FIRE run records what its files hold of
// each order (`filed`) and the payees of its originals' file, their TINs enciphered with `cipher`
// while recipient encryption is on. `meanwhile`, when given, is called once: on the server while it
// takes the payees, when reads of what other runs committed go beside the connection (as
// AskPayeesFiledBefore's do); otherwise before anything of the record is written. A record that
// fails before all its payees went may not call it; true means it was called.
bool Finish(DbConnection& db, const BatchKind& kind, const QString& batchId, const QString& runId,
    const QStringList& files, int payees, const QMap<qint64, cFIREFormat::FiledOrder>& filed, const FieldCipher* cipher,
    DbError* error, const std::function<void()>& meanwhile = {});
// Removes the record of a run that wrote nothing, and only that one.
bool Drop(DbConnection& db, const QString& runId, DbError* error);
// Carries a batch's runs to its new id inside the caller's transaction.
bool Follow(DbConnection& db, const BatchKind& kind, const QString& batchId, const QString& newId, DbError* error);
// Keeps the records of a batch's runs when the batch is deleted, inside the caller's transaction:
// marked with who deleted it and when, under its id as it was, no longer the runs of a batch of
// that id, and still found by what their files held.
bool KeepAfterDelete(
    DbConnection& db, const BatchKind& kind, const QString& batchId, const QString& user, DbError* error);
// Notes on the run that its batch was saved as transmitted with its files as the last ones.
bool MarkTransmitted(
    DbConnection& db, const QString& runId, const QString& fileId, const QString& transDate, DbError* error);

// For a run that holds the batch (Hold): the batch's other unfinished runs were stopped. Gives the
// files of those that got their names (stopped between naming them and recording themselves as
// written) their unfinished names back, or removes them where that cannot be done, so nothing
// that looks ready to upload stays; the record still names them. A stopped run that named no file
// is dropped, and so is one made on this machine none of whose files exists under either name
// (the operator deleted them as told); one made on another machine, or on one not recorded, or
// whose machine id (or this machine's) is not known, is kept, since its files cannot be seen here. A hold taken over
// from another host's lock file
// (`takenOver`) does not show that that host's runs stopped: only this machine's are tidied then.
// The emptied claims that a written run of this machine left beside its named files (stopped as its
// close committed) are removed. Quietly does nothing when the batch's header cannot be had.
void Reclaim(DbConnection& db, const BatchKind& kind, const QString& batchId, bool takenOver);

// What the batch's file would hold of each order if it were written now (a FIRE batch's: its
// payee records and digest), or nullopt with `why` set when it could not be made now.
using Rehearsal = std::function<std::optional<QMap<qint64, Filed>>(const QList<BatchMember>& members, QString& why)>;

// How the file a batch is saved as transmitted with stands to the batch as it is now.
struct AgainstFile
{
    // Why the batch cannot be saved with the file: it does not hold the batch's orders, or what it
    // holds of them cannot be compared now. One line each.
    QStringList refused;
    // The orders of which the file holds other records than the batch would now (a payer or payee
    // corrected since it was written), one line each: the file may have gone out as it is.
    QStringList changed;
    // What the comparison read of the orders now (their records made again, or the stamps of their
    // payees and payer for a file recorded without digests), for the save to read again at its
    // commit; nullopt when it compared no content.
    std::optional<QMap<qint64, Filed>> now;
};
// The file `file` against the batch's `members`: its orders (in any sequence), and with `content` what it holds of
// each (`rehearse` for a file recorded with its digests, the stored stamps of the orders and their
// payer otherwise). nullopt when the orders cannot be read.
std::optional<AgainstFile> CompareWithFile(DbConnection& db, const Run& file, const QList<BatchMember>& members,
    const Rehearsal& rehearse, bool content, DbError* error);
// What is compared at the save's commit with AgainstFile::now: the same reading again.
std::optional<QMap<qint64, Filed>> ReadAgain(DbConnection& db, const Run& file, const QList<BatchMember>& members,
    const Rehearsal& rehearse, QString& why, DbError* error);
// What went out with the batch's files `runs` (those it was saved as transmitted with): "FIRE batch
// FB1 was saved as transmitted with its file … (written by …; IRS ID: …, Trans Date …): order 101
// went out with it, and its returns are filed as that file holds them." One sentence a file.
QString WentOut(const BatchKind& kind, const QList<Run>& runs);

// A written file of another batch of the kind (one deleted since included) that holds one of the
// orders a run is about to write.
struct EarlierFile
{
    QString orderId;
    Run run;
    // The other batch was saved as transmitted with this file: the order went out with it (as
    // OrdersOut reads it).
    bool wentOut = false;
    QString line; // "order 102: <file> of FIRE batch FB1, written by ... at ...; FIRE batch FB1 is open"
};
// The written files of the kind's other batches, and of batches deleted since, that hold the
// orders, by order; nullopt when they cannot be read.
std::optional<QList<EarlierFile>> EarlierFiles(
    DbConnection& db, const BatchKind& kind, const QString& batchId, const QStringList& orderIds, DbError* error);

// The payees a FIRE run's originals' file would carry that an earlier written file (of any batch,
// deleted ones too) carried as originals for another order: one line each, naming both orders and
// that file. Empty for none; nullopt when they cannot be read.
std::optional<QStringList> PayeesFiledBefore(
    DbConnection& db, const QMap<qint64, cFIREFormat::FiledOrder>& filed, const FieldCipher* cipher, DbError* error);
// The same question in two steps, so that a run's close writes its record while the server looks
// the payees up. Ask, with the payers held (HoldPayers), sends it: on the server its reads go to
// the connection beside the run's, where they read what other runs committed, the last left to
// run there (inside an enclosing transaction it is asked at once, on the run's own). Answer waits
// for it and says the lines.
// `filed` must outlive the question. Nullptr or nullopt when it cannot be read.
class PayeesAsked
{
public:
    ~PayeesAsked();
    std::optional<QStringList> Answer(DbError* error);
    struct State;

private:
    friend std::unique_ptr<PayeesAsked> AskPayeesFiledBefore(DbConnection& db,
        const QMap<qint64, cFIREFormat::FiledOrder>& filed, const FieldCipher* cipher, DbError* error);
    explicit PayeesAsked(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};
std::unique_ptr<PayeesAsked> AskPayeesFiledBefore(
    DbConnection& db, const QMap<qint64, cFIREFormat::FiledOrder>& filed, const FieldCipher* cipher, DbError* error);
// The payees a FIRE run's originals' file carries as originals for two orders or more (a payer's two
// filers, a filer's two company rows in one batch): one line each. Empty for none.
QStringList PayeesTwiceInFile(const QMap<qint64, cFIREFormat::FiledOrder>& filed);
// Inside the caller's transaction: holds the payers whose payees a FIRE run's originals' file
// carries until it ends, so that two runs closing at once, of any batches, read each other's
// payees (DbHold::HoldInTransaction). False with `error` set when they are not had.
bool HoldPayers(DbConnection& db, const QMap<qint64, cFIREFormat::FiledOrder>& filed, DbError* error);

// The written files that hold an order, of either kind (or of `only`).
struct Holding
{
    // The files it went out with, as OrdersOut reads it (of any batch, one deleted since too), or a
    // file not on record: one line each.
    QStringList wentOut;
    // The last written files of the batches that hold it, where not among those, each with what is
    // left to do of the batch's other orders as the record says they went out: one line each.
    QStringList written;
};
// nullopt when they cannot be read.
std::optional<Holding> WrittenHolding(
    DbConnection& db, const QString& orderId, DbError* error, const BatchKind* only = nullptr);
// Tells the operator who took the order out of its batch or cancelled it (`what`: "was
// cancelled") which written files hold it. A file saved as transmitted went out: the order's
// returns are filed with it, and what is to change of them is filed as corrections (or taken up
// with the customer), never by a new upload. Any other written file must not be uploaded; the
// batch's file is written again and uploaded only where none of its other orders went out, and
// otherwise those are named with the file they went out with and an order that did not go out is
// filed in a batch of its own. Says nothing when no written file holds it.
void WarnOfWrittenFiles(DbConnection& db, const QString& orderId, const QString& what, const BatchKind* only = nullptr);

} // namespace BatchFiles
