/*
 * Searches, checks and writes the message templates of TWKEMessages. For a search, add gathers
 * terms in criteria_, and Run sends the statement that Select builds from them. The static edit
 * methods share no state with the search: Problems has to be called before Save, which repeats
 * none of its checks, and both Save and Remove write through cTWK.
 */
#include "processing/MessageTemplates.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/SqlDialect.h"
#include "data/RowReader.h"
#include "data/cTWK.h"

namespace {
constexpr RecordKind kObjType = RecordKind::Message;
}

const QList<MessageTemplates::Box>& MessageTemplates::Boxes()
{
    static const QList<Box> boxes {
        {QStringLiteral("MsgID"), QStringLiteral("MsgID")},
        {QStringLiteral("Type"), QStringLiteral("MsgType")},
        {QStringLiteral("Msg"), QStringLiteral("Message")},
        {QStringLiteral("Cmnt"), QStringLiteral("Comment")},
    };
    return boxes;
}

const QStringList& MessageTemplates::ListColumns()
{
    static const QStringList columns {QStringLiteral("MsgID"), QStringLiteral("MsgType"), QStringLiteral("Message"),
        QStringLiteral("Comment"), QStringLiteral("WhoStamp"), QStringLiteral("DateStamp")};
    return columns;
}

void MessageTemplates::add(const QString& column, const QString& value)
{
    // The name is quoted here, as LikeCriteria passes the expression on as given.
    criteria_.add(SqlDialect::quote(column), value);
}

SqlStatement MessageTemplates::Select(const SqlDialect& dialect) const
{
    return criteria_.SelectAll(dialect, QStringLiteral("\"TWKEMessages\""), QStringLiteral("\"MsgID\""));
}

std::optional<QList<cTWKMessage>> MessageTemplates::Run(DbConnection& db, DbError* error) const
{
    return ReadRecords<cTWKMessage>(db.select(Select(db.dialect()), error));
}

QStringList MessageTemplates::Problems(const cTWKMessage& typed, bool isNew, cTWK& twk)
{
    QStringList lines;
    if (typed.MsgID.isEmpty())
        lines << QStringLiteral("-MessageID is required.");
    if (typed.Message.isEmpty())
        lines << QStringLiteral("-Message is required.");
    if (isNew && !typed.MsgID.isEmpty()) {
        const std::optional<cTWKMessage> stored = twk.GetTWKEMessage(typed.MsgID);
        // Only a stored record with exactly the typed id blocks the save.
        if (stored && stored->MsgID == typed.MsgID)
            lines << QStringLiteral("-A message with this ID already exists. Please choose another ID and try again.");
    }
    return lines;
}

std::optional<cTWKMessage> MessageTemplates::Save(
    cTWKMessage typed, const std::optional<cTWKMessage>& current, bool isNew, cTWK& twk)
{
    // The record is a copy, so the caller sees the new stamps only in the returned value.
    typed.WhoStamp = twk.CurrentUser.UserID;
    typed.DateStamp = Clock::stamp();
    if (isNew)
        return twk.Insert(typed, kObjType, false) ? std::optional(typed) : std::nullopt;
    // An edit needs the record as it was before, because the typed values are compared with it;
    // without one nothing is written.
    if (!current)
        return std::nullopt;
    cTWKMessage stored = *current;
    return twk.CompareAndUpdate(stored, typed, kObjType, false) ? std::optional(typed) : std::nullopt;
}

bool MessageTemplates::Remove(cTWKMessage current, cTWK& twk)
{
    return twk.Delete(current, kObjType, false);
}
