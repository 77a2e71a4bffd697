#include "reports/ReportRows.h"

#include "app/DbConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

ReportRows ReportRows::FromStatement(std::shared_ptr<DbConnection> connection, SqlStatement statement)
{
    ReportRows r;
    r.connection_ = std::move(connection);
    r.statement_ = std::move(statement);
    return r;
}

ReportRows ReportRows::FromMemory(QStringList columns, QList<QVariantList> rows)
{
    ReportRows r;
    r.columns_ = std::move(columns);
    r.rows_ = std::make_shared<const QList<QVariantList>>(std::move(rows));
    return r;
}

std::unique_ptr<ReportRows::Cursor> ReportRows::open(DbError* error) const
{
    std::unique_ptr<Cursor> c(new Cursor);
    if (connection_) {
        DbError dbError;
        // PostgreSQL hands a forward result over row by row and loses it when its connection runs
        // another statement, which the per-row fix-ups do (envelopes, defaults). The rows are read
        // on a connection of their own there; SQLite keeps several statements open on one.
        std::shared_ptr<DbConnection> reader = connection_;
        if (connection_->engine() == DbEngine::PostgreSQL) {
            reader = connection_->openAnother(&dbError);
            if (!reader) {
                if (error)
                    *error = dbError;
                return nullptr;
            }
        }
        c->reader_ = reader;
        std::optional<QSqlQuery> q = reader->select(statement_, &dbError);
        if (!q) {
            if (error)
                *error = dbError.isSet() ? dbError : DbError::own(QStringLiteral("The report's rows cannot be read."));
            return nullptr;
        }
        c->query_ = std::make_unique<QSqlQuery>(std::move(*q));
        const QSqlRecord rec = c->query_->record();
        for (int i = 0; i < rec.count(); ++i)
            c->columns_ << rec.fieldName(i);
    } else {
        c->columns_ = columns_;
        c->memory_ = rows_.get();
    }
    return c;
}

ReportRows::Cursor::~Cursor() = default;

int ReportRows::Cursor::indexOf(const QString& bind) const
{
    const QString bare = bind.section(u'.', -1);
    for (const QString& name : {bind, bare}) {
        if (int i = columns_.indexOf(name); i >= 0)
            return i;
        for (int i = 0; i < columns_.size(); ++i)
            if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
    }
    return -1;
}

bool ReportRows::Cursor::fetch(QVariantList& into)
{
    into.clear();
    if (memory_) {
        if (memoryPos_ >= memory_->size())
            return false;
        into = memory_->at(memoryPos_++);
        while (into.size() < columns_.size())
            into << QVariant();
        return true;
    }
    if (!query_ || !query_->next()) {
        if (query_ && query_->lastError().isValid())
            error_ = query_->lastError().text();
        return false;
    }
    into.reserve(columns_.size());
    for (int i = 0; i < columns_.size(); ++i)
        into << query_->value(i);
    return true;
}

const QVariantList* ReportRows::Cursor::peek()
{
    if (!ahead_ && !aheadDone_) {
        QVariantList row;
        if (fetch(row))
            ahead_ = std::move(row);
        else
            aheadDone_ = true;
    }
    return ahead_ ? &*ahead_ : nullptr;
}

bool ReportRows::Cursor::next()
{
    if (ahead_) {
        current_ = std::move(*ahead_);
        ahead_.reset();
        return true;
    }
    if (aheadDone_)
        return false;
    return fetch(current_);
}
