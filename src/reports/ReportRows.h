#pragma once

#include "app/DbError.h"
#include "app/SqlStatement.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class DbConnection;
class QSqlQuery;

// The rows a report prints: a statement our own code built (text plus bound values) run on a
// connection, or rows held in memory (tests, the one-row reports whose values the fix-ups fill).
// It is a description: every rendering opens a fresh cursor, so the preview's export buttons can
// render the last report again.
class ReportRows
{
public:
    ReportRows() = default;
    static ReportRows FromStatement(std::shared_ptr<DbConnection> connection, SqlStatement statement);
    static ReportRows FromMemory(QStringList columns, QList<QVariantList> rows);

    bool isEmpty() const { return !connection_ && columns_.isEmpty(); }
    std::shared_ptr<DbConnection> connection() const { return connection_; }
    const SqlStatement& statement() const { return statement_; }

    // A forward cursor over the rows, with one row of look-ahead for group breaks.
    class Cursor
    {
    public:
        ~Cursor();
        const QStringList& columns() const { return columns_; }
        // The position of a column named as a definition binds it: the exact name, then the part
        // after the last "." ("D.TaxID" → "TaxID"), each also without regard to letter case.
        // -1 when the rows have no such column.
        int indexOf(const QString& bind) const;
        // Moves to the next row; false after the last one (or when reading failed: see error()).
        bool next();
        const QVariantList& row() const { return current_; }
        // The row after the current one, if any.
        const QVariantList* peek();
        QString error() const { return error_; }

    private:
        friend class ReportRows;
        Cursor() = default;
        bool fetch(QVariantList& into);

        QStringList columns_;
        std::shared_ptr<DbConnection> reader_; // outlives query_
        std::unique_ptr<QSqlQuery> query_;
        const QList<QVariantList>* memory_ = nullptr;
        int memoryPos_ = 0;
        QVariantList current_;
        std::optional<QVariantList> ahead_;
        bool aheadDone_ = false;
        QString error_;
    };

    // Runs the statement (or starts at the first row in memory). nullptr with error filled when
    // the statement fails.
    std::unique_ptr<Cursor> open(DbError* error) const;

private:
    std::shared_ptr<DbConnection> connection_;
    SqlStatement statement_;
    QStringList columns_;
    std::shared_ptr<const QList<QVariantList>> rows_;
};

// The name the callers of the preview window use for the rows they hand it.
using ReportQuery = ReportRows;
