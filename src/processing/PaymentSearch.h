#pragma once

#include "app/SqlStatement.h"
#include "data/cTWKPayments.h"
#include "processing/LikeCriteria.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class DbConnection;
class SqlDialect;
struct DbError;

// What the payments screen lists: the newest prepayments, or those matching the search boxes, at
// most kMaxRows, the highest order id first. Text boxes match their whole column with "*" as the
// only wildcard, letter case ignored; the received-date box matches the day. Values are bound.
// Card numbers leave here masked whatever the row holds.
class PaymentSearch
{
public:
    static constexpr int kMaxRows = 50;

    struct Box
    {
        QString label;
        QString column;
    };
    // The search boxes in the order the criteria are built; the last is the received-date box.
    static const QList<Box>& Boxes();
    // The list's columns; the first is the row's own text.
    static const QStringList& ListColumns();

    // Adds a box's value; a blank box searches for nothing. False (and nothing added) when the
    // received-date box holds no date.
    bool add(const QString& column, const QString& value);
    bool isEmpty() const { return criteria_.isEmpty() && !day_; }

    SqlStatement Select(const SqlDialect& dialect) const;
    // The matching payments; nullopt (with the error) when the query fails.
    std::optional<QList<cTWKPayments>> Run(DbConnection& db, DbError* error = nullptr) const;

    // The day a typed date names: "3/5/2012", "03/05/2012" or "2012-03-05".
    static std::optional<QDate> ParseDay(const QString& text);

private:
    LikeCriteria criteria_;
    std::optional<QDate> day_;
};
