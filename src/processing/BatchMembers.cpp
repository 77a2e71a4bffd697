/*
 * Builds and checks the member list of a production batch against the database; it reads member
 * and order rows and changes none. Fill makes a whole list from pending orders and Add makes one
 * row for a typed order. Both pick orders by PendingCondition and hand the rows back for the
 * caller to put in its list. Load and RefuseCancelled report database errors to the user, while
 * Read, CancelledBy and Cancelled pass them up through the error argument. An empty optional means
 * refused or failed, whereas an empty list is a valid answer.
 */
#include "processing/BatchMembers.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace BatchMembers {
namespace {

// The order states a batch of the kind takes, as a condition on the orders' alias A. A cancelled
// order is printed and mailed no more than it is filed.
QString PendingCondition(const BatchKind& kind)
{
    // In SQL, NULL <> 'X' is not true, so without COALESCE a print-and-mail order with no status
    // would be left out. Add replaces the OrderType clause by its exact text; if the wording
    // changes here it must change there too, or Add quietly goes back to the case-sensitive test.
    return kind.fire ? QStringLiteral("A.\"IRSTransState\" = 'P' AND A.\"OrderStatus\" = 'P' AND "
                                      "A.\"OrderType\" = 'SOFTWARE'")
                     : QStringLiteral("A.\"ReqPrintMail\" = 'Y' AND A.\"PrintMailState\" = 'P' AND "
                                      "COALESCE(A.\"OrderStatus\", '') <> 'X' AND A.\"OrderType\" = 'SOFTWARE'");
}

void ShowDbError(const DbError& error)
{
    Prompter::current().error(QString(), error.message());
}

} // namespace

std::optional<QList<BatchMember>> Read(DbConnection& db, const BatchKind& kind, const QString& batchId, DbError* error)
{
    std::optional<QSqlQuery> q
        = db.select({QStringLiteral("SELECT \"BatchID\", \"Seq\", \"OrderID\", \"WhoStamp\", "
                                    "\"DateStamp\" FROM %1 WHERE \"BatchID\" = ? ORDER BY \"Seq\"")
                            .arg(SqlDialect::quote(kind.memberTable)),
                        {batchId}},
            error);
    if (!q)
        return std::nullopt;
    QList<BatchMember> rows;
    while (q->next())
        rows << BatchMember {q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
            q->value(3).toString(), q->value(4).toString()};
    return rows;
}

std::optional<QList<BatchMember>> Load(DbConnection& db, const BatchKind& kind, const QString& batchId)
{
    DbError error;
    std::optional<QList<BatchMember>> rows = Read(db, kind, batchId, &error);
    if (!rows)
        ShowDbError(error);
    return rows;
}

std::optional<QList<BatchMember>> Fill(DbConnection& db, const BatchKind& kind, const QString& batchId,
    const QString& count, const QString& filingYear, const QString& storedBatchId, const QString& user)
{
    Prompter& prompter = Prompter::current();
    if (batchId.isEmpty()) {
        prompter.info(QString(), kNeedBatchId);
        return std::nullopt;
    }
    // The count is the number the box begins with; nothing (or nothing above zero) fills nothing.
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?\\d+)"));
    const QRegularExpressionMatch m = leading.match(count);
    // Text after the digits passes here and is refused further down, so "25 abc" reads as 25 and
    // gets the whole-number message. "abc", "-3" and a number too large for qint64 all end in a
    // silent return. "1500 abc" meets the limit of 1000 first and gets that message.
    const qint64 wanted = m.hasMatch() ? m.captured(1).toLongLong() : 0;
    if (wanted <= 0)
        return std::nullopt;
    if (wanted > 1000) {
        prompter.info(
            QString(), QStringLiteral("You cannont create a batch that contains more than 1000 orders at this time!"));
        return std::nullopt;
    }
    if (count.trimmed() != m.captured(1)) {
        prompter.info(QString(), QStringLiteral("The number of orders must be a whole number."));
        return std::nullopt;
    }
    // toInt gives 0 for empty or non-numeric text, so this one test covers a year that is missing
    // as well as one that is not a number.
    if (filingYear.trimmed().toInt() == 0) {
        prompter.info(QString(), QStringLiteral("Please select a filing year prior to filling batches!"));
        return std::nullopt;
    }

    // The members stored for the batch on the screen are free for it; a member of any other batch
    // of this kind is not.
    const QString sql
        = QStringLiteral("SELECT A.\"OrderID\" FROM \"TWKOrders\" A INNER JOIN \"Company\" B ON "
                         "A.\"CompanyID\" = B.\"CompanyID\" WHERE B.\"FormYear\" = ? AND %1 AND NOT EXISTS "
                         "(SELECT 1 FROM %2 C WHERE C.\"OrderID\" = A.\"OrderID\"%3) "
                         "ORDER BY A.\"OrderID\" LIMIT ?")
              .arg(PendingCondition(kind), SqlDialect::quote(kind.memberTable),
                  storedBatchId.isEmpty() ? QString() : QStringLiteral(" AND C.\"BatchID\" <> ?"));
    // The values must follow the order of the ? marks in the text: the year, then the stored batch
    // if its clause was added, then the limit.
    QVariantList binds {filingYear.trimmed()};
    if (!storedBatchId.isEmpty())
        binds << storedBatchId;
    binds << wanted;
    DbError error;
    std::optional<QSqlQuery> q = db.select({sql, binds}, &error);
    if (!q) {
        ShowDbError(error);
        return std::nullopt;
    }
    QList<BatchMember> rows;
    const QString stamp = Clock::stamp();
    // The size before the append becomes the Seq, so three orders get 0, 1 and 2, and a later Add
    // gives 3. All rows of one fill share the same stamp.
    while (q->next())
        rows << BatchMember {batchId, QString::number(rows.size()), q->value(0).toString(), user, stamp};
    if (rows.isEmpty())
        prompter.info(QString(), QStringLiteral("No pending orders to process!"));
    return rows;
}

std::optional<BatchMember> Add(DbConnection& db, const BatchKind& kind, const QString& batchId, const QString& orderId,
    const QList<BatchMember>& list, const QString& user, const QString& storedBatchId)
{
    // An empty entry ends without a message, even when the batch ID is missing too.
    if (orderId.isEmpty())
        return std::nullopt;
    Prompter& prompter = Prompter::current();
    if (batchId.isEmpty()) {
        prompter.info(QString(), kNeedBatchId);
        return std::nullopt;
    }
    // Refusals are gathered and shown together, so one message can say both that an order was
    // cancelled and that it sits in another batch.
    QString problems;
    const auto collect = [&](const QString& line) { problems += line + QStringLiteral("\r\n"); };
    bool isNumber = false;
    const qint64 id = orderId.trimmed().toLongLong(&isNumber);
    DbError error;
    if (isNumber) {
        std::optional<QSqlQuery> order = db.select(
            {QStringLiteral("SELECT A.\"OrderID\", A.\"OrderStatus\" FROM \"TWKOrders\" A WHERE A.\"OrderID\" = ?"),
                {id}},
            &error);
        // Each query runs only if the one before it succeeded, so the single test of member below
        // covers all three, and no later call can overwrite the first error. Unlike in Fill, the
        // order type matches in any letter case here: an order typed in by hand passes with
        // 'Software' as well as 'SOFTWARE'.
        std::optional<QSqlQuery> eligible = order
            ? db.select({QStringLiteral("SELECT A.\"OrderID\" FROM \"TWKOrders\" A WHERE A.\"OrderID\" = ? AND ")
                                + PendingCondition(kind).replace(QStringLiteral("A.\"OrderType\" = 'SOFTWARE'"),
                                    QStringLiteral("UPPER(A.\"OrderType\") = 'SOFTWARE'")),
                            {id}},
                &error)
            : std::nullopt;
        // Only the first row found is named in the refusal, and the sort makes that the lowest
        // BatchID.
        std::optional<QSqlQuery> member = eligible
            ? db.select({QStringLiteral("SELECT \"BatchID\" FROM %1 WHERE \"OrderID\" = ? AND \"BatchID\" <> ? "
                                        "ORDER BY \"BatchID\", \"Seq\"")
                                .arg(SqlDialect::quote(kind.memberTable)),
                            {id, storedBatchId.isEmpty() ? QStringLiteral("") : storedBatchId}},
                &error)
            : std::nullopt;
        if (!member) {
            ShowDbError(error);
            return std::nullopt;
        }
        // The order query must be stepped onto its row first, because the cancelled test below
        // reads its status with value(1). That test comes before the general refusal, since a
        // cancelled order fails the pending condition too and would otherwise get the vaguer
        // message.
        const bool exists = order->next();
        const bool fits = exists && eligible->next();
        if (!exists)
            collect(QStringLiteral("The Order you entered does not exist. Please enter a correct order ID!"));
        else if (!fits && order->value(1).toString() == QStringLiteral("X"))
            collect(QStringLiteral("Order %1 was cancelled (Order State X); a cancelled order is put in no batch.")
                        .arg(orderId.trimmed()));
        else if (!fits)
            collect(QStringLiteral("The order you entered is valid but is not of the appropriate type, or is not "
                                   "pending transmission!"));
        if (member->next())
            collect(QStringLiteral("The order you entered is already assigned to another batch(")
                + member->value(0).toString() + QStringLiteral("). You cannot assign an order to multiple batches!"));
    } else {
        // Text that is not a whole number cannot match an order, so it gets the same answer as an
        // unknown ID without a query.
        collect(QStringLiteral("The Order you entered does not exist. Please enter a correct order ID!"));
    }
    // The member query leaves out rows stored for this batch and cannot see rows not saved yet, so
    // duplicates within the batch are found in the list itself.
    for (const BatchMember& row : list) {
        if (row.OrderID == orderId) {
            collect(QStringLiteral("The order you entered is already assigned to the current batch!"));
            break;
        }
    }
    if (!problems.isEmpty()) {
        prompter.info(QString(), problems);
        return std::nullopt;
    }
    return BatchMember {batchId, NextSeq(list), orderId, user, Clock::stamp()};
}

std::optional<QList<Cancel>> CancelledBy(DbConnection& db, const QList<BatchMember>& members, DbError* error, bool held)
{
    QList<Cancel> cancelled;
    const QList<qint64> ids = OrderNumbers(members);
    // Without ids the query would contain IN (), which PostgreSQL rejects as a syntax error.
    if (ids.isEmpty())
        return cancelled;
    QVariantList binds;
    for (qint64 id : ids)
        binds << id;
    // Held, every member row is locked (not only the cancelled ones), so none turns cancelled later.
    const bool lock = held && db.engine() == DbEngine::PostgreSQL;
    // One ? is needed for each id. For three ids, repeated gives "?, ?, ?, " and chopped(2) drops
    // the last comma and space. SQLite has no FOR UPDATE clause, so it is added for PostgreSQL
    // alone.
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT \"OrderID\", \"OrderStatus\", \"WhoStamp\", \"DateStamp\" FROM \"TWKOrders\" WHERE "
                        "\"OrderID\" IN (%1) ORDER BY \"OrderID\"%2")
                .arg(QStringLiteral("?, ").repeated(ids.size()).chopped(2),
                    lock ? QStringLiteral(" FOR UPDATE") : QString()),
            binds},
        error);
    if (!q)
        return std::nullopt;
    // The status is tested here and not in the WHERE clause, because a filter there would leave
    // the orders that are not cancelled unlocked.
    while (q->next())
        if (q->value(1).toString() == QStringLiteral("X"))
            cancelled << Cancel {q->value(0).toString(), q->value(2).toString(), q->value(3).toString()};
    return cancelled;
}

std::optional<QStringList> Cancelled(DbConnection& db, const QList<BatchMember>& members, DbError* error, bool held)
{
    const std::optional<QList<Cancel>> cancelled = CancelledBy(db, members, error, held);
    if (!cancelled)
        return std::nullopt;
    QStringList ids;
    for (const Cancel& c : *cancelled)
        ids << c.orderId;
    return ids;
}

bool RefuseCancelled(DbConnection& db, const QList<BatchMember>& members, const QString& consequence, bool held)
{
    DbError error;
    const std::optional<QStringList> cancelled = Cancelled(db, members, &error, held);
    // A failed read gives false as well: whether an order was cancelled is then unknown, so the
    // caller has to stop just as it does for a cancelled one.
    if (!cancelled) {
        ShowDbError(error);
        return false;
    }
    if (cancelled->isEmpty())
        return true;
    const bool one = cancelled->size() == 1;
    const QString they = one ? QStringLiteral("it") : QStringLiteral("them");
    const QString text = one
        ? QStringLiteral("Order %1 was cancelled (Order State X) after it was put in this batch, so %2. Remove it from "
                         "the batch (Edit, select it in the Order List, Remove, Save) and try again; it stays free for "
                         "a later batch if it is made pending again.")
        : QStringLiteral("Orders %1 were cancelled (Order State X) after they were put in this batch, so %2. Remove "
                         "them from the batch (Edit, select each in the Order List, Remove, Save) and try again; they "
                         "stay free for a later batch if they are made pending again.");
    // Both values go into one arg call, which fills %1 and %2 in a single pass, so a percent sign
    // inside either value is not taken for a marker.
    Prompter::current().info(QString(), text.arg(cancelled->join(QStringLiteral(", ")), consequence));
    return false;
}

QString NextSeq(const QList<BatchMember>& list)
{
    if (list.isEmpty())
        return QStringLiteral("1");
    // A Seq that is not a number counts as 0. Gaps left by removed rows are not filled: with 0, 1
    // and 4 in the list, the next is 5.
    qint64 highest = 0;
    for (const BatchMember& row : list)
        highest = std::max(highest, row.Seq.toLongLong());
    return QString::number(highest + 1);
}

} // namespace BatchMembers
