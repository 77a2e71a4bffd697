#pragma once

#include "data/cTWKMessage.h"
#include "processing/LikeCriteria.h"

#include <QList>
#include <QString>
#include <optional>

class cTWK;
class DbConnection;
class SqlDialect;
struct DbError;

// The message templates screen's search and writes: the rows of TWKEMessages, each keyed by its
// MsgID. A changed MsgID in an edit renames the row.
class MessageTemplates
{
public:
    struct Box
    {
        QString label;
        QString column;
    };
    // The search boxes in the order the criteria are built.
    static const QList<Box>& Boxes();
    // The list's columns; the first is the row's own text.
    static const QStringList& ListColumns();

    // Adds a search box's value; a blank box searches for nothing.
    void add(const QString& column, const QString& value);
    // Matching templates in MsgID order.
    SqlStatement Select(const SqlDialect& dialect) const;
    std::optional<QList<cTWKMessage>> Run(DbConnection& db, DbError* error = nullptr) const;

    // The lines a save is refused on, in order; only a new template is checked against the ids
    // already stored.
    static QStringList Problems(const cTWKMessage& typed, bool isNew, cTWK& twk);
    // Writes the typed template stamped with the current user and time: inserted when new, else
    // written over the current one. Returns the stored form.
    static std::optional<cTWKMessage> Save(
        cTWKMessage typed, const std::optional<cTWKMessage>& current, bool isNew, cTWK& twk);
    static bool Remove(cTWKMessage current, cTWK& twk);

private:
    LikeCriteria criteria_;
};
