/*
 * Builds the SQL for the ledger's receipt lists and for one printed receipt, and reads a list into
 * plain rows. The statements share one join, and the count and the rows also share one scope
 * filter, so that both describe the same set. Loading runs the count first, announces it, reads
 * the rows completely into memory and then hands them over one by one, numbered from 1.
 */
#include "service/OrderReceiptList.h"

#include "app/DbConnection.h"
#include "data/RowReader.h"
#include "data/SqlText.h"
#include "service/PaymentChecks.h"
#include "validation/DecimalText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The LEFT JOIN keeps an order that has no receipt line, and an order with three lines gives three
// rows. COUNT(*) over the same join counts those rows, not the orders.
const QString kJoin = QStringLiteral(
    "FROM \"Orders\" LEFT JOIN \"OrderReceipts\" ON \"Orders\".\"OrderID\" = \"OrderReceipts\".\"OrderID\" "
    "AND \"Orders\".\"OrderSeq\" = \"OrderReceipts\".\"OrderSeq\" ");

// The filter goes in before the tail, so a tail may hold an ORDER BY but no WHERE of its own. A
// placeholder in the head or tail would need its own bind, as the one bound here belongs to the
// order type.
SqlStatement scoped(const QString& head, OrderReceiptList::Scope scope, const QString& tail = {})
{
    SqlStatement st {head + kJoin, {}};
    if (scope == OrderReceiptList::Scope::Payments) {
        st.sql += QStringLiteral("WHERE \"Orders\".\"OrderType\" = ? ");
        st.binds << QStringLiteral("PP");
    }
    st.sql += tail;
    return st;
}

} // namespace

SqlStatement OrderReceiptList::CountStatement(Scope scope)
{
    return scoped(QStringLiteral("SELECT COUNT(*) AS \"NumItems\" "), scope);
}

SqlStatement OrderReceiptList::RowsStatement(Scope scope)
{
    return scoped(QStringLiteral("SELECT \"Orders\".* "), scope,
        QStringLiteral("ORDER BY \"Orders\".\"OrderDate\", \"Orders\".\"OrderID\", \"Orders\".\"OrderSeq\", "
                       "\"OrderReceipts\".\"Seq\""));
}

bool OrderReceiptList::Load(DbConnection& db, Scope scope, const std::function<void(int)>& started,
    const std::function<void(const Row&, int)>& row, DbError* error)
{
    int count = 0;
    {
        // The block ends this query before the started callback runs, so no result is open while
        // the caller's code works.
        std::optional<QSqlQuery> q = db.select(CountStatement(scope), error);
        if (!q)
            return false;
        if (q->next())
            count = q->value(0).toInt();
    }
    if (started)
        started(count);
    std::optional<QSqlQuery> q = db.select(RowsStatement(scope), error);
    if (!q)
        return false;
    // Read to the end before the rows are handed over: the payments screen lets window events run
    // between rows, and a server connection would lose a result it is still reading.
    QList<Row> rows;
    while (q->next()) {
        const RowReader r(q->record());
        rows.append(Row {r.Text(QStringLiteral("OrderID")), r.Text(QStringLiteral("OrderSeq")),
            r.Text(QStringLiteral("CompanyID")), r.Text(QStringLiteral("FormID")), r.Text(QStringLiteral("BatchID")),
            r.Text(QStringLiteral("OrderDate")), r.Text(QStringLiteral("OrderType")),
            r.Text(QStringLiteral("TTLPrice")), r.Text(QStringLiteral("WhoStamp")), r.Text(QStringLiteral("DateStamp")),
            r.Text(QStringLiteral("RecipientCount"))});
    }
    // next() gives false both at the end of the rows and on a read error. Without this check, a
    // list cut short would be handed over as complete.
    if (q->lastError().isValid()) {
        if (error)
            *error = DbError::from(q->lastError());
        return false;
    }
    int number = 0;
    if (row)
        for (const Row& item : rows)
            row(item, ++number);
    return true;
}

QString OrderReceiptList::PriceCell(Scope scope, const Row& row)
{
    if (scope == Scope::Payments)
        return PaymentChecks::CurrencyText(row.TTLPrice);
    // An order's charge stored as "-25" is shown as "-25.00", while a payment's text and a blank
    // price are returned untouched.
    if (row.OrderType == u"PP" || row.TTLPrice.trimmed().isEmpty())
        return row.TTLPrice;
    return DecimalText::Read(row.TTLPrice).toMoney();
}

SqlStatement OrderReceiptList::ReceiptStatement(const Key& key)
{
    // The binds must stay in the order of the placeholders. The conditions test the Orders
    // columns, because the OrderReceipts columns are NULL for an order without a line and would
    // match nothing. The key holds no Seq, so every line of the order comes back whichever of its
    // rows was picked.
    SqlStatement st {
        QStringLiteral("SELECT \"OrderReceipts\".*, \"Orders\".\"OrderType\", \"Orders\".\"ContactFirstName\", "
                       "\"Orders\".\"ContactLastName\", \"Orders\".\"ContactAddress1\", "
                       "\"Orders\".\"ContactCity\", \"Orders\".\"ContactState\", "
                       "\"Orders\".\"ContactZipCode\", \"Orders\".\"OrderDate\", \"Orders\".\"FormID\", "
                       "\"Orders\".\"ConfNumber\", \"Orders\".\"RecipientCount\" ")
            + kJoin
            + QStringLiteral("WHERE \"Orders\".\"OrderID\" = ? AND \"Orders\".\"OrderSeq\" = ? AND "
                             "\"Orders\".\"CompanyID\" = ? AND \"Orders\".\"FormID\" = ? AND "
                             "\"Orders\".\"BatchID\" = ?"),
        {SqlText::Number(key.OrderID), SqlText::Number(key.OrderSeq), key.CompanyID, key.FormID, key.BatchID}};
    return st;
}
