#include "processing/BatchFiles.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/DbError.h"
#include "app/DbHold.h"
#include "app/FileClaim.h"
#include "app/Machine.h"
#include "app/PreparedStatements.h"
#include "app/Prompter.h"
#include "app/RowScan.h"
#include "app/SqlDialect.h"
#include "app/TransactionScope.h"
#include "data/FieldCipher.h"
#include "data/RowReader.h"
#include "data/StoredRow.h"
#include "processing/BatchMembers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringBuilder>
#include <QUuid>
#include <algorithm>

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
    return (orders.size() == 1 ? QStringLiteral("order ") : QStringLiteral("orders "))
        + orders.join(QStringLiteral(", "));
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
                                           "F.\"WhoStamp\", F.\"Transmitted\", F.\"BatchGone\", F.\"Machine\", "
                                           "F.\"MachineID\"");
constexpr int kRunColumnCount = 14;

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
    // Who deleted the batch, a line end, when.
    if (const QString gone = q.value(11).toString(); !gone.isEmpty()) {
        r.goneWho = gone.section(u'\n', 0, 0);
        r.goneWhen = gone.section(u'\n', 1);
    }
    r.machine = q.value(12).toString();
    r.machineId = q.value(13).toString();
    return r;
}

// Whether the run was made on this machine, where its files can be seen.
bool MadeHere(const Run& run)
{
    return Machine::current().isThis(run.machine, run.machineId);
}

// "begun by OPER at 2013-01-15 10:30:00 on machine OPS-2"; a machine that has this one's name but
// is another is named with its id.
QString BegunBy(const Run& run)
{
    QString machine = run.machine.isEmpty() ? QStringLiteral("on a machine not recorded")
                                            : QStringLiteral("on machine ") + run.machine;
    // Of this machine's name but not shown to be this one: its id, or this one's, is not known.
    if (!run.machine.isEmpty() && run.machine == Machine::current().name() && !MadeHere(run))
        machine += run.machineId.isEmpty() ? QStringLiteral(" (a machine of that name whose id was not recorded)")
            : Machine::current().id().isEmpty()
            ? QStringLiteral(" (machine id %1; this machine's id is not known)").arg(run.machineId)
            : QStringLiteral(" (another machine of that name, machine id %1)").arg(run.machineId);
    return QStringLiteral("begun by %1 at %2 %3").arg(run.who, run.started, machine);
}

// "1 minute", "3 hours": how long ago a moment was, roughly.
QString Ago(const QDateTime& then)
{
    const qint64 minutes = std::max<qint64>(0, then.secsTo(Clock::current().now()) / 60);
    const auto count = [](qint64 n, const char* unit) {
        return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(unit), n == 1 ? QString() : QStringLiteral("s"));
    };
    if (minutes < 1)
        return QStringLiteral("less than a minute");
    if (minutes < 120)
        return count(minutes, "minute");
    if (minutes < 48 * 60)
        return count(minutes / 60, "hour");
    return count(minutes / (24 * 60), "day");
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
                                    "\"FormYear\", \"Digest\" FROM \"TWKBatchFileOrders\" WHERE \"RunID\" = ?"),
                        {runId}},
            error);
    if (!q)
        return std::nullopt;
    QMap<qint64, Filed> filed;
    while (q->next())
        filed.insert(q->value(0).toLongLong(),
            Filed {q->value(1).toInt(), q->value(2).toString(), q->value(3).toLongLong(), q->value(4).toString(),
                QByteArray::fromBase64(q->value(5).toString().toLatin1())});
    return filed;
}

// Why what is stored of an order now (or what its file would hold now) is not what the file holds
// of it; empty when it is.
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

// Many rows of one table: a batch of a thousand orders is not a thousand round trips. The server
// takes them by COPY, its quickest way in, all of them in one statement after the unit's held
// rows; SQLite through one statement of its engine's, stepped for each row. An order of many
// payees costs its rows alone.
bool InsertRows(DbConnection& db, const QString& head, int columns, const QList<QVariantList>& rows, DbError* error)
{
    if (db.engine() == DbEngine::PostgreSQL)
        return db.copyRows(head, rows, error);
    const QString single
        = head + QStringLiteral(" VALUES (") + QStringLiteral("?, ").repeated(columns).chopped(2) + u')';
    if (const std::optional<bool> written = RowScan::WriteEach(db, single, rows, error))
        return *written;
    // A driver that does not hand its engine over: a row at a time.
    for (const QVariantList& row : rows)
        if (!db.exec({single, row}, error))
            return false;
    return true;
}

// A column tested against many values, in the chunks the engine takes: the server one array a
// statement (a few round trips for thousands of values), SQLite one placeholder a value.
struct AnyOf
{
    QString test; // "= ANY(CAST(? AS text[]))", "IN (?, ?)"
    QVariantList binds;
};
// `numbers`: the column holds whole numbers, and the values are their digits.
QList<AnyOf> InChunks(
    const DbConnection& db, const QStringList& values, qsizetype serverAtOnce = 10000, bool numbers = false)
{
    const bool server = db.engine() == DbEngine::PostgreSQL;
    const qsizetype atOnce = server ? serverAtOnce : 250;
    QList<AnyOf> chunks;
    for (qsizetype from = 0; from < values.size(); from += atOnce) {
        const QStringList chunk = values.mid(from, atOnce);
        AnyOf any;
        if (server) {
            any.test
                = numbers ? QStringLiteral("= ANY(CAST(? AS bigint[]))") : QStringLiteral("= ANY(CAST(? AS text[]))");
            any.binds << SqlDialect::textArray(chunk);
        } else {
            any.test = QStringLiteral("IN (") + QStringLiteral("?, ").repeated(chunk.size()).chopped(2) + u')';
            for (const QString& v : chunk)
                any.binds << (numbers ? QVariant(v.toLongLong()) : QVariant(v));
        }
        chunks << any;
    }
    return chunks;
}

// Each order id once, trimmed, in the order given; blanks left out.
QStringList Distinct(const QStringList& orderIds)
{
    QStringList ids;
    QSet<QString> once;
    for (const QString& order : orderIds)
        if (const QString id = order.trimmed(); !id.isEmpty() && !once.contains(id)) {
            once.insert(id);
            ids << id;
        }
    return ids;
}

// The runs that hold one of the orders, found by their members' index: a record of many seasons is
// not read for them. Asked on their own, so that no planner reads every run to find the few.
std::optional<QStringList> RunsHolding(DbConnection& db, const QStringList& orderIds, DbError* error)
{
    QStringList runIds;
    QSet<QString> found;
    for (const AnyOf& orders : InChunks(db, orderIds)) {
        std::optional<QSqlQuery> q
            = db.select({QStringLiteral("SELECT DISTINCT \"RunID\" FROM \"TWKBatchFileMembers\" WHERE \"OrderID\" %1")
                                .arg(orders.test),
                            orders.binds},
                error);
        if (!q)
            return std::nullopt;
        while (q->next())
            if (const QString id = q->value(0).toString(); !found.contains(id)) {
                found.insert(id);
                runIds << id;
            }
    }
    return runIds;
}

// The payee TIN as the record of the payees keeps it: enciphered while recipient encryption is on.
std::pair<QString, QString> StoredTin(const QString& tin, const FieldCipher* cipher)
{
    return cipher ? std::pair {cipher->Encrypt(tin), QStringLiteral("Y")} : std::pair {tin, QStringLiteral("N")};
}

// "TIN ending 6789": a payee named without its whole number.
QString TinEnding(const QString& tin)
{
    return QStringLiteral("TIN ending ") + tin.right(4);
}

// What the IRS tells one payee's return by, as one text: the payer's TIN and the payment year, the
// form, the payee's TIN and, with `account`, the account number.
QString PayeeKey(const cFIREFormat::FiledOrder::Payee& p, bool account = true)
{
    // Made once for every payee of a run, several times over: built in one allocation.
    if (account)
        return p.payerTin % u'\n' % p.year % u'\n' % p.formId % u'\n' % p.payeeTin % u'\n' % p.account;
    return p.payerTin % u'\n' % p.year % u'\n' % p.formId % u'\n' % p.payeeTin;
}

// "Order 101" or "Orders 101, 102", to begin a sentence.
QString OrdersTextAtStart(const QStringList& orders)
{
    QString text = OrdersText(orders);
    text[0] = text[0].toUpper();
    return text;
}

// The orders that went out with the file `run`, said as the record says it.
QString WentOutWith(const BatchKind& kind, const Run& run, const QStringList& orders)
{
    const QString deleted
        = run.gone() ? QStringLiteral(" (deleted by %1 at %2 since)").arg(run.goneWho, run.goneWhen) : QString();
    return QStringLiteral(
               "%1 %2%3 was saved as transmitted with its file %4 (written by %5 at %6; %7 %8, Trans Date %9): ")
               .arg(kind.batchName, run.batchId, deleted, FileNames(run), run.who, run.finished, kind.fileIdLabel,
                   run.transmittedId, run.transmittedDate)
        + QStringLiteral("%1 went out with it, and %2 returns are filed as that file holds them.")
              .arg(OrdersText(orders), orders.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"));
}

// " (IRS ID: ID-0, Trans Date 01/15/2013)" of a mark; empty for a mark that holds neither.
QString MarkHolds(const BatchKind& kind, const QString& fileId, const QString& date)
{
    QStringList parts;
    if (!fileId.isEmpty())
        parts << kind.fileIdLabel + u' ' + fileId;
    if (!date.isEmpty())
        parts << QStringLiteral("Trans Date ") + date;
    return parts.isEmpty() ? QString() : QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')';
}

// What is to be done once a written file of `batchName` must not be uploaded for `orders` it holds
// (cancelled, or taken out of the batch), as the record says the batch's other orders `rest` went
// out (`restOut`): with none gone out, the batch's file is written again without them (`stillIn`:
// once they are out of the batch) and only the new one uploaded. Otherwise those are named with the
// file they went out with (by their numbers alone where `outSaid`: told already), no new file of the
// batch is uploaded for them, and those that did not go out are filed in a batch of their own. The
// warning to the operator who takes an order out or cancels it, and the batch's screen, say it so.
QString NotUploadedAdvice(const BatchKind& kind, const QString& batchName, const QStringList& orders, bool stillIn,
    const QStringList& rest, const QList<OrderOut>& restOut, bool outSaid)
{
    if (restOut.isEmpty())
        return stillIn ? QStringLiteral(" Once the %1 out of the batch, write the batch's file again and upload only "
                                        "the new one.")
                             .arg(orders.size() == 1 ? QStringLiteral("order is") : QStringLiteral("orders are"))
                       : QStringLiteral(" Write the batch's file again and upload only the new one.");
    QStringList wentOut;
    for (const OrderOut& o : restOut)
        wentOut << o.orderId;
    const QStringList notOut = NotOut(rest, restOut);
    QString advice = outSaid ? QStringLiteral(" No new file of %1 is to be uploaded for %2, which went out")
                                   .arg(batchName, OrdersText(wentOut))
                             : u' ' + OutText(kind, restOut)
            + QStringLiteral(" No new file of %1 is to be uploaded for %2")
                  .arg(batchName, restOut.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    if (!notOut.isEmpty())
        advice += (outSaid ? QStringLiteral("; ") : QStringLiteral(": "))
            + QStringLiteral("%1, which did not go out, %2 filed in a batch of %3 own")
                  .arg(OrdersText(notOut), Verb(notOut),
                      notOut.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"));
    return advice + u'.';
}

// Of a batch's last file that did not go out: the orders it holds that were cancelled since it was
// written (a run writes no cancelled order), as why it must not be uploaded, and what is then to be
// done, as the operator who cancelled was told. Empty for none; nullopt when they cannot be read.
struct CancelledInFile
{
    QString why;
    QString advice;
};
std::optional<CancelledInFile> CancelledSinceWritten(DbConnection& db, const BatchKind& kind, const QString& batchId,
    const Run& file, const QStringList& members, const QList<OrderOut>& out, DbError* error)
{
    QList<BatchMember> held;
    for (const QString& id : Distinct(file.members))
        held << BatchMember {{}, {}, id, {}, {}};
    const std::optional<QList<BatchMembers::Cancel>> cancelled = BatchMembers::CancelledBy(db, held, error);
    if (!cancelled)
        return std::nullopt;
    if (cancelled->isEmpty())
        return CancelledInFile {};
    QStringList lines, orders;
    for (const BatchMembers::Cancel& c : *cancelled) {
        lines << QStringLiteral("order %1 it holds was cancelled by %2 at %3").arg(c.orderId, c.who, c.when);
        orders << c.orderId;
    }
    const QSet<QString> gone(orders.cbegin(), orders.cend());
    QStringList rest;
    for (const QString& id : Distinct(members))
        if (!gone.contains(id))
            rest << id;
    QList<OrderOut> restOut = out;
    restOut.removeIf([&gone](const OrderOut& o) { return gone.contains(o.orderId); });
    const bool stillIn
        = std::any_of(orders.cbegin(), orders.cend(), [&members](const QString& id) { return members.contains(id); });
    return CancelledInFile {lines.join(QStringLiteral("; ")),
        NotUploadedAdvice(kind, kind.batchName + u' ' + batchId, orders, stillIn, rest, restOut, true)};
}

} // namespace

std::shared_ptr<DbConnection> ReaderBeside(DbConnection& db)
{
    return db.engine() == DbEngine::PostgreSQL && db.transactionDepth() <= 1 ? db.beside() : nullptr;
}

std::optional<QList<Run>> Runs(DbConnection& db, const BatchKind& kind, const QString& batchId, DbError* error)
{
    std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT %1 FROM \"TWKBatchFiles\" F WHERE \"Kind\" = ? AND "
                                                           "\"BatchID\" = ? AND \"BatchGone\" IS NULL ORDER BY \"Seq\"")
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

std::optional<QList<OrderOut>> OrdersOut(DbConnection& db, const BatchKind& kind, const QStringList& orderIds,
    DbError* error, const cTWKBatchHeader* header, const QStringList& members)
{
    const QStringList asked = Distinct(orderIds);
    QList<OrderOut> out;
    if (asked.isEmpty())
        return out;
    // The files saved as transmitted that hold them, found by the orders' own keys.
    const std::optional<QStringList> runIds = RunsHolding(db, asked, error);
    if (!runIds)
        return std::nullopt;
    const QSet<QString> askedSet(asked.cbegin(), asked.cend());
    QHash<QString, QList<Run>> files;
    for (const AnyOf& runs : InChunks(db, *runIds)) {
        std::optional<QSqlQuery> q = db.select(
            {QStringLiteral("SELECT %1 FROM \"TWKBatchFiles\" F WHERE F.\"RunID\" %2 AND F.\"Kind\" = ? AND "
                            "F.\"State\" = 'D' AND F.\"Transmitted\" IS NOT NULL")
                    .arg(kRunColumns, runs.test),
                runs.binds + QVariantList {KindKey(kind)}},
            error);
        if (!q)
            return std::nullopt;
        while (q->next()) {
            const Run r = ReadRun(*q);
            for (const QString& member : Distinct(r.members))
                if (askedSet.contains(member))
                    files[member] << r;
        }
    }
    for (QList<Run>& held : files)
        std::sort(held.begin(), held.end(), [](const Run& a, const Run& b) {
            return a.finished != b.finished ? a.finished < b.finished : a.seq < b.seq;
        });
    // The orders' own marks. A print-and-mail mark holds no id or date.
    struct Mark
    {
        QString fileId;
        QString date;
    };
    QHash<QString, Mark> marked;
    QStringList numbers;
    for (const QString& id : asked) {
        bool isNumber = false;
        id.toLongLong(&isNumber);
        if (isNumber)
            numbers << id;
    }
    const QString columns = kind.fire ? QStringLiteral("\"IRSTransState\", \"IRSTransID\", \"IRSTransDate\"")
                                      : QStringLiteral("\"PrintMailState\", '', ''");
    for (const AnyOf& orders : InChunks(db, numbers, 10000, true)) {
        std::optional<QSqlQuery> q = db.select(
            {QStringLiteral("SELECT \"OrderID\", %1 FROM \"TWKOrders\" WHERE \"OrderID\" %2").arg(columns, orders.test),
                orders.binds},
            error);
        if (!q)
            return std::nullopt;
        while (q->next())
            if (q->value(1).toString().trimmed().toUpper() == QStringLiteral("T"))
                marked.insert(q->value(0).toString(), Mark {q->value(2).toString(), q->value(3).toString()});
    }
    // A batch in Trans State "T" went out with its members, its file not recorded where none holds them.
    const bool headerMarked = header && header->TransState.trimmed().toUpper() == QStringLiteral("T");
    QSet<QString> ofHeader;
    if (headerMarked)
        for (const QString& m : members)
            ofHeader.insert(m.trimmed());
    for (const QString& id : asked) {
        OrderOut o {id, files.value(id), {}, {}};
        if (o.files.isEmpty()) {
            if (ofHeader.contains(id)) {
                o.markedId = header->FileID();
                o.markedDate = header->TransDate;
            } else if (const auto m = marked.constFind(id); m != marked.cend()) {
                o.markedId = m->fileId;
                o.markedDate = m->date;
            } else {
                continue;
            }
        }
        out << o;
    }
    return out;
}

QString OutText(const BatchKind& kind, const QList<OrderOut>& out)
{
    // One sentence a file, or a mark with no file, in the order the orders come.
    struct Group
    {
        const Run* file = nullptr;
        QString markedId;
        QString markedDate;
        QStringList orders;
    };
    QList<Group> groups;
    for (const OrderOut& o : out) {
        const Run* file = o.files.isEmpty() ? nullptr : &o.files.last();
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return file ? (g.file && g.file->id == file->id)
                        : (!g.file && g.markedId == o.markedId && g.markedDate == o.markedDate);
        });
        if (it == groups.end())
            it = groups.insert(groups.end(), Group {file, o.markedId, o.markedDate, {}});
        it->orders << o.orderId;
    }
    QStringList said;
    for (const Group& g : groups)
        said << (g.file ? WentOutWith(kind, *g.file, g.orders)
                        : QStringLiteral("%1 went out with a file not on record%2, and %3 returns are filed as that "
                                         "file holds them.")
                              .arg(OrdersTextAtStart(g.orders), MarkHolds(kind, g.markedId, g.markedDate),
                                  g.orders.size() == 1 ? QStringLiteral("its") : QStringLiteral("their")));
    return said.join(u' ');
}

QStringList NotOut(const QStringList& orderIds, const QList<OrderOut>& out)
{
    QSet<QString> gone;
    for (const OrderOut& o : out)
        gone.insert(o.orderId);
    QStringList left;
    for (const QString& id : Distinct(orderIds))
        if (!gone.contains(id))
            left << id;
    return left;
}

QString UnfinishedWarning(const BatchKind& kind, const QString& batchId, const QList<Run>& runs)
{
    QStringList lines;
    for (const Run& r : Unfinished(runs)) {
        if (r.files.isEmpty()) // a run still at its folder dialog has no file yet
            continue;
        if (!MadeHere(r)) {
            // Its files are in another machine's folders: either name may stand there.
            lines << QStringLiteral("- %1: %2 (also under the name ending in \"%3\")")
                         .arg(BegunBy(r), FileNames(r), kWriting);
            continue;
        }
        // Made here, what it left is named as it is: a file under its name, or the claim it was
        // written in (a folder, often empty, for a run stopped before or while writing).
        QStringList left;
        for (const QString& f : r.files) {
            if (QFileInfo::exists(f))
                left << QDir::toNativeSeparators(f);
            if (const QFileInfo claim(f + kWriting); claim.exists())
                left << (claim.isDir() ? QStringLiteral("the folder ") : QString())
                        + QDir::toNativeSeparators(claim.filePath());
        }
        if (!left.isEmpty())
            lines << QStringLiteral("- %1: %2").arg(BegunBy(r), left.join(QStringLiteral(" and ")));
    }
    if (lines.isEmpty())
        return {};
    return QStringLiteral(
        "A file run of %1 %2 did not finish (it was stopped, or is still writing). Its files must not "
        "be uploaded; delete them:\n%3")
        .arg(kind.batchName, batchId, lines.join(u'\n'));
}

std::optional<QString> Summary(DbConnection& db, const BatchKind& kind, const cTWKBatchHeader& header,
    const QStringList& members, const QList<Run>& runs, DbError* error)
{
    const std::optional<QList<OrderOut>> read = OrdersOut(db, kind, members, error, &header, members);
    if (!read)
        return std::nullopt;
    const QList<OrderOut>& out = *read;
    QStringList lines;
    if (!out.isEmpty())
        lines << OutText(kind, out);
    if (const std::optional<Run> last = LastWritten(runs)) {
        QString line = QStringLiteral("Last file: %1, written by %2 at %3 (%4).")
                           .arg(FileNames(*last), last->who, last->finished, Payees(last->payees));
        // A file that went out is said above; another is told by what it holds.
        if (!last->transmitted()) {
            const QSet<QString> inBatch(members.cbegin(), members.cend()),
                inFile(last->members.cbegin(), last->members.cend());
            QStringList wentOut, gone, missing;
            for (const OrderOut& o : out)
                if (inFile.contains(o.orderId))
                    wentOut << o.orderId;
            for (const QString& id : Distinct(last->members))
                if (!inBatch.contains(id))
                    gone << id;
            for (const QString& id : Distinct(members))
                if (!inFile.contains(id))
                    missing << id;
            const std::optional<CancelledInFile> cancelled
                = CancelledSinceWritten(db, kind, header.BatchID, *last, members, out, error);
            if (!cancelled)
                return std::nullopt;
            QStringList why;
            if (!cancelled->why.isEmpty())
                why << cancelled->why;
            if (!wentOut.isEmpty())
                why << QStringLiteral("%1 it holds went out already").arg(OrdersText(wentOut));
            if (!gone.isEmpty())
                why << QStringLiteral("%1 it holds %2 no longer in the batch").arg(OrdersText(gone), Verb(gone));
            if (!missing.isEmpty())
                why << QStringLiteral("%1 of the batch %2 not in it").arg(OrdersText(missing), Verb(missing));
            const QString to = kind.fire ? QStringLiteral("the IRS") : QStringLiteral("the print vendor");
            if (!cancelled->why.isEmpty() || !gone.isEmpty() || !missing.isEmpty())
                line += QStringLiteral(" It must not be uploaded: %1.").arg(why.join(QStringLiteral("; ")))
                    + cancelled->advice;
            else if (!wentOut.isEmpty())
                line += QStringLiteral(" It may go to %1 only in place of a file %1 did not accept: %2.")
                            .arg(to, why.join(QStringLiteral("; ")));
        }
        lines << line;
    } else {
        lines << QStringLiteral("No file of this batch is recorded as written.");
    }
    if (const QString unfinished = UnfinishedWarning(kind, header.BatchID, runs); !unfinished.isEmpty())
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

std::unique_ptr<DbHold> Hold(
    DbConnection& db, const BatchKind& kind, const QString& batchId, DbError* error, bool* takenOver, QString* kept)
{
    if (takenOver)
        *takenOver = false;
    if (kept)
        kept->clear();
    const QString name = QStringLiteral("batch file run\n%1\n%2").arg(KindKey(kind), batchId);
    std::optional<DbHold::Elsewhere> elsewhere;
    std::unique_ptr<DbHold> hold = DbHold::Take(db, name, error, &elsewhere);
    if (hold || !elsewhere)
        return hold;
    const QString file = QDir::toNativeSeparators(elsewhere->file);
    const QString made = elsewhere->made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // What is no lock file (a named pipe, a link, a folder) was put there by hand, and is named as
    // what it is, with no time: a folder the program leaves to the user.
    if (!elsewhere->notAFile.isEmpty() && !elsewhere->removable) {
        if (kept)
            *kept = QStringLiteral("%1 %2 is held by what stands at the path of its lock file %3: %4, no lock file, "
                                   "which Tarnwick does not remove. No file of the batch can be written until it is "
                                   "removed.")
                        .arg(kind.batchName, batchId, file, elsewhere->notAFile);
        return nullptr;
    }
    // Whether the program on the other host still runs, only someone who can look there can tell;
    // left alone, a lock file of a program that stopped there keeps every run of the batch out. A
    // lock file that cannot be read names no program at all, and would keep them out for good.
    const QString question = !elsewhere->notAFile.isEmpty()
        ? QStringLiteral("%1 %2 is held by what stands at the path of its lock file %3: %4, no lock file. No program "
                         "makes one there as its lock, and no file of the batch can be written until it is removed. "
                         "Remove it and go on?")
              .arg(kind.batchName, batchId, file, elsewhere->notAFile)
        : !elsewhere->unreadable.isEmpty()
        ? QStringLiteral("%1 %2 is held by its lock file %3, made %4 ago, at %5, which cannot be read: %6. A lock "
                         "file that cannot be read names no program that could still hold the batch (a program "
                         "that stopped as it made the file leaves it empty), and no file of the batch can be "
                         "written until it is removed. If no program is writing a file of this batch now, remove "
                         "the lock file and go on?")
              .arg(kind.batchName, batchId, file, Ago(elsewhere->made), made, elsewhere->unreadable)
        : QStringLiteral(
            "%1 %2 is held by a file run begun on host %3%7: its lock file %4 was made %5 ago, at %6. If no "
            "program on %3 is writing a file of this batch now, the lock was left by a program that "
            "stopped, and no file of the batch can be written until the lock file is removed. Remove the "
            "lock file and go on?")
              .arg(kind.batchName, batchId, elsewhere->host, file, Ago(elsewhere->made), made,
                  !elsewhere->namesake() ? QString()
                      : elsewhere->machineId.isEmpty()
                      ? QStringLiteral(" (a machine of this one's name: its lock file holds no machine id, so it may "
                                       "be this one or another)")
                      : QStringLiteral(" (another machine of this one's name, machine id %1)")
                            .arg(elsewhere->machineId));
    if (!Prompter::current().yesNo(QString(), question, Prompter::DefaultButton::No)) {
        if (kept && !elsewhere->notAFile.isEmpty())
            *kept = QStringLiteral("What stands at the path of the lock file %1 of %2 %3, %4, was kept: no file of the "
                                   "batch can be written until it is removed.")
                        .arg(file, kind.batchName, batchId, elsewhere->notAFile);
        else if (kept && !elsewhere->unreadable.isEmpty())
            *kept = QStringLiteral("The lock file %1 of %2 %3 was kept: no file of the batch can be written until it "
                                   "is removed.")
                        .arg(file, kind.batchName, batchId);
        return nullptr;
    }
    hold = DbHold::TakeOver(db, name, *elsewhere, error);
    if (hold && takenOver)
        *takenOver = true;
    return hold;
}

QString UnderWay(const BatchKind& kind, const QString& batchId, const QList<Run>& runs)
{
    const QList<Run> unfinished = Unfinished(runs);
    const QString by = unfinished.isEmpty() ? QString() : QStringLiteral(", ") + BegunBy(unfinished.last());
    return QStringLiteral("Another file run of %1 %2 is under way%3. One run of a batch at a time: its file is the "
                          "batch's newest. Generate again once it has finished.")
        .arg(kind.batchName, batchId, by);
}

std::optional<QString> Begin(DbConnection& db, const BatchKind& kind, const QString& batchId,
    const QStringList& members, const QString& user, DbError* error)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString machine = Machine::current().name();
    const QString machineId = Machine::current().id();
    const std::optional<qint64> seq = NextSeq(db, kind, batchId, id, error);
    // A FIRE run records what its files hold of each order once they are written.
    const std::optional<QMap<qint64, Filed>> filed = !seq ? std::nullopt
        : kind.fire                                       ? std::optional(QMap<qint64, Filed>())
                                                          : FiledNow(db, members, error);
    if (!filed)
        return std::nullopt;
    if (!db.exec({QStringLiteral("INSERT INTO \"TWKBatchFiles\" (\"RunID\", \"Kind\", \"BatchID\", \"Seq\", \"State\", "
                                 "\"Files\", \"Members\", \"Started\", \"WhoStamp\", \"Machine\", \"MachineID\") "
                                 "VALUES (?, ?, ?, ?, 'W', '', ?, ?, ?, ?, ?)"),
                     {id, KindKey(kind), batchId, *seq, members.join(u','), Clock::stamp(), user,
                         machine.isEmpty() ? SqlStatement::null() : QVariant(machine),
                         machineId.isEmpty() ? SqlStatement::null() : QVariant(machineId)}},
            error))
        return std::nullopt;
    // Each member order once, as the run's Members list is read back: the orders it is found by.
    QList<QVariantList> memberRows;
    QSet<QString> listed;
    for (const QString& order : members.join(u',').split(u',', Qt::SkipEmptyParts))
        if (!listed.contains(order)) {
            listed.insert(order);
            memberRows << QVariantList {id, order};
        }
    QList<QVariantList> rows;
    for (auto it = filed->cbegin(); it != filed->cend(); ++it)
        rows << QVariantList {id, it.key(), it->payees, it->latest, it->changes, it->formYear};
    if (!InsertRows(
            db, QStringLiteral("INSERT INTO \"TWKBatchFileMembers\" (\"RunID\", \"OrderID\")"), 2, memberRows, error)
        || !InsertRows(db,
            QStringLiteral("INSERT INTO \"TWKBatchFileOrders\" (\"RunID\", \"OrderID\", \"Payees\", \"Latest\", "
                           "\"Changes\", \"FormYear\")"),
            6, rows, error))
        return std::nullopt;
    return id;
}

bool SetFiles(DbConnection& db, const QString& runId, const QStringList& files, bool& gone, DbError* error)
{
    int rows = 0;
    if (!db.exec({QStringLiteral("UPDATE \"TWKBatchFiles\" SET \"Files\" = ? WHERE \"RunID\" = ? AND \"State\" = 'W' "
                                 "AND \"BatchGone\" IS NULL"),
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

namespace {

// Reads the runs of `runs` not read yet (those with no id), by their keys.
bool ReadRuns(DbConnection& db, QHash<QString, Run>& runs, DbError* error)
{
    QStringList unread;
    for (auto it = runs.cbegin(); it != runs.cend(); ++it)
        if (it->id.isEmpty())
            unread << it.key();
    for (const AnyOf& ids : InChunks(db, unread)) {
        std::optional<QSqlQuery> q = db.select(
            {QStringLiteral("SELECT %1 FROM \"TWKBatchFiles\" F WHERE F.\"RunID\" %2").arg(kRunColumns, ids.test),
                ids.binds},
            error);
        if (!q)
            return false;
        while (q->next()) {
            Run r = ReadRun(*q);
            runs.insert(r.id, std::move(r));
        }
    }
    return true;
}

} // namespace

bool Finish(DbConnection& db, const BatchKind& kind, const QString& batchId, const QString& runId,
    const QStringList& files, int payees, const QMap<qint64, cFIREFormat::FiledOrder>& filed, const FieldCipher* cipher,
    DbError* error, const std::function<void()>& meanwhile)
{
    QList<QVariantList> orders;
    // One row a payee of the order: the file may carry one twice.
    struct Original
    {
        qint64 order;
        const cFIREFormat::FiledOrder::Payee* payee;
        QString tin, enciphered;
    };
    std::vector<Original> originals;
    bool nul = runId.contains(QChar(0));
    for (auto it = filed.cbegin(); it != filed.cend(); ++it) {
        orders << QVariantList {runId, it.key(), it->payees, it->year, QString::fromLatin1(it->digest.toBase64())};
        QSet<QString> seen;
        seen.reserve(it->originals.size());
        for (const cFIREFormat::FiledOrder::Payee& p : it->originals) {
            const QString key = PayeeKey(p);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            const auto [tin, enciphered] = StoredTin(p.payeeTin, cipher);
            for (const QString* value : {&p.payerTin, &p.year, &p.formId, &tin, &p.account})
                nul = nul || value->contains(QChar(0));
            originals.push_back({it.key(), &p, tin, enciphered});
        }
    }
    // On the server the payees go straight into COPY's text, a run's largest write, and what reads
    // beside it is done while the server takes them. A value with a NUL in it, which no server text
    // holds, goes the way of rows, which names it.
    const bool copied = db.engine() == DbEngine::PostgreSQL && !nul && !originals.empty();
    const bool whileCopied = copied && meanwhile && ReaderBeside(db);
    if (meanwhile && !whileCopied)
        meanwhile();
    const std::optional<qint64> seq = NextSeq(db, kind, batchId, runId, error);
    int rows = 0;
    if (!seq
        || !db.exec({QStringLiteral("UPDATE \"TWKBatchFiles\" SET \"State\" = 'D', \"Seq\" = ?, \"Files\" = ?, "
                                    "\"Payees\" = ?, \"Finished\" = ? WHERE \"RunID\" = ?"),
                        {*seq, files.join(u'\n'), payees, Clock::stamp(), runId}},
            error, &rows))
        return false;
    if (rows == 0) {
        if (error)
            *error = DbError::own(QStringLiteral("The record of this file run is gone."));
        return false;
    }
    if (!InsertRows(db,
            QStringLiteral("INSERT INTO \"TWKBatchFileOrders\" (\"RunID\", \"OrderID\", \"Payees\", \"FormYear\", "
                           "\"Digest\")"),
            5, orders, error))
        return false;
    const QString payeesHead
        = QStringLiteral("INSERT INTO \"TWKBatchFilePayees\" (\"RunID\", \"OrderID\", \"PayerTIN\", \"PayYear\", "
                         "\"FormID\", \"PayeeTIN\", \"Account\", \"Encrypted\")");
    if (copied) {
        size_t next = 0;
        return db.copyMade(
            payeesHead, int(originals.size()),
            [&](std::string& data) {
                if (next == originals.size())
                    return false;
                const Original& o = originals[next++];
                BulkInserts::appendCopyText(data, runId);
                data += '\t';
                data += std::to_string(o.order);
                for (const QString* value :
                    {&o.payee->payerTin, &o.payee->year, &o.payee->formId, &o.tin, &o.payee->account, &o.enciphered}) {
                    data += '\t';
                    BulkInserts::appendCopyText(data, *value);
                }
                data += '\n';
                return true;
            },
            error, whileCopied ? meanwhile : std::function<void()>());
    }
    QList<QVariantList> payeeRows;
    payeeRows.reserve(qsizetype(originals.size()));
    for (const Original& o : originals)
        payeeRows << QVariantList {
            runId, o.order, o.payee->payerTin, o.payee->year, o.payee->formId, o.tin, o.payee->account, o.enciphered};
    return InsertRows(db, payeesHead, 8, payeeRows, error);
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

void Reclaim(DbConnection& db, const BatchKind& kind, const QString& batchId, bool takenOver)
{
    DbError error;
    TransactionScope tx(db, &error);
    if (!tx.ok() || !StoredRow::ReadHeld(db, kind.headerTable, QStringLiteral("\"BatchID\" = ?"), {batchId}, &error))
        return;
    const std::optional<QList<Run>> runs = Runs(db, kind, batchId, &error);
    if (!runs)
        return;
    // A run stopped as its close committed is recorded as written with its files named, but left
    // the claims it wrote them in beside them, emptied: they go (only an empty folder does) while
    // the file has its name, since no other run's claim can have that name then.
    for (const Run& r : *runs)
        if (r.written && MadeHere(r))
            for (const QString& f : r.files)
                if (QFileInfo::exists(f))
                    QDir().rmdir(f + kWriting);
    // A stopped run none of whose files is left, under either name, names nothing to delete. Only
    // the machine it was made on can see that: from another, its folder may be one of that
    // machine's own, or a folder of the same name (on another machine of this one's name too).
    const auto namesNothing = [](const Run& r) {
        return r.files.isEmpty()
            || (MadeHere(r) && std::none_of(r.files.cbegin(), r.files.cend(), [](const QString& f) {
                   return QFileInfo::exists(f) || QFileInfo::exists(f + kWriting);
               }));
    };
    QList<Run> stopped;
    bool dropped = false;
    for (const Run& r : Unfinished(*runs)) {
        // Held by taking over another host's lock file, this run knows only the runs of this
        // machine stopped: the program of that lock file may run still, and so may its run.
        if (takenOver && !MadeHere(r))
            continue;
        if (!namesNothing(r)) {
            stopped << r;
            continue;
        }
        if (!Drop(db, r.id, &error))
            return;
        dropped = true;
    }
    // The files of stopped runs that look final here. Mostly there is none (no run was stopped,
    // or the records kept name files of other machines): the written runs of the kind are read
    // only when there is one.
    QStringList looksFinal;
    for (const Run& r : stopped)
        for (const QString& f : r.files)
            if (QFileInfo::exists(f))
                looksFinal << f;
    if (looksFinal.isEmpty()) {
        if (dropped)
            tx.commit(&error);
        return;
    }
    std::optional<QSqlQuery> q
        = db.select({QStringLiteral("SELECT \"Files\" FROM \"TWKBatchFiles\" WHERE \"Kind\" = ? AND \"State\" = 'D'"),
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
    for (const QString& f : looksFinal) {
        if (written.contains(f))
            continue;
        // The run's claim, emptied as the file took its name, gives the name up for the file again
        // (only an empty folder goes); the move replaces nothing and follows no link.
        QDir().rmdir(f + kWriting);
        if (!FileClaim::MoveNoReplace(f, f + kWriting))
            QFile::remove(f);
    }
    tx.commit(&error);
}

bool Follow(DbConnection& db, const BatchKind& kind, const QString& batchId, const QString& newId, DbError* error)
{
    if (newId == batchId)
        return true;
    return db.exec(
        {QStringLiteral("UPDATE \"TWKBatchFiles\" SET \"BatchID\" = ? WHERE \"Kind\" = ? AND \"BatchID\" = ? "
                        "AND \"BatchGone\" IS NULL"),
            {newId, KindKey(kind), batchId}},
        error);
}

bool KeepAfterDelete(
    DbConnection& db, const BatchKind& kind, const QString& batchId, const QString& user, DbError* error)
{
    return db.exec(
        {QStringLiteral("UPDATE \"TWKBatchFiles\" SET \"BatchGone\" = ? WHERE \"Kind\" = ? AND \"BatchID\" = ? "
                        "AND \"BatchGone\" IS NULL"),
            {user + u'\n' + Clock::stamp(), KindKey(kind), batchId}},
        error);
}

namespace {

// What is stored of the orders now, read as the file's record was: a file recorded with its digests
// is known by what it holds, so its records are made again (`why` set when they cannot be); one
// recorded before (and a print-and-mail file) by the stamps of the orders' payees and payer.
std::optional<QMap<qint64, Filed>> ReadAsFiled(DbConnection& db, const QMap<qint64, Filed>& inFile,
    const QList<BatchMember>& members, const Rehearsal& rehearse, QString& why, DbError* error)
{
    why.clear();
    const bool digests
        = std::any_of(inFile.cbegin(), inFile.cend(), [](const Filed& f) { return !f.digest.isEmpty(); });
    if (!digests)
        return FiledNow(db, OrderIds(members), error);
    std::optional<QMap<qint64, Filed>> now = rehearse ? rehearse(members, why) : std::nullopt;
    if (!now && why.isEmpty())
        why = QStringLiteral("its records cannot be made");
    return now;
}

} // namespace

std::optional<QMap<qint64, Filed>> ReadAgain(DbConnection& db, const Run& file, const QList<BatchMember>& members,
    const Rehearsal& rehearse, QString& why, DbError* error)
{
    const std::optional<QMap<qint64, Filed>> inFile = FiledBy(db, file.id, error);
    if (!inFile)
        return std::nullopt;
    return ReadAsFiled(db, *inFile, members, rehearse, why, error);
}

std::optional<AgainstFile> CompareWithFile(DbConnection& db, const Run& file, const QList<BatchMember>& members,
    const Rehearsal& rehearse, bool content, DbError* error)
{
    AgainstFile against;
    const QStringList now = OrderIds(members);
    QStringList missing, extra;
    const QSet<QString> inFileSet(file.members.cbegin(), file.members.cend()), nowSet(now.cbegin(), now.cend());
    for (const QString& id : now)
        if (!inFileSet.contains(id))
            missing << id;
    for (const QString& id : file.members)
        if (!nowSet.contains(id))
            extra << id;
    if (!missing.isEmpty())
        against.refused << QStringLiteral("%1 of the batch %2 not in it").arg(OrdersText(missing), Verb(missing));
    if (!extra.isEmpty())
        against.refused << QStringLiteral("%1 in it %2 no longer in the batch").arg(OrdersText(extra), Verb(extra));
    // A run recorded before runs kept what they filed cannot tell.
    const std::optional<QMap<qint64, Filed>> inFile = FiledBy(db, file.id, error);
    if (!inFile)
        return std::nullopt;
    if (!content || !against.refused.isEmpty() || inFile->isEmpty())
        return against;
    QString notNow;
    against.now = ReadAsFiled(db, *inFile, members, rehearse, notNow, error);
    if (!against.now) {
        if (notNow.isEmpty())
            return std::nullopt;
        against.refused << QStringLiteral("its file could not be written now: %1").arg(notNow);
        return against;
    }
    for (const QString& id : now) {
        const qint64 order = id.toLongLong();
        const auto then = inFile->constFind(order);
        const auto is = against.now->constFind(order);
        const QString differs = Differs(id, then == inFile->cend() ? std::nullopt : std::optional(*then),
            is == against.now->cend() ? std::nullopt : std::optional(*is));
        if (!differs.isEmpty())
            against.changed << differs;
    }
    return against;
}

QString WentOut(const BatchKind& kind, const QList<Run>& runs)
{
    QStringList said;
    for (const Run& r : runs)
        said << WentOutWith(kind, r, r.members);
    return said.join(u' ');
}

std::optional<QList<EarlierFile>> EarlierFiles(
    DbConnection& db, const BatchKind& kind, const QString& batchId, const QStringList& orderIds, DbError* error)
{
    struct Held
    {
        Run run;
        bool exists = false;
        bool transmitted = false;
        QString fileId;
        QString transDate;
        bool last = false;
        // A run of its batch is recorded as the one that went out: one written later than this one.
        bool laterWentOut = false;
        bool anyWentOut = false;
    };
    const std::optional<QStringList> runIds = RunsHolding(db, Distinct(orderIds), error);
    if (!runIds)
        return std::nullopt;
    // Of those, the written runs of the kind's other batches and of batches deleted since (whatever
    // their id, this one's too), each with the header of its batch while it stands and whether it
    // is the last its batch wrote.
    QList<Held> held;
    const QList<AnyOf> chunks = InChunks(db, *runIds);
    for (const AnyOf& runs : chunks) {
        std::optional<QSqlQuery> q = db.select(
            {QStringLiteral("SELECT %1, H.\"BatchID\", H.\"TransState\", H.\"TransDate\", H.%2, CASE WHEN F.\"Seq\" = "
                            "(SELECT MAX(L.\"Seq\") FROM \"TWKBatchFiles\" L WHERE L.\"Kind\" = F.\"Kind\" AND "
                            "L.\"BatchID\" = F.\"BatchID\" AND L.\"State\" = 'D' AND COALESCE(L.\"BatchGone\", '') = "
                            "COALESCE(F.\"BatchGone\", '')) THEN 1 ELSE 0 END, (SELECT MAX(M.\"Seq\") FROM "
                            "\"TWKBatchFiles\" M WHERE M.\"Kind\" = F.\"Kind\" AND M.\"BatchID\" = F.\"BatchID\" AND "
                            "M.\"State\" = 'D' AND M.\"Transmitted\" IS NOT NULL AND COALESCE(M.\"BatchGone\", '') = "
                            "COALESCE(F.\"BatchGone\", '')) FROM \"TWKBatchFiles\" F "
                            "LEFT JOIN %3 H ON H.\"BatchID\" = F.\"BatchID\" AND F.\"BatchGone\" IS NULL "
                            "WHERE F.\"RunID\" %4 AND F.\"Kind\" = ? AND F.\"State\" = 'D' AND "
                            "(F.\"BatchID\" <> ? OR F.\"BatchGone\" IS NOT NULL) ORDER BY F.\"BatchID\", F.\"Seq\"")
                    .arg(kRunColumns, SqlDialect::quote(kind.fileIdColumn), SqlDialect::quote(kind.headerTable),
                        runs.test),
                runs.binds + QVariantList {KindKey(kind), batchId}},
            error);
        if (!q)
            return std::nullopt;
        constexpr int h = kRunColumnCount;
        while (q->next()) {
            Held one {ReadRun(*q), !q->value(h).isNull(),
                q->value(h + 1).toString().trimmed().toUpper() == QStringLiteral("T"), q->value(h + 3).toString(),
                q->value(h + 2).toString(), q->value(h + 4).toInt() == 1};
            one.anyWentOut = !q->value(h + 5).isNull();
            one.laterWentOut = one.anyWentOut && q->value(h + 5).toLongLong() > one.run.seq;
            held << one;
        }
    }
    // Asked in chunks, the runs are put in the order one statement gives them.
    if (chunks.size() > 1)
        std::stable_sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
            return a.run.batchId != b.run.batchId ? a.run.batchId < b.run.batchId : a.run.seq < b.run.seq;
        });
    // The runs that hold each order, in one pass over their members.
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
            const bool marked = h.run.transmitted();
            const bool stands = h.exists && !h.run.gone();
            QString state = h.run.gone() ? QStringLiteral("was deleted by %1 at %2").arg(h.run.goneWho, h.run.goneWhen)
                : !stands                ? QStringLiteral("no longer exists")
                : h.transmitted          ? QStringLiteral("is marked transmitted ") + header(h.fileId, h.transDate)
                                         : QStringLiteral("is open");
            // The batch's "T" is told by the file it was saved with, as the record says.
            if (stands && h.transmitted && marked && h.last)
                state += QStringLiteral(" with this file");
            else if (stands && h.transmitted && !marked)
                state += h.laterWentOut ? QStringLiteral(" with a later file")
                    : h.anyWentOut      ? QStringLiteral(" with an earlier file")
                                        : QStringLiteral(" with a file not on record");
            else if (marked)
                state += QStringLiteral("; it was saved as transmitted with this file ")
                    + header(h.run.transmittedId, h.run.transmittedDate);
            EarlierFile e;
            e.orderId = order.trimmed();
            e.run = h.run;
            e.wentOut = marked;
            e.line = QStringLiteral("order %1: %2 of %3, written by %4 at %5; %3 %6")
                         .arg(e.orderId, FileNames(h.run), batch, h.run.who, h.run.finished, state);
            earlier << e;
        }
    }
    return earlier;
}

// What the question found so far, and on the server its last look-up while the server runs it.
struct PayeesAsked::State
{
    struct Earlier
    {
        qint64 order;
        cFIREFormat::FiledOrder::Payee payee;
        QString runId;
    };
    DbConnection& db;
    const QMap<qint64, cFIREFormat::FiledOrder>& filed;
    const FieldCipher* cipher;
    // The earlier payees, by the order asking and by payee; the runs named, each read once however
    // many of its payees were filed before.
    QHash<qint64, QHash<QString, QList<Earlier>>> byOrder;
    QHash<QString, Run> runs;
    std::unique_ptr<RowScan::Sent> sent;

    // A row found for the order `asking`: an earlier payee of another order, in the run `runId`.
    void Keep(qint64 asking, const QString& runId, qint64 order, const QString& formId, QString tin,
        const QString& account, bool encrypted, const QString& payerTin, const QString& year)
    {
        if (encrypted) {
            // Recorded while encryption was on: readable with the session's key only.
            const std::optional<QString> clear = cipher ? cipher->Decrypt(tin) : std::nullopt;
            if (!clear)
                return;
            tin = *clear;
        }
        const cFIREFormat::FiledOrder::Payee payee {payerTin, year, formId, tin, account};
        byOrder[asking][PayeeKey(payee, false)] << Earlier {order, payee, runId};
        if (!runs.contains(runId))
            runs.insert(runId, Run {});
    }
    // A row of the server's statement: RunID, OrderID, FormID, PayeeTIN, Account, Encrypted,
    // PayerTIN, PayYear and the order asking.
    bool KeepRow(const RowScan::Row& row)
    {
        const auto text = [&row](int column) { return QString::fromUtf8(row.utf8(column)); };
        Keep(row.integer(8), text(0), row.integer(1), text(2), text(3), text(4), row.utf8(5) == "Y", text(6), text(7));
        return true;
    }
};

PayeesAsked::PayeesAsked(std::unique_ptr<State> state)
    : state_(std::move(state))
{ }

PayeesAsked::~PayeesAsked() = default;

std::unique_ptr<PayeesAsked> AskPayeesFiledBefore(
    DbConnection& db, const QMap<qint64, cFIREFormat::FiledOrder>& filed, const FieldCipher* cipher, DbError* error)
{
    auto state = std::make_unique<PayeesAsked::State>(PayeesAsked::State {db, filed, cipher, {}, {}, {}});
    const auto asked = [&state] { return std::unique_ptr<PayeesAsked>(new PayeesAsked(std::move(state))); };
    // Each order's payee TINs by payer and payment year: a payee filed before for another order
    // shares all three with the new one. Both are the file's own (a payer record's nine digits and
    // year), as the record keeps them, so the earlier rows are found by the index that holds them:
    // what earlier years and other payers filed is not read, so a season of files does not weigh
    // on a returning customer's run. A TIN recorded while encryption was on is stored as its cipher
    // text, which the cipher makes alike for alike.
    QMap<qint64, QMap<std::pair<QString, QString>, QStringList>> tinsOf;
    for (auto it = filed.cbegin(); it != filed.cend(); ++it) {
        QMap<std::pair<QString, QString>, QStringList>& tins = tinsOf[it.key()];
        QSet<QString> once;
        for (const cFIREFormat::FiledOrder::Payee& p : it->originals)
            if (const QString key = p.payerTin % u'\n' % p.year % u'\n' % p.payeeTin; !once.contains(key)) {
                once.insert(key);
                tins[{p.payerTin, p.year}] << p.payeeTin;
                if (cipher)
                    tins[{p.payerTin, p.year}] << cipher->Encrypt(p.payeeTin);
            }
    }
    // The payees are found first, once, and their runs after: a planner that joined them the other
    // way round would look every TIN up again for each run.
    const QString earlierRuns
        = QStringLiteral("SELECT P.\"RunID\", P.\"OrderID\", P.\"FormID\", P.\"PayeeTIN\", P.\"Account\", "
                         "P.\"Encrypted\", P.\"PayerTIN\", P.\"PayYear\"%1 FROM P JOIN \"TWKBatchFiles\" F ON "
                         "F.\"RunID\" = P.\"RunID\" WHERE F.\"State\" = 'D' ORDER BY F.\"Seq\", F.\"BatchID\"");
    if (db.engine() == DbEngine::PostgreSQL) {
        // What other runs committed is read beside the run's own connection, which may be busy
        // writing the run's record meanwhile.
        const std::shared_ptr<DbConnection> beside = ReaderBeside(db);
        DbConnection& reader = beside ? *beside : db;
        // First, in one statement, which orders' payer and year hold rows of another order at all:
        // a customer who filed nothing this year (the run of a returning customer) is answered
        // there, with a probe a payer-year rather than one a payee. The probe looks on either side
        // of the asking order in the index by payer, year and order, so that the rows its own
        // earlier runs filed (a batch written again) are never read. Each side is a lateral LIMIT 1
        // in the index's order so that it stays one: as EXISTS the planner may hash the whole
        // record, and unordered it may scan it for a payer-year it takes for a common one.
        QSet<std::pair<qint64, std::pair<QString, QString>>> findable;
        {
            QStringList payers, years, orders;
            for (auto order = tinsOf.cbegin(); order != tinsOf.cend(); ++order)
                for (auto payer = order->cbegin(); payer != order->cend(); ++payer) {
                    payers << payer.key().first;
                    years << payer.key().second;
                    orders << QString::number(order.key());
                }
            if (payers.isEmpty())
                return asked();
            const auto found = [&findable](const RowScan::Row& row) {
                findable.insert({row.integer(2), {QString::fromUtf8(row.utf8(0)), QString::fromUtf8(row.utf8(1))}});
                return true;
            };
            if (!RowScan::Run(reader,
                    {QStringLiteral("SELECT A.\"PayerTIN\", A.\"PayYear\", A.\"OrderID\" FROM unnest(CAST(? AS "
                                    "text[]), CAST(? AS text[]), CAST(? AS bigint[])) AS A (\"PayerTIN\", \"PayYear\", "
                                    "\"OrderID\") CROSS JOIN LATERAL ((SELECT 1 FROM \"TWKBatchFilePayees\" T WHERE "
                                    "T.\"PayerTIN\" = A.\"PayerTIN\" AND T.\"PayYear\" = A.\"PayYear\" AND "
                                    "T.\"OrderID\" < A.\"OrderID\" ORDER BY T.\"PayerTIN\", T.\"PayYear\", "
                                    "T.\"OrderID\" LIMIT 1) UNION ALL (SELECT 1 FROM \"TWKBatchFilePayees\" T WHERE "
                                    "T.\"PayerTIN\" = A.\"PayerTIN\" AND T.\"PayYear\" = A.\"PayYear\" AND "
                                    "T.\"OrderID\" > A.\"OrderID\" ORDER BY T.\"PayerTIN\", T.\"PayYear\", "
                                    "T.\"OrderID\" LIMIT 1) LIMIT 1) E"),
                        {SqlDialect::textArray(payers), SqlDialect::textArray(years), SqlDialect::textArray(orders)}},
                    found, error))
                return nullptr;
        }
        // Then the payees of those alone, every payee as a row of four arrays, each looked up by the
        // index on its own: no statement reads a payer's year, and the run costs two round trips,
        // not one an order.
        constexpr qsizetype kPayeesAtOnce = 50000;
        QStringList payers, years, tins, orders;
        const auto ask = [&](bool last) -> bool {
            if (tins.isEmpty())
                return true;
            const SqlStatement st {
                QStringLiteral("WITH A AS MATERIALIZED (SELECT * FROM unnest(CAST(? AS text[]), CAST(? AS text[]), "
                               "CAST(? AS text[]), CAST(? AS bigint[])) AS A (\"PayerTIN\", \"PayYear\", "
                               "\"PayeeTIN\", \"OrderID\")), P AS MATERIALIZED (SELECT E.*, A.\"OrderID\" AS "
                               "\"Asking\" FROM A CROSS JOIN LATERAL (SELECT \"RunID\", \"OrderID\", \"FormID\", "
                               "\"PayeeTIN\", \"Account\", \"Encrypted\", \"PayerTIN\", \"PayYear\" FROM "
                               "\"TWKBatchFilePayees\" T WHERE T.\"PayerTIN\" = A.\"PayerTIN\" AND T.\"PayYear\" = "
                               "A.\"PayYear\" AND T.\"PayeeTIN\" = A.\"PayeeTIN\" AND T.\"OrderID\" <> A.\"OrderID\" "
                               "OFFSET 0) E) ")
                    + earlierRuns.arg(QStringLiteral(", P.\"Asking\"")),
                {SqlDialect::textArray(payers), SqlDialect::textArray(years), SqlDialect::textArray(tins),
                    SqlDialect::textArray(orders)}};
            payers.clear();
            years.clear();
            tins.clear();
            orders.clear();
            // The last look-up runs on the server while the run's close goes on with its record, on
            // the connection beside: it reads what other runs committed, and all a close's own
            // transaction holds by then is its checks and holds. Inside an enclosing transaction,
            // which may hold runs of its own, it is asked here.
            if (last && beside && (state->sent = RowScan::SendBeside(db, st)))
                return true;
            return RowScan::Run(
                reader, st, [&state](const RowScan::Row& row) { return state->KeepRow(row); }, error);
        };
        for (auto order = tinsOf.cbegin(); order != tinsOf.cend(); ++order)
            for (auto payer = order->cbegin(); payer != order->cend(); ++payer) {
                if (!findable.contains({order.key(), payer.key()}))
                    continue;
                for (const QString& tin : *payer) {
                    payers << payer.key().first;
                    years << payer.key().second;
                    tins << tin;
                    orders << QString::number(order.key());
                    if (tins.size() >= kPayeesAtOnce && !ask(false))
                        return nullptr;
                }
            }
        if (!ask(true))
            return nullptr;
    } else {
        PreparedStatements statements;
        // Whether another order filed under the payer and year at all, looked up on either side of
        // the asking order by the index by payer, year and order: a batch written again is answered
        // there without reading the payees its own earlier runs filed.
        const auto others = [&](qint64 order, const std::pair<QString, QString>& payer) -> std::optional<bool> {
            QSqlQuery* q = statements.select(db,
                {QStringLiteral(
                     "SELECT 1 WHERE EXISTS (SELECT 1 FROM \"TWKBatchFilePayees\" WHERE \"PayerTIN\" = ? "
                     "AND \"PayYear\" = ? AND \"OrderID\" < ?) OR EXISTS (SELECT 1 FROM "
                     "\"TWKBatchFilePayees\" WHERE \"PayerTIN\" = ? AND \"PayYear\" = ? AND \"OrderID\" > ?)"),
                    {payer.first, payer.second, order, payer.first, payer.second, order}},
                error);
            if (!q)
                return std::nullopt;
            const bool found = q->next();
            const bool failed = q->lastError().isValid();
            if (failed && error)
                *error = DbError::from(q->lastError());
            q->finish();
            return failed ? std::nullopt : std::optional(found);
        };
        for (auto order = tinsOf.cbegin(); order != tinsOf.cend(); ++order)
            for (auto payer = order->cbegin(); payer != order->cend(); ++payer) {
                const std::optional<bool> filedByOthers = others(order.key(), payer.key());
                if (!filedByOthers)
                    return nullptr;
                if (!*filedByOthers)
                    continue;
                for (const AnyOf& chunk : InChunks(db, *payer)) {
                    QSqlQuery* q = statements.select(db,
                        {QStringLiteral("WITH P AS MATERIALIZED (SELECT \"RunID\", \"OrderID\", \"FormID\", "
                                        "\"PayeeTIN\", \"Account\", \"Encrypted\", \"PayerTIN\", \"PayYear\" FROM "
                                        "\"TWKBatchFilePayees\" WHERE \"PayerTIN\" = ? AND \"PayYear\" = ? AND "
                                        "\"PayeeTIN\" %1 AND \"OrderID\" <> ?) ")
                                    .arg(chunk.test)
                                + earlierRuns.arg(QString()),
                            QVariantList {payer.key().first, payer.key().second} + chunk.binds
                                + QVariantList {order.key()}},
                        error);
                    if (!q)
                        return nullptr;
                    const auto done = qScopeGuard([q] { q->finish(); });
                    while (q->next())
                        state->Keep(order.key(), q->value(0).toString(), q->value(1).toLongLong(),
                            q->value(2).toString(), q->value(3).toString(), q->value(4).toString(),
                            q->value(5).toString() == QStringLiteral("Y"), q->value(6).toString(),
                            q->value(7).toString());
                    if (q->lastError().isValid()) {
                        if (error)
                            *error = DbError::from(q->lastError());
                        return nullptr;
                    }
                }
            }
    }
    return asked();
}

std::optional<QStringList> PayeesAsked::Answer(DbError* error)
{
    State& s = *state_;
    if (const std::unique_ptr<RowScan::Sent> sent = std::move(s.sent))
        if (!sent->take([&s](const RowScan::Row& row) { return s.KeepRow(row); }, error))
            return std::nullopt;
    if (!ReadRuns(s.db, s.runs, error))
        return std::nullopt;
    // Each line once, told apart by a set: a file of many payees filed before has as many lines.
    QStringList lines;
    QSet<QString> said;
    for (auto it = s.filed.cbegin(); it != s.filed.cend(); ++it) {
        const QHash<QString, QList<State::Earlier>> byPayee = s.byOrder.value(it.key());
        if (byPayee.isEmpty())
            continue;
        for (const cFIREFormat::FiledOrder::Payee& p : it->originals) {
            for (const State::Earlier& e : byPayee.value(PayeeKey(p, false))) {
                if (e.payee.account != p.account)
                    continue;
                const Run run = s.runs.value(e.runId);
                const QString line = QStringLiteral("order %1: the %2 payee with %3%4 of payer %5 for %6 was filed as "
                                                    "an original for order %7 in %8, written by %9 at %10")
                                         .arg(it.key())
                                         .arg(p.formId, TinEnding(p.payeeTin),
                                             p.account.isEmpty() ? QString() : QStringLiteral(", account ") + p.account,
                                             p.payerTin, p.year)
                                         .arg(e.order)
                                         .arg(FileNames(run), run.who, run.finished);
                if (!said.contains(line)) {
                    said.insert(line);
                    lines << line;
                }
            }
        }
    }
    return lines;
}

std::optional<QStringList> PayeesFiledBefore(
    DbConnection& db, const QMap<qint64, cFIREFormat::FiledOrder>& filed, const FieldCipher* cipher, DbError* error)
{
    const std::unique_ptr<PayeesAsked> asked = AskPayeesFiledBefore(db, filed, cipher, error);
    return asked ? asked->Answer(error) : std::nullopt;
}

QStringList PayeesTwiceInFile(const QMap<qint64, cFIREFormat::FiledOrder>& filed)
{
    // The first order carrying each payee, by what the IRS tells one payee's return by; a payee
    // that another order carries too is kept apart with every order carrying it. Most payees are
    // carried once, and cost one entry.
    struct First
    {
        qsizetype at; // where the payee first came in the file
        qint64 order;
        const cFIREFormat::FiledOrder::Payee* payee;
    };
    struct Twice
    {
        First first;
        QList<qint64> orders;
    };
    qsizetype payees = 0;
    for (const cFIREFormat::FiledOrder& f : filed)
        payees += f.originals.size();
    QHash<QString, First> firsts;
    firsts.reserve(payees);
    QHash<QString, Twice> twice;
    qsizetype at = 0;
    for (auto it = filed.cbegin(); it != filed.cend(); ++it) {
        for (const cFIREFormat::FiledOrder::Payee& p : it->originals) {
            const QString key = PayeeKey(p);
            const auto found = firsts.constFind(key);
            if (found == firsts.cend()) {
                firsts.insert(key, First {at++, it.key(), &p});
                continue;
            }
            if (found->order == it.key())
                continue;
            Twice& t = twice[key];
            if (t.orders.isEmpty())
                t = Twice {*found, {found->order}};
            if (!t.orders.contains(it.key()))
                t.orders << it.key();
        }
    }
    // Said in the order the payees first came in the file.
    QList<const Twice*> said;
    for (const Twice& t : std::as_const(twice))
        said << &t;
    std::sort(said.begin(), said.end(), [](const Twice* a, const Twice* b) { return a->first.at < b->first.at; });
    QStringList lines;
    for (const Twice* t : std::as_const(said)) {
        QStringList ids;
        for (qint64 id : t->orders)
            ids << QString::number(id);
        const cFIREFormat::FiledOrder::Payee& p = *t->first.payee;
        lines << QStringLiteral("orders %1: the %2 payee with %3%4 of payer %5 for %6")
                     .arg(ids.join(QStringLiteral(", ")), p.formId, TinEnding(p.payeeTin),
                         p.account.isEmpty() ? QString() : QStringLiteral(", account ") + p.account, p.payerTin,
                         p.year);
    }
    return lines;
}

bool HoldPayers(DbConnection& db, const QMap<qint64, cFIREFormat::FiledOrder>& filed, DbError* error)
{
    QSet<QString> payers;
    for (const cFIREFormat::FiledOrder& f : filed)
        for (const cFIREFormat::FiledOrder::Payee& p : f.originals)
            payers.insert(p.payerTin);
    QStringList names;
    for (const QString& tin : payers)
        names << QStringLiteral("FIRE payer\n") + tin;
    return DbHold::HoldInTransaction(db, names, error);
}

std::optional<Holding> WrittenHolding(DbConnection& db, const QString& orderId, DbError* error, const BatchKind* only)
{
    bool isNumber = false;
    const QString order = orderId.trimmed();
    order.toLongLong(&isNumber);
    Holding holding;
    if (!isNumber)
        return holding;
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        if (only && only != kind)
            continue;
        // The batch that holds the order (one of a kind at most), its header and its members as stored.
        std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT \"BatchID\" FROM %1 WHERE \"OrderID\" = ?")
                                                       .arg(SqlDialect::quote(kind->memberTable)),
                                                   {order.toLongLong()}},
            error);
        if (!q)
            return std::nullopt;
        const std::optional<QString> batch = q->next() ? std::optional(q->value(0).toString()) : std::nullopt;
        // Each read ends before the next begins: the server's connection reads one at a time.
        q.reset();
        std::unique_ptr<cTWKBatchHeader> header;
        QStringList members;
        if (batch) {
            q = db.select(
                {QStringLiteral("SELECT * FROM %1 WHERE \"BatchID\" = ?").arg(SqlDialect::quote(kind->headerTable)),
                    {*batch}},
                error);
            if (!q)
                return std::nullopt;
            if (q->next()) {
                header = kind->newHeader();
                header->Read(RowReader(q->record()));
            }
            q.reset();
            q = db.select({QStringLiteral("SELECT \"OrderID\" FROM %1 WHERE \"BatchID\" = ? ORDER BY \"Seq\"")
                                  .arg(SqlDialect::quote(kind->memberTable)),
                              {*batch}},
                error);
            if (!q)
                return std::nullopt;
            while (q->next())
                members << q->value(0).toString();
        }
        q.reset();
        // Whatever became of the batches it went out with since (reopened, another file written,
        // deleted), the order went out as the record says.
        const std::optional<QList<OrderOut>> out = OrdersOut(db, *kind, {order}, error, header.get(), members);
        if (!out)
            return std::nullopt;
        QSet<QString> wentOutRuns;
        for (const OrderOut& o : *out) {
            if (o.files.isEmpty())
                holding.wentOut << QStringLiteral("a file not on record%1: the order is marked transmitted")
                                       .arg(MarkHolds(*kind, o.markedId, o.markedDate));
            for (const Run& r : o.files) {
                wentOutRuns.insert(r.id);
                holding.wentOut << QStringLiteral("%1 %2 was saved as transmitted with its file %3 (written by %4 at "
                                                  "%5; %6 %7, Trans Date %8)%9")
                                       .arg(kind->batchName, r.batchId, FileNames(r), r.who, r.finished,
                                           kind->fileIdLabel, r.transmittedId, r.transmittedDate,
                                           r.gone() ? QStringLiteral("; the batch was deleted by %1 at %2 since")
                                                          .arg(r.goneWho, r.goneWhen)
                                                    : QString());
            }
        }
        if (!batch)
            continue;
        const std::optional<QList<Run>> runs = Runs(db, *kind, *batch, error);
        if (!runs)
            return std::nullopt;
        const std::optional<Run> last = LastWritten(*runs);
        if (!last || !last->members.contains(order) || wentOutRuns.contains(last->id))
            continue;
        // What is left to do of the batch's other orders, as the record says they went out: a new
        // file of the batch is written and uploaded only where none of them went out.
        QStringList rest = members;
        rest.removeAll(order);
        const std::optional<QList<OrderOut>> restOut = OrdersOut(db, *kind, rest, error, header.get(), members);
        if (!restOut)
            return std::nullopt;
        const QString name = kind->batchName + u' ' + *batch;
        holding.written << QStringLiteral("%1: its file %2 (written by %3 at %4) holds order %5, and must not be "
                                          "uploaded.")
                               .arg(name, FileNames(*last), last->who, last->finished, order)
                + NotUploadedAdvice(*kind, name, {order}, true, rest, *restOut, false);
    }
    return holding;
}

void WarnOfWrittenFiles(DbConnection& db, const QString& orderId, const QString& what, const BatchKind* only)
{
    DbError error;
    const std::optional<Holding> holding = WrittenHolding(db, orderId, &error, only);
    if (!holding) {
        Prompter::current().error(QString(), error.message());
        return;
    }
    const QString order = orderId.trimmed();
    if (!holding->wentOut.isEmpty()) {
        // Uploaded, its returns are filed: nothing written now takes them back.
        QString text = QStringLiteral("Order %1 %2, but it went out already:\n%3\nIts returns are filed as that file "
                                      "holds them: what is to change of them is filed as corrections, or taken up with "
                                      "the customer. No new file is to be uploaded for it.")
                           .arg(order, what, holding->wentOut.join(u'\n'));
        if (!holding->written.isEmpty())
            text += QStringLiteral("\nA file written since also holds it:\n") + holding->written.join(u'\n');
        Prompter::current().warning(QString(), text);
        return;
    }
    if (holding->written.isEmpty())
        return;
    Prompter::current().warning(QString(),
        QStringLiteral("Order %1 %2, but a batch file written already holds it:\n%3")
            .arg(order, what, holding->written.join(u'\n')));
}

} // namespace BatchFiles
