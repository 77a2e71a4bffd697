/*
 * Turns the values of the search boxes into one SELECT on the payments table and reads the result.
 * Calls to add gather text criteria in criteria_ and the received day in day_; Select joins them
 * with AND, and Run executes that statement and masks the card numbers. Select and Run only read
 * what was gathered, so every add has to come before them.
 */
#include "processing/PaymentSearch.h"

#include "app/DbConnection.h"
#include "app/SqlDialect.h"
#include "data/CardNumber.h"
#include "data/RowReader.h"

namespace {
// add tells these two columns apart by exact name, so the boxes, the list and that test share one
// spelling.
const QString kRecvDate = QStringLiteral("RecvDate");
const QString kOrderID = QStringLiteral("OrderID");
} // namespace

const QList<PaymentSearch::Box>& PaymentSearch::Boxes()
{
    static const QList<Box> boxes {
        {QStringLiteral("OrderID"), kOrderID},
        {QStringLiteral("CustID"), QStringLiteral("CustomerID")},
        {QStringLiteral("FNm:"), QStringLiteral("FirstName")},
        {QStringLiteral("LNm:"), QStringLiteral("LastName")},
        {QStringLiteral("CCNum"), QStringLiteral("CCNum")},
        {QStringLiteral("AvsCd"), QStringLiteral("AvsCode")},
        {QStringLiteral("ExpDate"), QStringLiteral("ExpDate")},
        {QStringLiteral("Amt"), QStringLiteral("Amount")},
        {QStringLiteral("RecvDt"), kRecvDate},
    };
    return boxes;
}

const QStringList& PaymentSearch::ListColumns()
{
    static const QStringList columns {kOrderID, QStringLiteral("CustomerID"), QStringLiteral("FirstName"),
        QStringLiteral("LastName"), QStringLiteral("CCNum"), QStringLiteral("ExpDate"), QStringLiteral("ResponseCode"),
        QStringLiteral("AvsCode"), QStringLiteral("TransID"), QStringLiteral("Amount"), kRecvDate,
        QStringLiteral("InternalComment"), QStringLiteral("WhoStamp"), QStringLiteral("DateStamp")};
    return columns;
}

std::optional<QDate> PaymentSearch::ParseDay(const QString& text)
{
    const QString t = text.trimmed();
    // A single M or d takes one or two digits, and the month comes first: "3/5/2012" and
    // "03/05/2012" are both March 5.
    for (const QString& format : {QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate day = QDate::fromString(t, format);
        if (day.isValid())
            return day;
    }
    return std::nullopt;
}

bool PaymentSearch::add(const QString& column, const QString& value)
{
    // Only this test trims; a value that is not blank goes on as it was typed.
    if (value.trimmed().isEmpty())
        return true;
    if (column == kRecvDate) {
        // A later date replaces an earlier one, and a text that is no date clears it, leaving the
        // search without a day condition.
        day_ = ParseDay(value);
        return day_.has_value();
    }
    // The order id is a number column: it is searched as its text on every engine.
    criteria_.add(column == kOrderID ? QStringLiteral("CAST(\"OrderID\" AS TEXT)") : SqlDialect::quote(column), value);
    return true;
}

SqlStatement PaymentSearch::Select(const SqlDialect& dialect) const
{
    SqlStatement st;
    st.sql = QStringLiteral("SELECT * FROM \"TWKPayments\"");
    QStringList where = criteria_.Conditions(dialect, st);
    // Comes after the text criteria in both the conditions and the binds, as each ? takes its
    // value by position. Only the first ten characters are compared, so "2012-03-05 14:20:00" is
    // found under 2012-03-05.
    if (day_) {
        where << QStringLiteral("substr(\"RecvDate\", 1, 10) = ?");
        st.binds << day_->toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (!where.isEmpty())
        st.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // The sort has to stand before the limit, so that the cap cuts off the lowest order ids.
    st.sql += QStringLiteral(" ORDER BY \"OrderID\" DESC") + dialect.limit(kMaxRows);
    return st;
}

std::optional<QList<cTWKPayments>> PaymentSearch::Run(DbConnection& db, DbError* error) const
{
    std::optional<QList<cTWKPayments>> rows = ReadRecords<cTWKPayments>(db.select(Select(db.dialect()), error));
    if (rows) {
        for (cTWKPayments& p : *rows)
            p.CCNum = CardNumber::Mask(p.CCNum);
    }
    return rows;
}
