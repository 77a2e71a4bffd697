#pragma once

#include "app/SqlStatement.h"

#include <QList>
#include <QString>

class SqlDialect;

// What the companies screen lists: every company, or those whose columns match the search boxes.
// A box value matches its whole column, letter case ignored; "*" stands for any run of
// characters. Values are always bound, so any character a user types (an apostrophe, "%", "_")
// is only ever searched for.
class CompanySearch
{
public:
    // The list never holds more than this many rows; the count line says how many there are.
    static constexpr int kMaxRows = 500;

    struct Term
    {
        QString column; // a Company column named by the screen, never by the user
        QString value; // as typed
    };

    // Adds a term when its value is not blank; a blank box searches for nothing.
    void add(const QString& column, const QString& value);
    bool isEmpty() const { return terms_.isEmpty(); }
    const QList<Term>& terms() const { return terms_; }

    // The first kMaxRows matching companies in CompanyID order.
    SqlStatement Select(const SqlDialect& dialect) const;
    // Every company of the table, whatever the search: the count line is about the whole table.
    static SqlStatement CountAll();

private:
    QList<Term> terms_;
};
