#include "app/BulkInserts.h"

#include "app/ServerConnection.h"
#include "app/SqlDialect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <libpq-fe.h>
#include <string>

namespace {

// The tables' foreign keys, child then parent, of the tables the connection sees by name.
const char* const kForeignKeys = R"(
SELECT child.relname, parent.relname
FROM pg_catalog.pg_constraint k
JOIN pg_catalog.pg_class child ON child.oid = k.conrelid
JOIN pg_catalog.pg_class parent ON parent.oid = k.confrelid
WHERE k.contype = 'f' AND pg_catalog.pg_table_is_visible(child.oid))";

// A table's columns with their bare types as the server writes them ("text", "integer", "bytea",
// "character varying", "bpchar"), without a length: an array cast to varchar(3)[] would cut a
// longer text silently, where the column refuses it, as a one-row INSERT does, once the array's
// values reach it. The type modifier -1 (not NULL) keeps char(n) from turning into character(1).
const char* const kColumnTypes = R"(
SELECT a.attname, pg_catalog.format_type(a.atttypid, -1)
FROM pg_catalog.pg_attribute a
WHERE a.attrelid = CAST(? AS regclass) AND a.attnum > 0 AND NOT a.attisdropped)";

// Moves past a quoted identifier that starts at i; -1 when there is none.
qsizetype SkipQuoted(QStringView s, qsizetype i)
{
    if (i >= s.size() || s[i] != u'"')
        return -1;
    for (++i; i < s.size(); ++i) {
        if (s[i] != u'"')
            continue;
        if (i + 1 < s.size() && s[i + 1] == u'"') {
            ++i; // a doubled quote inside the name
            continue;
        }
        return i + 1;
    }
    return -1;
}

qsizetype SkipSpaces(QStringView s, qsizetype i)
{
    while (i < s.size() && s[i] == u' ')
        ++i;
    return i;
}

QString Unquote(QStringView quoted)
{
    return quoted.mid(1, quoted.size() - 2).toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// The parts of INSERT INTO "T" ("a", "b") VALUES (?, ?): the table and the columns, quoted.
// False for any other shape.
bool ParsePlainRow(QStringView s, qsizetype binds, QStringView* table, QList<QStringView>* columns)
{
    static const QLatin1StringView insertInto("INSERT INTO ");
    if (!s.startsWith(insertInto) || binds == 0)
        return false;
    qsizetype i = insertInto.size();
    const qsizetype tableEnd = SkipQuoted(s, i);
    if (tableEnd < 0)
        return false;
    if (table)
        *table = s.mid(i, tableEnd - i);
    i = SkipSpaces(s, tableEnd);
    if (i >= s.size() || s[i] != u'(')
        return false;
    // The column names, quoted, separated by commas.
    qsizetype count = 0;
    for (i = SkipSpaces(s, i + 1);; i = SkipSpaces(s, i + 1)) {
        const qsizetype end = SkipQuoted(s, i);
        if (end < 0)
            return false;
        if (columns)
            columns->append(s.mid(i, end - i));
        ++count;
        i = SkipSpaces(s, end);
        if (i < s.size() && s[i] == u')')
            break;
        if (i >= s.size() || s[i] != u',')
            return false;
    }
    i = SkipSpaces(s, i + 1);
    static const QLatin1StringView values("VALUES");
    if (!s.mid(i).startsWith(values))
        return false;
    i = SkipSpaces(s, i + values.size());
    if (i >= s.size() || s[i] != u'(')
        return false;
    // One placeholder a column, and nothing after the closing parenthesis.
    qsizetype marks = 0;
    for (i = SkipSpaces(s, i + 1);; i = SkipSpaces(s, i + 1)) {
        if (i >= s.size() || s[i] != u'?')
            return false;
        ++marks;
        i = SkipSpaces(s, i + 1);
        if (i < s.size() && s[i] == u')')
            break;
        if (i >= s.size() || s[i] != u',')
            return false;
    }
    return SkipSpaces(s, i + 1) == s.size() && marks == count && marks == binds;
}

// SQL NULL as the driver binds it: a null value, and a null text or byte array.
bool IsNullValue(const QVariant& v)
{
    // A text or bytes the variant marks null are null themselves: their own test answers for both.
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    default:
        return v.isNull();
    }
}

bool CanSend(const QVariant& v)
{
    if (IsNullValue(v))
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// One element of an array literal: NULL, or the value's text in double quotes with the quote and
// the backslash escaped; bytes in the server's hex form.
void AppendElement(QString& out, const QVariant& v)
{
    if (IsNullValue(v)) {
        out += u"NULL";
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        SqlDialect::appendArrayText(out, *static_cast<const QString*>(v.constData()));
        return;
    case QMetaType::QByteArray: {
        out += u"\"\\\\x";
        out += QLatin1StringView(static_cast<const QByteArray*>(v.constData())->toHex());
        out += u'"';
        return;
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out += QString::number(v.toULongLong());
        return;
    default:
        out += QString::number(v.toLongLong());
        return;
    }
}

// One value in COPY's text form: \N for NULL, a text with the backslash and the characters that
// end a value or a row escaped, bytes in the server's hex form (its backslash escaped too).
void AppendCopyValue(std::string& out, const QVariant& v)
{
    if (IsNullValue(v)) {
        out += "\\N";
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        BulkInserts::appendCopyText(out, *static_cast<const QString*>(v.constData()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray hex = static_cast<const QByteArray*>(v.constData())->toHex();
        out += "\\\\x";
        out.append(hex.constData(), size_t(hex.size()));
        return;
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out += std::to_string(v.toULongLong());
        return;
    default:
        out += std::to_string(v.toLongLong());
        return;
    }
}

DbError ServerError(PGconn* conn, const PGresult* result)
{
    return ServerConnection::ErrorOf(conn, result, QStringLiteral("Unable to write the rows"));
}

DbError NoConnection()
{
    return DbError::own(QStringLiteral("The database connection is closed."));
}

} // namespace

void BulkInserts::appendCopyText(std::string& out, const QString& s)
{
    if (s.isNull()) {
        out += "\\N";
        return;
    }
    // Most values are plain ASCII with nothing to escape: those are copied as they stand.
    const size_t at = out.size();
    out.resize(at + size_t(s.size()));
    char* to = out.data() + at;
    bool plain = true;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u'\\' || u == u'\t' || u == u'\n' || u == u'\r') {
            plain = false;
            break;
        }
        *to++ = char(u);
    }
    if (plain)
        return;
    out.resize(at);
    for (const char c : s.toUtf8()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

QString BulkInserts::plainRowTable(const SqlStatement& st)
{
    QStringView table;
    if (!ParsePlainRow(st.sql, st.binds.size(), &table, nullptr))
        return {};
    for (const QVariant& v : st.binds)
        if (!CanSend(v))
            return {};
    return Unquote(table);
}

std::optional<DbError> BulkInserts::refusal(const SqlStatement& st)
{
    const auto nul = std::find_if(st.binds.cbegin(), st.binds.cend(), [](const QVariant& v) {
        return v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->contains(QChar(0));
    });
    if (nul == st.binds.cend())
        return std::nullopt;
    QStringView table;
    QList<QStringView> columns;
    if (!ParsePlainRow(st.sql, st.binds.size(), &table, &columns))
        return std::nullopt;
    const qsizetype at = nul - st.binds.cbegin();
    // The row by the values of its first columns, which hold its key in this program's tables.
    QStringList row;
    for (qsizetype c = 0; c < columns.size() && row.size() < 4; ++c) {
        if (c == at)
            continue;
        const QVariant& v = st.binds[c];
        row << Unquote(columns[c]) + u' '
                + (IsNullValue(v)                             ? QStringLiteral("NULL")
                        : v.typeId() == QMetaType::QByteArray ? QStringLiteral("(bytes)")
                                                              : v.toString().left(40));
    }
    return DbError::own(
        QStringLiteral("The value of the column %1 in the row (%2) of the table %3 holds a NUL character, "
                       "which the database server cannot store.")
            .arg(Unquote(columns[at]), row.join(QStringLiteral(", ")), Unquote(table)));
}

bool BulkInserts::copyRows(const QSqlDatabase& db, const QString& head, const QList<QVariantList>& rows, DbError* error)
{
    static const QLatin1StringView insertInto("INSERT INTO ");
    if (!head.startsWith(insertInto) || rows.isEmpty() || rows.front().isEmpty()) {
        if (error && !rows.isEmpty())
            *error = DbError::own(QStringLiteral("The rows cannot be copied: %1").arg(head));
        return rows.isEmpty();
    }
    // Every row is checked as a row insert's values are before anything goes, so that a refused
    // row leaves the caller's transaction as it was.
    const qsizetype columns = rows.front().size();
    for (const QVariantList& values : rows) {
        // Texts, bytes and whole numbers, the values rows are made of, are looked at once each; a
        // row with another kind of value, or a text holding a NUL, is told as a row insert tells it.
        bool plain = values.size() == columns;
        for (qsizetype c = 0; plain && c < values.size(); ++c) {
            const QVariant& v = values[c];
            switch (v.typeId()) {
            case QMetaType::QString:
                plain = !static_cast<const QString*>(v.constData())->contains(QChar(0));
                break;
            case QMetaType::QByteArray:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                break;
            default:
                plain = CanSend(v);
            }
        }
        if (plain)
            continue;
        const QString row
            = head + QStringLiteral(" VALUES (") + QStringLiteral("?, ").repeated(columns).chopped(2) + u')';
        std::optional<DbError> refused = refusal({row, values});
        if (!refused && (values.size() != columns || !std::all_of(values.cbegin(), values.cend(), CanSend)))
            refused = DbError::own(QStringLiteral("A value of the rows cannot be copied: %1").arg(head));
        if (refused) {
            if (error)
                *error = *refused;
            return false;
        }
    }
    qsizetype r = 0;
    return copyMade(
        db, head,
        [&](std::string& data) {
            if (r == rows.size())
                return false;
            const QVariantList& values = rows[r++];
            for (qsizetype c = 0; c < columns; ++c) {
                if (c > 0)
                    data += '\t';
                AppendCopyValue(data, values[c]);
            }
            data += '\n';
            return true;
        },
        error);
}

bool BulkInserts::copyMade(const QSqlDatabase& db, const QString& head, const CopyWriter& next, DbError* error,
    const std::function<void()>& meanwhile)
{
    static const QLatin1StringView insertInto("INSERT INTO ");
    if (!head.startsWith(insertInto)) {
        if (error)
            *error = DbError::own(QStringLiteral("The rows cannot be copied: %1").arg(head));
        return false;
    }
    PGconn* conn = ServerConnection::Of(db);
    if (!conn) {
        if (error)
            *error = NoConnection();
        return false;
    }
    const QByteArray sql
        = (QStringLiteral("COPY ") + head.mid(insertInto.size()) + QStringLiteral(" FROM STDIN")).toUtf8();
    PGresult* started = PQexec(conn, sql.constData());
    const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
    std::optional<DbError> failed;
    if (!copying)
        failed = ServerError(conn, started);
    PQclear(started);
    if (copying) {
        // The rows in COPY's text form, sent as they are written out: the server reads and checks
        // the first while the next are being written.
        std::string data;
        data.reserve(kCopyChunk + 4096);
        bool sent = true;
        const auto send = [&] {
            // libpq takes a count of int: a row longer than that still goes, a mebibyte at a time.
            constexpr size_t kMostAtOnce = 1 << 20;
            for (size_t at = 0; sent && at < data.size(); at += kMostAtOnce)
                sent = PQputCopyData(conn, data.data() + at, int(std::min(kMostAtOnce, data.size() - at))) == 1;
            data.clear();
        };
        while (sent && next(data))
            if (data.size() >= kCopyChunk)
                send();
        if (sent && !data.empty())
            send();
        if (!sent || PQputCopyEnd(conn, nullptr) != 1)
            failed = ServerError(conn, nullptr);
        else if (meanwhile)
            meanwhile();
    }
    // The server's answer, read to its end so that the connection takes the next statement: the
    // first refusal is the one told.
    while (PGresult* r = PQgetResult(conn)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && !failed)
            failed = ServerError(conn, r);
        PQclear(r);
    }
    if (failed && error)
        *error = *failed;
    return !failed;
}

bool BulkInserts::hold(const SqlStatement& st, const QString& table)
{
    auto it = queueOf_.constFind(st.sql);
    if (it == queueOf_.cend()) {
        Queue q;
        q.sql = st.sql;
        q.table = table;
        queues_.push_back(std::move(q));
        it = queueOf_.insert(st.sql, qsizetype(queues_.size()) - 1);
    }
    Queue& q = queues_[size_t(*it)];
    q.rows.push_back(st.binds);
    ++held_;
    if (q.rows.size() >= size_t(kRowsPerStatement))
        due_ = true;
    return due_;
}

bool BulkInserts::loadRanks(const QSqlDatabase& db, DbError* error)
{
    if (ranksLoaded_)
        return true;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QString::fromLatin1(kForeignKeys))) {
        if (error)
            *error = DbError::from(q.lastError());
        return false;
    }
    QMultiHash<QString, QString> parents;
    while (q.next()) {
        const QString child = q.value(0).toString();
        const QString parent = q.value(1).toString();
        if (child != parent)
            parents.insert(child, parent);
    }
    // A table ranks one above its deepest parent. The schema's keys form no cycle; should one
    // appear, the ranks stop growing after as many rounds as there are tables.
    ranks_.clear();
    const QList<QString> children = parents.uniqueKeys();
    for (qsizetype round = 0; round <= children.size(); ++round) {
        bool changed = false;
        for (const QString& child : children) {
            int rank = 0;
            for (auto p = parents.constFind(child); p != parents.cend() && p.key() == child; ++p)
                rank = std::max(rank, ranks_.value(p.value()) + 1);
            if (rank != ranks_.value(child)) {
                ranks_[child] = rank;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    ranksLoaded_ = true;
    return true;
}

std::vector<BulkInserts::Queue*> BulkInserts::inOrder()
{
    std::vector<Queue*> order;
    order.reserve(queues_.size());
    for (Queue& q : queues_) {
        q.rank = ranks_.value(q.table);
        order.push_back(&q);
    }
    std::stable_sort(order.begin(), order.end(), [](const Queue* a, const Queue* b) { return a->rank < b->rank; });
    return order;
}

bool BulkInserts::makeBulkText(const QSqlDatabase& db, Queue& q, DbError* error)
{
    QStringView table;
    QList<QStringView> columns;
    ParsePlainRow(q.sql, q.rows.front().size(), &table, &columns);
    const QString tableName = Unquote(table);
    auto types = types_.find(tableName);
    if (types == types_.end()) {
        QSqlQuery t(db);
        t.setForwardOnly(true);
        if (!t.prepare(QString::fromLatin1(kColumnTypes))) {
            if (error)
                *error = DbError::from(t.lastError());
            return false;
        }
        t.addBindValue(table.toString());
        if (!t.exec()) {
            if (error)
                *error = DbError::from(t.lastError());
            return false;
        }
        QHash<QString, QString> byName;
        while (t.next())
            byName.insert(t.value(0).toString(), t.value(1).toString());
        types = types_.insert(tableName, byName);
    }
    QString sql = QStringView(q.sql).left(q.sql.lastIndexOf(QLatin1StringView("VALUES"))).toString();
    sql += u"SELECT * FROM unnest(";
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QString type = types->value(Unquote(columns[c]));
        if (type.isEmpty()) {
            // Not a column of the table: the one-row statement would fail the same way.
            if (error)
                *error = DbError::own(QStringLiteral("The table %1 has no column %2.").arg(table, columns[c]));
            return false;
        }
        sql += c == 0 ? u"CAST($" : u", CAST($";
        sql += QString::number(c + 1);
        sql += u" AS ";
        sql += type;
        sql += u"[])";
    }
    sql += u')';
    q.bulkSql = sql;
    return true;
}

bool BulkInserts::sendRows(const QSqlDatabase& db, Queue& q, qsizetype count, DbError* error)
{
    PGconn* conn = ServerConnection::Of(db);
    if (!conn) {
        if (error)
            *error = NoConnection();
        return false;
    }
    const qsizetype columns = q.rows.front().size();
    std::vector<QByteArray> arrays(static_cast<size_t>(columns));
    std::vector<const char*> values(static_cast<size_t>(columns));
    std::vector<int> lengths(static_cast<size_t>(columns));
    QString array;
    for (qsizetype c = 0; c < columns; ++c) {
        array.clear();
        array.reserve(count * 12 + 2);
        array += u'{';
        for (qsizetype r = 0; r < count; ++r) {
            if (r > 0)
                array += u',';
            AppendElement(array, q.rows[size_t(r)][c]);
        }
        array += u'}';
        arrays[size_t(c)] = array.toUtf8();
        values[size_t(c)] = arrays[size_t(c)].constData();
        lengths[size_t(c)] = int(arrays[size_t(c)].size());
    }
    // The values go as parameters in text form, each array read by its column type's input
    // function; libpq copies them before this returns.
    const QByteArray sql = q.bulkSql.toUtf8();
    if (!PQsendQueryParams(conn, sql.constData(), int(columns), nullptr, values.data(), lengths.data(), nullptr, 0)) {
        if (error)
            *error = ServerError(conn, nullptr);
        return false;
    }
    return true;
}

bool BulkInserts::readOneSync(PGconn* conn)
{
    // Each statement answers with its result and an end; the sync point ends the group. After a
    // refused statement the server skips the rest of its group, and every later statement of the
    // transaction fails: the first refusal is the one told.
    int ends = 0;
    for (;;) {
        PGresult* r = PQgetResult(conn);
        if (!r) {
            // Two ends in a row: nothing more comes (a lost connection).
            if (++ends > 1 || PQstatus(conn) != CONNECTION_OK) {
                if (!refused_)
                    refused_ = ServerError(conn, nullptr);
                syncsPending_ = 0;
                return false;
            }
            continue;
        }
        ends = 0;
        const ExecStatusType status = PQresultStatus(r);
        if ((status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE) && !refused_)
            refused_ = ServerError(conn, r);
        PQclear(r);
        if (status == PGRES_PIPELINE_SYNC) {
            --syncsPending_;
            return true;
        }
    }
}

bool BulkInserts::settle(const QSqlDatabase& db, DbError* error)
{
    if (inPipeline_) {
        inPipeline_ = false;
        if (PGconn* conn = ServerConnection::Of(db)) {
            while (syncsPending_ > 0 && readOneSync(conn)) { }
            PQexitPipelineMode(conn);
        } else if (!refused_) {
            refused_ = NoConnection();
        }
        syncsPending_ = 0;
    }
    if (refused_) {
        if (error)
            *error = *refused_;
        return false;
    }
    return true;
}

bool BulkInserts::sendQueues(
    const QSqlDatabase& db, bool fullOnly, bool waitForAnswer, DbError* error, const Written& written)
{
    if (refused_)
        return settle(db, error);
    // The tables' order and the statement texts are read from the server's catalogue by ordinary
    // statements: the first time they are needed, the pipeline is closed for them.
    bool readCatalogue = !ranksLoaded_;
    for (const Queue& q : queues_)
        readCatalogue = readCatalogue || (!q.rows.empty() && q.bulkSql.isEmpty());
    if (readCatalogue) {
        if (!settle(db, error) || !loadRanks(db, error))
            return false;
        for (Queue& q : queues_)
            if (!q.rows.empty() && q.bulkSql.isEmpty() && !makeBulkText(db, q, error))
                return false;
    }
    const std::vector<Queue*> order = inOrder();
    // Whatever ranks below a full statement's table might hold its rows' parents: it all goes
    // first. Tables of that rank and above send their full statements only.
    int fullRank = -1;
    if (fullOnly)
        for (const Queue* q : order)
            if (q->rows.size() >= size_t(kRowsPerStatement))
                fullRank = std::max(fullRank, q->rank);
    PGconn* conn = ServerConnection::Of(db);
    if (!conn) {
        if (error)
            *error = NoConnection();
        return false;
    }
    if (!inPipeline_) {
        if (!PQenterPipelineMode(conn)) {
            if (error)
                *error = ServerError(conn, nullptr);
            return false;
        }
        inPipeline_ = true;
    }
    // Two groups at most in flight: the server writes one while the next is made and sent.
    if (syncsPending_ >= 2)
        readOneSync(conn);
    bool sent = true;
    for (Queue* q : order)
        if (!sendQueue(db, *q, fullOnly && q->rank >= fullRank, error, written)) {
            sent = false;
            break;
        }
    if (PQpipelineSync(conn))
        ++syncsPending_;
    else
        sent = false;
    if (!sent) {
        // What was sent is undone with the unit.
        if (!refused_)
            refused_ = error && error->isSet() ? *error : ServerError(conn, nullptr);
        return settle(db, error);
    }
    due_ = false;
    if (refused_)
        return settle(db, error);
    return !waitForAnswer || settle(db, error);
}

bool BulkInserts::sendQueue(const QSqlDatabase& db, Queue& q, bool fullOnly, DbError* error, const Written& written)
{
    while (!q.rows.empty()) {
        const qsizetype count = std::min(qsizetype(q.rows.size()), qsizetype(kRowsPerStatement));
        if (fullOnly && count < kRowsPerStatement)
            break;
        if (!sendRows(db, q, count, error))
            return false;
        written(q.bulkSql, int(count));
        q.rows.erase(q.rows.begin(), q.rows.begin() + count);
        held_ -= count;
    }
    return true;
}

bool BulkInserts::sendDue(const QSqlDatabase& db, DbError* error, const Written& written)
{
    if (!due_)
        return true;
    return sendQueues(db, true, false, error, written);
}

bool BulkInserts::sendAll(const QSqlDatabase& db, DbError* error, const Written& written)
{
    if (held_ == 0)
        return settle(db, error);
    return sendQueues(db, false, true, error, written);
}

void BulkInserts::discard(const QSqlDatabase& db)
{
    settle(db, nullptr);
    refused_.reset();
    queues_.clear();
    queueOf_.clear();
    held_ = 0;
    due_ = false;
    ranksLoaded_ = false;
    ranks_.clear();
}

void BulkInserts::reset(const QSqlDatabase& db)
{
    discard(db);
    types_.clear();
}
