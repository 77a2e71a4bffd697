#include "processing/BatchFiles.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "app/TransactionScope.h"
#include "data/StoredRow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>

namespace BatchFiles {
namespace {

QString KindKey(const BatchKind& kind)
{
    return kind.fire ? QStringLiteral("FIRE") : QStringLiteral("PM");
}

QString NativeList(const QStringList& files)
{
    QStringList shown;
    for (const QString& f : files)
        shown << QDir::toNativeSeparators(f);
    return shown.join(QStringLiteral(" and "));
}

// "orders 101, 102" or "order 101".
QString OrdersText(const QStringList& orders)
{
    return (orders.size() == 1 ? QStringLiteral("order ") : QStringLiteral("orders ")) + orders.join(QStringLiteral(", "));
}

QString Verb(const QStringList& orders)
{
    return orders.size() == 1 ? QStringLiteral("is") : QStringLiteral("are");
}

// "1 payee", "2 payees".
QString Payees(int n)
{
    return n == 1 ? QStringLiteral("1 payee") : QStringLiteral("%1 payees").arg(n);
}

// A run's columns as ReadRun takes them, of the record named F.
const QString kRunColumns = QStringLiteral("F.\"RunID\", F.\"BatchID\", F.\"Seq\", F.\"State\", F.\"Files\", "
                                           "F.\"Payees\", F.\"Members\", F.\"Started\", F.\"Finished\", "
                                           "F.\"WhoStamp\", F.\"Transmitted\"");

Run ReadRun(const QSqlQuery& q)
{
    Run r;
    r.id = q.value(0).toString();
    r.batchId = q.value(1).toString();
    r.seq = q.value(2).toLongLong();
    r.written = q.value(3).toString() == QStringLiteral("D");
    r.files = q.value(4).toString().split(u'\n', Qt::SkipEmptyParts);
    r.payees = q.value(5).toInt();
    r.members = q.value(6).toString().split(QStringLiteral(","), Qt::SkipEmptyParts);
    r.started = q.value(7).toString();
    r.finished = q.value(8).toString();
    r.who = q.value(9).toString();
    // The file id, a line end, the Trans Date.
    const QString transmitted = q.value(10).toString();
    if (!transmitted.isEmpty()) {
        r.transmittedId = transmitted.section(u'\n', 0, 0);
        r.transmittedDate = transmitted.section(u'\n', 1);
    }
    return r;
}

// The number after those of the batch's other runs, inside the caller's transaction.
std::optional<qint64> NextSeq(
    DbConnection& db, const BatchKind& kind, const QString& batchId, const QString& runId, DbError* error)
{
    std::optional<QSqlQuery> q
        = db.select({QStringLiteral("SELECT MAX(\"Seq\") FROM \"TWKBatchFiles\" WHERE \"Kind\" = ? "
                                    "AND \"BatchID\" = ? AND \"RunID\" <> ?"),
                        {KindKey(kind), batchId, runId}},
            error);
    if (!q)
        return std::nullopt;
    return (q->next() ? q->value(0).toLongLong() : 0) + 1;
}

// What the run recorded of each order it filed, by OrderID; empty for a run recorded before runs
// kept it.
std::optional<QMap<qint64, Filed>> FiledBy(DbConnection& db, const QString& runId, DbError* error)
{
    std::optional<QSqlQuery> q
        = db.select({QStringLiteral("SELECT \"OrderID\", \"Payees\", \"Latest\", \"Changes\", "
                                    "\"FormYear\" FROM \"TWKBatchFileOrders\" WHERE \"RunID\" = ?"),
                        {runId}},
            error);
    if (!q)
        return std::nullopt;
    QMap<qint64, Filed> filed;
    while (q->next())
        filed.insert(q->value(0).toLongLong(),
            Filed {q->value(1).toInt(), q->value(2).toString(), q->value(3).toLongLong(), q->value(4).toString()});
    return filed;
}

// Why what is stored of an order now is not what the file holds of it; empty when it is.
QString Differs(const QString& orderId, const std::optional<Filed>& inFile, const std::optional<Filed>& now)
{
    const Filed then = inFile.value_or(Filed {}), is = now.value_or(Filed {});
    if (then.payees != is.payees)
        return QStringLiteral("order %1 has %2 now and %3 in the file")
            .arg(orderId, Payees(is.payees))
            .arg(then.payees);
    if (then.formYear != is.formYear)
        return QStringLiteral("order %1 files for %2 now and for %3 in the file")
            .arg(orderId, is.formYear, then.formYear);
    if (then != is)
        return QStringLiteral("order %1 was changed after the file was written (its payees or its payer)").arg(orderId);
    return {};
}

} // namespace

std::optional<QList<Run>> Runs(DbConnection& db, const BatchKind& kind, const QString& batchId, DbError* error)
{
    std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT %1 FROM \"TWKBatchFiles\" F WHERE \"Kind\" = ? AND "
                                                           "\"BatchID\" = ? ORDER BY \"Seq\"")
                                                   .arg(kRunColumns),
                                               {KindKey(kind), batchId}},
        error);
    if (!q)
        return std::nullopt;
    QList<Run> runs;
    while (q->next())
        runs << ReadRun(*q);
    return runs;
}

std::optional<Run> LastWritten(const QList<Run>& runs)
{
    for (auto it = runs.crbegin(); it != runs.crend(); ++it)
        if (it->written)
            return *it;
    return std::nullopt;
}

QList<Run> Unfinished(const QList<Run>& runs)
{
    QList<Run> out;
    for (const Run& r : runs)
        if (!r.written)
            out << r;
    return out;
}

QStringList OrderIds(const QList<BatchMember>& members)
{
    QStringList ids;
    for (const BatchMember& m : members)
        ids << m.OrderID.trimmed();
    return ids;
}

QString FileNames(const Run& run)
{
    return NativeList(run.files);
}

QString UnfinishedWarning(const BatchKind& kind, const QString& batchId, const QList<Run>& runs)
{
    QStringList lines;
    for (const Run& r : Unfinished(runs))
        if (!r.files.isEmpty()) // a run still at its folder dialog has no file yet
            lines << QStringLiteral("- begun by %1 at %2: %3 (also under the name ending in \"%4\")")
                         .arg(r.who, r.started, FileNames(r), kWriting);
    if (lines.isEmpty())
        return {};
    return QStringLiteral("A file run of %1 %2 did not finish (it was stopped, or is still writing). Its files must not "
                          "be uploaded; delete them:\n%3")
        .arg(kind.batchName, batchId, lines.join(u'\n'));
}

QString Summary(const BatchKind& kind, const QString& batchId, const QList<Run>& runs)
{
    QStringList lines;
    if (const std::optional<Run> last = LastWritten(runs))
        lines << QStringLiteral("Last file: %1, written by %2 at %3 (%4 payees).")
                     .arg(FileNames(*last), last->who, last->finished)
                     .arg(last->payees);
    else
        lines << QStringLiteral("No file of this batch is recorded as written.");
    if (const QString unfinished = UnfinishedWarning(kind, batchId, runs); !unfinished.isEmpty())
        lines << unfinished;
    return lines.join(u'\n');
}

std::optional<QMap<qint64, Filed>> FiledNow(DbConnection& db, const QStringList& orderIds, DbError* error)
{
    QVariantList binds;
    for (const QString& id : orderIds) {
        bool isNumber = false;
        const qint64 n = id.trimmed().toLongLong(&isNumber);
        if (isNumber)
            binds << n;
    }
    QMap<qint64, Filed> filed;
    if (binds.isEmpty())
        return filed;
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT O.\"OrderID\", COUNT(R.\"Seq\"), MAX(R.\"DateStamp\"), SUM(R.\"ChangeCount\"), "
                        "C.\"DateStamp\", C.\"FormYear\" FROM \"TWKOrders\" O "
                        "JOIN \"Company\" C ON C.\"CompanyID\" = O.\"CompanyID\" "
                        "LEFT JOIN \"Recipient\" R ON R.\"CompanyID\" = C.\"CompanyID\" WHERE O.\"OrderID\" IN (%1) "
                        "GROUP BY O.\"OrderID\", C.\"CompanyID\", C.\"DateStamp\", C.\"FormYear\"")
                .arg(QStringLiteral("?, ").repeated(binds.size()).chopped(2)),
            binds},
        error);
    if (!q)
        return std::nullopt;
    while (q->next()) {
        Filed f {q->value(1).toInt(), std::max(q->value(2).toString(), q->value(4).toString()),
            q->value(3).toLongLong(), q->value(5).toString()};
        filed.insert(q->value(0).toLongLong(), f);
    }
    return filed;
}

std::optional<QString> Begin(DbConnection& db, const BatchKind& kind, const QString& batchId,
    const QStringList& members, const QString& user, DbError* error)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::optional<qint64> seq = NextSeq(db, kind, batchId, id, error);
    const std::optional<QMap<qint64, Filed>> filed = seq ? FiledNow(db, members, error) : std::nullopt;
    if (!filed)
        return std::nullopt;
    if (!db.exec(
            {QStringLiteral("INSERT INTO \"TWKBatchFiles\" (\"RunID\", \"Kind\", \"BatchID\", \"Seq\", \"State\", "
                            "\"Files\", \"Members\", \"Started\", \"WhoStamp\") VALUES (?, ?, ?, ?, 'W', '', ?, ?, ?)"),
                {id, KindKey(kind), batchId, *seq, members.join(u','), Clock::stamp(), user}},
            error))
        return std::nullopt;
    // Many rows to a statement: a batch of a thousand orders is not a thousand round trips.
    constexpr qsizetype kRowsAtOnce = 100;
    const QList<qint64> orders = filed->keys();
    for (qsizetype from = 0; from < orders.size(); from += kRowsAtOnce) {
        const QList<qint64> chunk = orders.mid(from, kRowsAtOnce);
        SqlStatement st {QStringLiteral("INSERT INTO \"TWKBatchFileOrders\" (\"RunID\", \"OrderID\", \"Payees\", "
                                        "\"Latest\", \"Changes\", \"FormYear\") VALUES ")
                + QStringLiteral("(?, ?, ?, ?, ?, ?), ").repeated(chunk.size()).chopped(2),
            {}};
        for (qint64 order : chunk) {
            const Filed& f = (*filed)[order];
            st.binds << id << order << f.payees << f.latest << f.changes << f.formYear;
        }
        if (!db.exec(st, error))
            return std::nullopt;
    }
    return id;
}

bool SetFiles(DbConnection& db, const QString& runId, const QStringList& files, bool& gone, DbError* error)
{
    int rows = 0;
    if (!db.exec({QStringLiteral("UPDATE \"TWKBatchFiles\" SET \"Files\" = ? WHERE \"RunID\" = ? AND \"State\" = 'W'"),
                     {files.join(u'\n'), runId}},
            error, &rows))
        return false;
    gone = rows == 0;
    return !gone;
}

bool Own(DbConnection& db, const QString& runId, std::optional<Run>& run, DbError* error)
{
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT %1 FROM \"TWKBatchFiles\" F WHERE F.\"RunID\" = ?").arg(kRunColumns), {runId}}, error);
    if (!q)
        return false;
    run.reset();
    if (q->next())
        run = ReadRun(*q);
    return true;
}

bool Finish(DbConnection& db, const BatchKind& kind, const QString& batchId, const QString& runId,
    const QStringList& files, int payees, DbError* error)
{
    const std::optional<qint64> seq = NextSeq(db, kind, batchId, runId, error);
    int rows = 0;
    if (!seq
        || !db.exec({QStringLiteral("UPDATE \"TWKBatchFiles\" SET \"State\" = 'D', \"Seq\" = ?, \"Files\" = ?, "
                                    "\"Payees\" = ?, \"Finished\" = ? WHERE \"RunID\" = ?"),
                        {*seq, files.join(u'\n'), payees, Clock::stamp(), runId}},
            error, &rows))
        return false;
    if (rows == 0 && error)
        *error = DbError::own(QStringLiteral("The record of this file run is gone."));
    return rows == 1;
}

bool Drop(DbConnection& db, const QString& runId, DbError* error)
{
    return db.exec({QStringLiteral("DELETE FROM \"TWKBatchFiles\" WHERE \"RunID\" = ?"), {runId}}, error);
}

bool MarkTransmitted(
    DbConnection& db, const QString& runId, const QString& fileId, const QString& transDate, DbError* error)
{
    return db.exec({QStringLiteral("UPDATE \"TWKBatchFiles\" SET \"Transmitted\" = ? WHERE \"RunID\" = ?"),
                       {fileId + u'\n' + transDate, runId}},
        error);
}

void Reclaim(DbConnection& db, const BatchKind& kind, const QString& batchId)
{
    DbError error;
    TransactionScope tx(db, &error);
    if (!tx.ok() || !StoredRow::ReadHeld(db, kind.headerTable, QStringLiteral("\"BatchID\" = ?"), {batchId}, &error))
        return;
    const std::optional<QList<Run>> runs = Runs(db, kind, batchId, &error);
    if (!runs)
        return;
    QList<Run> stopped = Unfinished(*runs);
    stopped.removeIf([](const Run& r) { return r.files.isEmpty(); });
    // Mostly no run was stopped: the written runs of the kind are read only when one was.
    if (stopped.isEmpty())
        return;
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT \"Files\" FROM \"TWKBatchFiles\" WHERE \"Kind\" = ? AND \"State\" = 'D'"),
            {KindKey(kind)}},
        &error);
    if (!q)
        return;
    // A name a written run holds is that run's file, whatever a stopped run once meant to call its own.
    QSet<QString> written;
    while (q->next())
        for (const QString& f : q->value(0).toString().split(u'\n', Qt::SkipEmptyParts))
            written.insert(f);
    q.reset();
    for (const Run& r : stopped)
        for (const QString& f : r.files)
            if (!written.contains(f) && QFileInfo::exists(f) && !QFile::rename(f, f + kWriting))
                QFile::remove(f);
    tx.rollback();
}

bool Follow(DbConnection& db, const BatchKind& kind, const QString& batchId, const QString& newId, DbError* error)
{
    if (newId == batchId)
        return true;
    const SqlStatement st = newId.isEmpty()
        ? SqlStatement {QStringLiteral("DELETE FROM \"TWKBatchFiles\" WHERE \"Kind\" = ? AND \"BatchID\" = ?"),
              {KindKey(kind), batchId}}
        : SqlStatement {QStringLiteral("UPDATE \"TWKBatchFiles\" SET \"BatchID\" = ? WHERE \"Kind\" = ? AND \"BatchID\" = ?"),
              {newId, KindKey(kind), batchId}};
    return db.exec(st, error);
}

std::optional<QString> TransmitRefusal(DbConnection& db, const BatchKind& kind, const QString& batchId,
    const QList<Run>& runs, const QList<BatchMember>& members, bool& noFile, DbError* error)
{
    const std::optional<Run> last = LastWritten(runs);
    noFile = !last;
    if (!last)
        return QString();
    const QStringList now = OrderIds(members);
    QStringList missing, extra;
    for (const QString& id : now)
        if (!last->members.contains(id))
            missing << id;
    for (const QString& id : last->members)
        if (!now.contains(id))
            extra << id;
    QStringList why;
    if (!missing.isEmpty())
        why << QStringLiteral("%1 of the batch %2 not in it").arg(OrdersText(missing), Verb(missing));
    if (!extra.isEmpty())
        why << QStringLiteral("%1 in it %2 no longer in the batch").arg(OrdersText(extra), Verb(extra));
    if (why.isEmpty() && now != last->members)
        why << QStringLiteral("it holds the batch's orders in another order");
    // What the file holds of each order is what is stored of it now (a run recorded before runs
    // kept it cannot tell).
    const std::optional<QMap<qint64, Filed>> inFile = FiledBy(db, last->id, error);
    if (!inFile)
        return std::nullopt;
    if (why.isEmpty() && !inFile->isEmpty()) {
        const std::optional<QMap<qint64, Filed>> stored = FiledNow(db, now, error);
        if (!stored)
            return std::nullopt;
        for (const QString& id : now) {
            const qint64 order = id.toLongLong();
            const auto then = inFile->constFind(order);
            const auto is = stored->constFind(order);
            const QString differs = Differs(id, then == inFile->cend() ? std::nullopt : std::optional(*then),
                is == stored->cend() ? std::nullopt : std::optional(*is));
            if (!differs.isEmpty())
                why << differs;
        }
    }
    if (why.isEmpty())
        return QString();
    return QStringLiteral("%1 %2 was not saved as transmitted: its last file %3 (written by %4 at %5) does not hold "
                          "what the batch holds: %6. Generate the batch's file again, upload only the new file, then "
                          "save the batch as transmitted.")
        .arg(kind.batchName, batchId, FileNames(*last), last->who, last->finished, why.join(QStringLiteral("; ")));
}

std::optional<QList<EarlierFile>> EarlierFiles(
    DbConnection& db, const BatchKind& kind, const QString& batchId, const QStringList& orderIds, DbError* error)
{
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT %1, H.\"BatchID\", H.\"TransState\", H.\"TransDate\", H.%2 FROM \"TWKBatchFiles\" F "
                        "LEFT JOIN %3 H ON H.\"BatchID\" = F.\"BatchID\" WHERE F.\"Kind\" = ? AND F.\"State\" = 'D' "
                        "AND F.\"BatchID\" <> ? ORDER BY F.\"BatchID\", F.\"Seq\"")
                .arg(kRunColumns, SqlDialect::quote(kind.fileIdColumn), SqlDialect::quote(kind.headerTable)),
            {KindKey(kind), batchId}},
        error);
    if (!q)
        return std::nullopt;
    struct Held
    {
        Run run;
        bool exists = false;
        bool transmitted = false;
        QString fileId;
        QString transDate;
        bool last = false;
    };
    QList<Held> held;
    while (q->next()) {
        Held h {ReadRun(*q), !q->value(11).isNull(), q->value(12).toString().trimmed().toUpper() == QStringLiteral("T"),
            q->value(14).toString(), q->value(13).toString(), true};
        if (!held.isEmpty() && held.last().run.batchId == h.run.batchId)
            held.last().last = false;
        held << h;
    }
    // The runs that hold each order, in one pass over their members: a long history of large
    // batches is not read again for every order.
    QHash<QString, QList<qsizetype>> holding;
    for (const QString& order : orderIds)
        holding.insert(order.trimmed(), {});
    for (qsizetype i = 0; i < held.size(); ++i)
        for (const QString& member : held[i].run.members)
            if (const auto it = holding.find(member); it != holding.end() && (it->isEmpty() || it->last() != i))
                it->append(i);
    QList<EarlierFile> earlier;
    for (const QString& order : orderIds) {
        for (const qsizetype i : holding.value(order.trimmed())) {
            const Held& h = held[i];
            const QString batch = kind.batchName + u' ' + h.run.batchId;
            const auto header = [&](const QString& fileId, const QString& date) {
                return QStringLiteral("(%1 %2, Trans Date %3)").arg(kind.fileIdLabel, fileId, date);
            };
            const bool marked = !h.run.transmittedId.isEmpty() || !h.run.transmittedDate.isEmpty();
            QString state = !h.exists ? QStringLiteral("no longer exists")
                : h.transmitted       ? QStringLiteral("is marked transmitted ") + header(h.fileId, h.transDate)
                                      : QStringLiteral("is open");
            if (h.transmitted && (h.last || !marked))
                state += h.last ? QStringLiteral(" with this file") : QStringLiteral(" with a later file");
            else if (marked)
                state += QStringLiteral("; it was saved as transmitted with this file ")
                    + header(h.run.transmittedId, h.run.transmittedDate);
            EarlierFile e;
            e.orderId = order.trimmed();
            e.run = h.run;
            e.wentOut = marked || (h.transmitted && h.last);
            e.line = QStringLiteral("order %1: %2 of %3, written by %4 at %5; %3 %6")
                         .arg(e.orderId, FileNames(h.run), batch, h.run.who, h.run.finished, state);
            earlier << e;
        }
    }
    return earlier;
}

std::optional<QStringList> WrittenHolding(DbConnection& db, const QString& orderId, DbError* error, const BatchKind* only)
{
    bool isNumber = false;
    const qint64 id = orderId.trimmed().toLongLong(&isNumber);
    QStringList lines;
    if (!isNumber)
        return lines;
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        if (only && only != kind)
            continue;
        std::optional<QSqlQuery> q = db.select(
            {QStringLiteral("SELECT \"BatchID\" FROM %1 WHERE \"OrderID\" = ?").arg(SqlDialect::quote(kind->memberTable)),
                {id}},
            error);
        if (!q)
            return std::nullopt;
        QStringList batches;
        while (q->next())
            batches << q->value(0).toString();
        q.reset();
        for (const QString& batch : batches) {
            const std::optional<QList<Run>> runs = Runs(db, *kind, batch, error);
            if (!runs)
                return std::nullopt;
            const std::optional<Run> last = LastWritten(*runs);
            if (last && last->members.contains(orderId.trimmed()))
                lines << QStringLiteral("%1 %2: its file %3 (written by %4 at %5) holds order %6")
                             .arg(kind->batchName, batch, FileNames(*last), last->who, last->finished, orderId.trimmed());
        }
    }
    return lines;
}

void WarnOfWrittenFiles(DbConnection& db, const QString& orderId, const QString& what, const BatchKind* only)
{
    DbError error;
    const std::optional<QStringList> lines = WrittenHolding(db, orderId, &error, only);
    if (!lines) {
        Prompter::current().error(QString(), error.message());
        return;
    }
    if (lines->isEmpty())
        return;
    Prompter::current().warning(QString(),
        QStringLiteral("Order %1 %2, but a batch file written already holds it:\n%3\nThat file must not be uploaded: "
                       "once the order is out of the batch, write the batch's file again and upload only the new one.")
            .arg(orderId.trimmed(), what, lines->join(u'\n')));
}

} // namespace BatchFiles
