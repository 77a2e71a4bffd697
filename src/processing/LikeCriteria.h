#pragma once

#include "app/SqlStatement.h"

#include <QList>
#include <QString>
#include <QStringList>

class SqlDialect;

// The conditions of a processing screen's search boxes: each non-blank box matches its whole
// column, letter case ignored, with "*" as the only wildcard. Values are bound and LIKE's own
// wildcards escaped, so "%", "_" and an apostrophe are searched for as they stand.
class LikeCriteria
{
public:
    // Adds a term when its value is not blank. The expression is a column or expression named by
    // the screen, never by the user.
    void add(const QString& expression, const QString& value);
    bool isEmpty() const { return terms_.isEmpty(); }

    // The conditions, each with its bind appended to the statement's binds.
    QStringList Conditions(const SqlDialect& dialect, SqlStatement& st) const;
    // Every column of the rows of table (quoted) that meet all the conditions, ordered by orderBy.
    SqlStatement SelectAll(const SqlDialect& dialect, const QString& table, const QString& orderBy) const;

private:
    struct Term
    {
        QString expression;
        QString value;
    };
    QList<Term> terms_;
};
