/*
 * Turns search values into one SELECT on TWKCustomers and reads the result into customer records.
 * Boxes pairs each caption with its column, the typed values go in through add, and Run builds the
 * statement through Select and the shared LikeCriteria before sending it. An object without terms
 * lists the whole table. Terms pile up and are never cleared, so a new search needs a new object.
 */
#include "processing/CustomerSearch.h"

#include "app/DbConnection.h"
#include "app/SqlDialect.h"
#include "data/RowReader.h"

const QList<CustomerSearch::Box>& CustomerSearch::Boxes()
{
    static const QList<Box> boxes {
        {QStringLiteral("CustID"), QStringLiteral("CustomerID")},
        {QStringLiteral("Cntct"), QStringLiteral("Contact")},
        {QStringLiteral("EMail"), QStringLiteral("EmailAddress")},
        {QStringLiteral("FName"), QStringLiteral("FirstName")},
        {QStringLiteral("LName"), QStringLiteral("LastName")},
        {QStringLiteral("Addr1"), QStringLiteral("Address1")},
        {QStringLiteral("Addr2"), QStringLiteral("Address2")},
    };
    return boxes;
}

const QStringList& CustomerSearch::ListColumns()
{
    static const QStringList columns {QStringLiteral("CustomerID"), QStringLiteral("FirstName"),
        QStringLiteral("LastName"), QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("City"),
        QStringLiteral("State"), QStringLiteral("ZipCode"), QStringLiteral("Country"),
        QStringLiteral("InternalComment"), QStringLiteral("TelephoneNumber"), QStringLiteral("FaxNumber"),
        QStringLiteral("EmailAddress"), QStringLiteral("WhoStamp"), QStringLiteral("DateStamp")};
    return columns;
}

void CustomerSearch::add(const QString& column, const QString& value)
{
    // LikeCriteria does no quoting of its own, so the column name is quoted here.
    criteria_.add(SqlDialect::quote(column), value);
}

SqlStatement CustomerSearch::Select(const SqlDialect& dialect) const
{
    return criteria_.SelectAll(dialect, QStringLiteral("\"TWKCustomers\""), QStringLiteral("\"CustomerID\""));
}

std::optional<QList<cTWKCustomers>> CustomerSearch::Run(DbConnection& db, DbError* error) const
{
    return ReadRecords<cTWKCustomers>(db.select(Select(db.dialect()), error));
}
