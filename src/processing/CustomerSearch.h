#pragma once

#include "app/SqlStatement.h"
#include "data/cTWKCustomers.h"
#include "processing/LikeCriteria.h"

#include <QList>
#include <QString>
#include <optional>

class DbConnection;
class SqlDialect;
struct DbError;

// What the customers screen and the customer picker list: every customer, or those whose columns
// match the search boxes. A box value matches its whole column, letter case ignored; "*" stands
// for any run of characters. Values are bound and LIKE's own wildcards escaped, so "%", "_" and
// an apostrophe typed into a box are searched for as they stand.
class CustomerSearch
{
public:
    struct Box
    {
        QString label; // the caption beside the search box
        QString column; // the TWKCustomers column it searches
    };
    // The search boxes in the order the criteria are built.
    static const QList<Box>& Boxes();
    // The list's columns; the first is the row's own text.
    static const QStringList& ListColumns();

    // Adds a term when its value is not blank; a blank box searches for nothing.
    void add(const QString& column, const QString& value);
    bool isEmpty() const { return criteria_.isEmpty(); }

    // Matching customers in CustomerID order.
    SqlStatement Select(const SqlDialect& dialect) const;
    // The matching customers; nullopt (with the error) when the query fails.
    std::optional<QList<cTWKCustomers>> Run(DbConnection& db, DbError* error = nullptr) const;

private:
    LikeCriteria criteria_;
};
