/*
 * Lists a company's orders of type OS as short texts for display.
 */
#include "data/TransmittedOrders.h"

#include "app/DbConnection.h"

namespace TransmittedOrders {

std::optional<QStringList> Of(DbConnection& db, const QString& companyID, DbError* error)
{
    // An order may have several rows; grouping gives one entry for each, with its lowest date.
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT \"OrderID\", MIN(\"OrderDate\") FROM \"Orders\" WHERE \"CompanyID\" = ? AND "
                        "\"OrderType\" = 'OS' GROUP BY \"OrderID\" ORDER BY \"OrderID\""),
            {companyID}},
        error);
    if (!q)
        return std::nullopt;
    QStringList orders;
    while (q->next()) {
        // Ten characters keep the day of "2013-01-20 10:15:00"; without a date the order number
        // stands alone.
        const QString date = q->value(1).toString().left(10);
        orders << q->value(0).toString() + (date.isEmpty() ? QString() : QStringLiteral(" of ") + date);
    }
    return orders;
}

} // namespace TransmittedOrders
