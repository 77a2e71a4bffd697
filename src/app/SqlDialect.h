#pragma once

#include "app/DbEngine.h"

#include <QString>
#include <QStringList>

// What differs between the two engines in statement text. Everything else is written once, in
// portable SQL with quoted identifiers. Get the dialect of a connection from
// DbConnection::dialect() or SqlDialect::of(engine).
class SqlDialect
{
public:
    enum class DatePart
    {
        Year,
        Month,
        Day,
        Hour,
        Minute,
        Second
    };

    virtual ~SqlDialect() = default;

    static const SqlDialect& of(DbEngine engine);

    virtual DbEngine engine() const = 0;

    // The column type of pictures and stored documents.
    virtual QString blobType() const = 0;

    // "<expr> LIKE ? ESCAPE '\'" matching without regard to letter case; bind the pattern made
    // with escapeLike() plus the wildcards you want.
    virtual QString likeNoCase(const QString& expr) const = 0;

    // The names of the database's own tables (one column), from the engine's catalogue.
    virtual QString tableNamesQuery() const = 0;

    // " LIMIT n": appended to a SELECT to keep its first n rows.
    virtual QString limit(int rows) const;

    // One part of a text stamp "YYYY-MM-DD hh:nn:ss" as an integer; NULL for a blank stamp.
    virtual QString datePart(DatePart part, const QString& expr) const;

    // An identifier in double quotes, exact case ("1099MISCDetail", "Window").
    static QString quote(const QString& identifier);
    static void appendQuoted(QString& out, QStringView identifier);
    static void appendQuoted(QString& out, QLatin1StringView identifier);

    // INSERT INTO "table" (columns) VALUES (?, ...) with one placeholder per column; columns are
    // already quoted and separated by commas.
    static QString insertText(QStringView table, QStringView quotedColumns, qsizetype count);

    // A PostgreSQL array literal of the texts, for "= ANY(CAST(? AS text[]))": each element in
    // double quotes with the quote and the backslash escaped.
    static QString textArray(const QStringList& values);
    // One such element, appended to `out`.
    static void appendArrayText(QString& out, const QString& text);

    // The text with LIKE's wildcards and the escape character itself escaped by a backslash.
    static QString escapeLike(const QString& text);
    // The pattern of a search box's text: LIKE's own wildcards taken literally, "*" any run of
    // characters. A text without "*" matches the whole value only.
    static QString starPattern(const QString& text);
    // The pattern of a search box whose "%" and "_" are LIKE's own wildcards, with "*" any run of
    // characters too; a backslash is itself, a search ending in one too. For "LIKE ? ESCAPE '\'".
    static QString wildcardPattern(const QString& text);

    // The statements, one a line, that make every UPDATE of a row of the table raise its
    // "ChangeCount" by one unless the statement sets the column itself.
    virtual QString changeCounter(const QString& table) const = 0;

    // Schema text with the engine's tokens put in: {BLOB}, {LINE_END} (the text of one line end)
    // and, on a line of its own, {CHANGE_COUNTER "Table"}.
    QString substitute(QString schemaText) const;
};
