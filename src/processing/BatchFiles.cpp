#include "processing/BatchFiles.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "app/TransactionScope.h"

#include <QDir>
#include <QSqlQuery>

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

} // namespace

std::optional<QList<Run>> Runs(DbConnection& db, const BatchKind& kind, const QString& batchId, DbError* error)
{
    std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT \"Seq\", \"State\", \"Files\", \"Payees\", \"Members\", "
                                                           "\"Started\", \"Finished\", \"WhoStamp\" FROM \"TWKBatchFiles\" "
                                                           "WHERE \"Kind\" = ? AND \"BatchID\" = ? ORDER BY \"Seq\""),
                                               {KindKey(kind), batchId}},
        error);
    if (!q)
        return std::nullopt;
    QList<Run> runs;
    while (q->next()) {
        Run r;
        r.seq = q->value(0).toLongLong();
        r.written = q->value(1).toString() == QStringLiteral("D");
        r.files = q->value(2).toString().split(u'\n', Qt::SkipEmptyParts);
        r.payees = q->value(3).toInt();
        r.members = q->value(4).toString().split(QStringLiteral(","), Qt::SkipEmptyParts);
        r.started = q->value(5).toString();
        r.finished = q->value(6).toString();
        r.who = q->value(7).toString();
        runs << r;
    }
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

std::optional<qint64> Begin(DbConnection& db, const BatchKind& kind, const QString& batchId, const QStringList& files,
    const QStringList& members, const QString& user, DbError* error)
{
    TransactionScope tx(db, error);
    std::optional<QSqlQuery> q = tx.ok()
        ? db.select({QStringLiteral("SELECT MAX(\"Seq\") FROM \"TWKBatchFiles\" WHERE \"Kind\" = ? AND \"BatchID\" = ?"),
                        {KindKey(kind), batchId}},
              error)
        : std::nullopt;
    if (!q)
        return std::nullopt;
    const qint64 seq = (q->next() ? q->value(0).toLongLong() : 0) + 1;
    q.reset();
    if (!db.exec({QStringLiteral("INSERT INTO \"TWKBatchFiles\" (\"Kind\", \"BatchID\", \"Seq\", \"State\", \"Files\", "
                                 "\"Members\", \"Started\", \"WhoStamp\") VALUES (?, ?, ?, 'W', ?, ?, ?, ?)"),
                     {KindKey(kind), batchId, seq, files.join(u'\n'), members.join(u','), Clock::stamp(), user}},
            error)
        || !tx.commit(error))
        return std::nullopt;
    return seq;
}

bool Finish(DbConnection& db, const BatchKind& kind, const QString& batchId, qint64 seq, const QStringList& files,
    int payees, DbError* error)
{
    return db.exec({QStringLiteral("UPDATE \"TWKBatchFiles\" SET \"State\" = 'D', \"Files\" = ?, \"Payees\" = ?, "
                                   "\"Finished\" = ? WHERE \"Kind\" = ? AND \"BatchID\" = ? AND \"Seq\" = ?"),
                       {files.join(u'\n'), payees, Clock::stamp(), KindKey(kind), batchId, seq}},
        error);
}

bool Drop(DbConnection& db, const BatchKind& kind, const QString& batchId, qint64 seq, DbError* error)
{
    return db.exec({QStringLiteral("DELETE FROM \"TWKBatchFiles\" WHERE \"Kind\" = ? AND \"BatchID\" = ? AND \"Seq\" = ?"),
                       {KindKey(kind), batchId, seq}},
        error);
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

QString TransmitRefusal(const BatchKind& kind, const QString& batchId, const QList<Run>& runs,
    const QList<BatchMember>& members, bool& noFile)
{
    const std::optional<Run> last = LastWritten(runs);
    noFile = !last;
    if (!last)
        return {};
    const QStringList now = OrderIds(members);
    if (now == last->members)
        return {};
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
    if (why.isEmpty())
        why << QStringLiteral("it holds the batch's orders in another order");
    return QStringLiteral("%1 %2 was not saved as transmitted: its last file %3 (written by %4 at %5) does not hold "
                          "what the batch holds: %6. Generate the batch's file again, upload only the new file, then "
                          "save the batch as transmitted.")
        .arg(kind.batchName, batchId, FileNames(*last), last->who, last->finished, why.join(QStringLiteral("; ")));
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
