#include "app/DbConnection.h"

#include "app/CheckedWrite.h"
#include "app/CommitNotice.h"
#include "app/ServerConnection.h"
#include "app/SqlDialect.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlRecord>
#include <sqlite3.h>
#include <utility>

namespace {

QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("tarnwick-%1").arg(counter.fetchAndAddRelaxed(1));
}

void setError(DbError* error, const DbError& value)
{
    if (error)
        *error = value;
}

// The kinds a writing statement changes: its table's own, and the recipients that the schema's
// foreign keys remove with their company or batch, or carry a new key over to.
DataKinds KindsWritten(QStringView sql)
{
    DataKinds kinds;
    if (const std::optional<DataKind> kind = CommitNotice::KindWritten(sql))
        kinds.add(*kind);
    static const QLatin1StringView parents[]
        = {QLatin1StringView("UPDATE \"Company\" "), QLatin1StringView("UPDATE \"Batch\" "),
            QLatin1StringView("DELETE FROM \"Company\""), QLatin1StringView("DELETE FROM \"Batch\"")};
    static const QLatin1StringView keys[]
        = {QLatin1StringView("\"CompanyID\" ="), QLatin1StringView("\"FormID\" ="), QLatin1StringView("\"BatchID\" =")};
    for (QLatin1StringView parent : parents) {
        if (!sql.startsWith(parent, Qt::CaseInsensitive))
            continue;
        if (parent.startsWith(QLatin1StringView("DELETE"))) {
            kinds.add(DataKind::Recipients);
            break;
        }
        // An update carries a key over only when its SET part names one.
        const qsizetype where = sql.indexOf(QLatin1StringView(" WHERE "), 0, Qt::CaseInsensitive);
        const QStringView set = where < 0 ? sql : sql.first(where);
        for (QLatin1StringView key : keys)
            if (set.contains(key))
                kinds.add(DataKind::Recipients);
        break;
    }
    return kinds;
}

} // namespace

DbConnection::DbConnection(DbEngine engine, const QString& connectionName, const QString& location)
    : engine_(engine)
    , name_(connectionName)
    , location_(location)
{ }

DbConnection::~DbConnection()
{
    close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

std::shared_ptr<DbConnection> DbConnection::openSQLite(const QString& path, DbError* error)
{
    if (!QFileInfo(path).isFile()) {
        setError(error, DbError::own(QStringLiteral("Database file not found: ") + path));
        return nullptr;
    }
    std::shared_ptr<DbConnection> c(new DbConnection(DbEngine::SQLite, newConnectionName(), path));
    c->db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->name_);
    c->db_.setDatabaseName(path);
    c->db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kLockWaitMs));
    if (!c->db_.open()) {
        setError(error, DbError::from(c->db_.lastError()));
        return nullptr;
    }
    // Opening is lazy: reading the catalogue is what finds a file that is not a database or
    // that someone else holds locked.
    // Every write opens a savepoint, and an import writes thousands of them inside one transaction.
    // Kept in memory, their undo pages cost nothing; in a temporary file they cost a dozen writes
    // to disk per recipient.
    DbError e;
    if (!c->exec({QStringLiteral("PRAGMA foreign_keys = ON"), {}}, &e)
        || !c->exec({QStringLiteral("PRAGMA temp_store = MEMORY"), {}}, &e)
        || !c->select({QStringLiteral("SELECT COUNT(*) FROM sqlite_master"), {}}, &e)) {
        setError(error, e);
        return nullptr;
    }
    return c;
}

std::shared_ptr<DbConnection> DbConnection::openPostgreSQL(const PgSettings& s, DbError* error)
{
    std::shared_ptr<DbConnection> c(new DbConnection(DbEngine::PostgreSQL, newConnectionName(), s.database));
    c->db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), c->name_);
    if (!s.host.isEmpty())
        c->db_.setHostName(s.host);
    if (s.port > 0)
        c->db_.setPort(s.port);
    c->db_.setDatabaseName(s.database);
    if (!s.user.isEmpty())
        c->db_.setUserName(s.user);
    if (!s.password.isEmpty())
        c->db_.setPassword(s.password);
    c->db_.setConnectOptions(
        QStringLiteral("connect_timeout=%1;application_name=tarnwick").arg(qMax(1, s.connectTimeoutSecs)));
    if (!c->db_.open()) {
        setError(error, DbError::from(c->db_.lastError()));
        return nullptr;
    }
    DbError e;
    if (!c->exec({QStringLiteral("SET client_min_messages TO WARNING"), {}}, &e) || !c->setLockWait(kLockWaitMs, &e)) {
        setError(error, e);
        return nullptr;
    }
    return c;
}

std::shared_ptr<DbConnection> DbConnection::openAnother(DbError* error) const
{
    std::shared_ptr<DbConnection> c(new DbConnection(engine_, newConnectionName(), location_));
    c->db_ = QSqlDatabase::cloneDatabase(db_, c->name_);
    if (!c->db_.open()) {
        setError(error, DbError::from(c->db_.lastError()));
        return nullptr;
    }
    DbError e;
    const bool ready = engine_ == DbEngine::SQLite
        ? c->exec({QStringLiteral("PRAGMA foreign_keys = ON"), {}}, &e)
        : c->exec({QStringLiteral("SET client_min_messages TO WARNING"), {}}, &e) && c->setLockWait(kLockWaitMs, &e);
    if (!ready) {
        setError(error, e);
        return nullptr;
    }
    return c;
}

bool DbConnection::setLockWait(int milliseconds, DbError* error)
{
    const QString sql = engine_ == DbEngine::SQLite ? QStringLiteral("PRAGMA busy_timeout = %1")
                                                    : QStringLiteral("SET lock_timeout = %1");
    return exec({sql.arg(qMax(1, milliseconds)), {}}, error);
}

DbError DbConnection::errorOf(const QSqlError& e) const
{
    // The engine says only "database or disk is full" (and a failed COMMIT not even its number):
    // said as every file writer says a full disk, with the file.
    if (engine_ == DbEngine::SQLite
        && (e.nativeErrorCode() == QString::number(SQLITE_FULL) || e.databaseText() == u"database or disk is full"))
        return {QString::number(SQLITE_FULL),
            CheckedWrite::Failure(QStringLiteral("the database"), location_, QStringLiteral("The disk is full"))};
    return DbError::from(e);
}

const SqlDialect& DbConnection::dialect() const
{
    return SqlDialect::of(engine_);
}

bool DbConnection::prepareAndRun(QSqlQuery& q, const SqlStatement& st, DbError* error)
{
    if (!db_.isOpen()) {
        setError(error, DbError::own(QStringLiteral("The database connection is closed.")));
        return false;
    }
    bool ok = false;
    if (st.binds.isEmpty()) {
        // PostgreSQL cannot prepare DDL or transaction control; a statement without values
        // runs directly.
        ok = q.exec(st.sql);
    } else {
        ok = q.prepare(st.sql);
        if (ok) {
            for (const QVariant& v : st.binds)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok) {
        setError(error, errorOf(q.lastError()));
        if (engine_ == DbEngine::PostgreSQL && depth_ > 0 && !st.binds.isEmpty())
            refused_.push_back(std::move(q));
    }
    return ok;
}

bool DbConnection::exec(const SqlStatement& st, DbError* error, int* rowsAffected)
{
    CommitNotice::Running(st.sql);
    switch (hold(st, error)) {
    case Hold::Held:
        noteKindWritten(st.sql);
        if (rowsAffected)
            *rowsAffected = 1;
        return true;
    case Hold::Failed:
        return false;
    case Hold::NotHeld:
        break;
    }
    if (!sendHeldRows(error))
        return false;
    QSqlQuery q(db_);
    if (!prepareAndRun(q, st, error))
        return false;
    const int rows = q.numRowsAffected();
    if (rowsAffected)
        *rowsAffected = rows;
    noteRowsWritten(st.sql, rows);
    return true;
}

void DbConnection::noteRowsWritten(const QString& sql, int rows)
{
    // A write run outside the connection's own statements (one prepared by hand) is checked here.
    CommitNotice::Running(sql);
    if (rows <= 0)
        return;
    noteKindWritten(sql);
    if (engine_ != DbEngine::PostgreSQL)
        return;
    static const QLatin1StringView insertInto("INSERT INTO \"");
    if (!sql.startsWith(insertInto, Qt::CaseInsensitive))
        return;
    const qsizetype end = sql.indexOf(u'"', insertInto.size());
    if (end < 0)
        return;
    const QString table = sql.mid(insertInto.size(), end - insertInto.size());
    if (depth_ > 0) {
        uncommitted_[table] += rows;
        return;
    }
    written_[table] += rows;
    refreshStatistics();
}

void DbConnection::noteKindWritten(QStringView sql)
{
    const DataKinds kinds = KindsWritten(sql);
    if (kinds.isEmpty())
        return;
    if (depth_ == 0) {
        // Outside a transaction a statement is permanent as soon as it ran.
        CommitNotice::Committed(kinds);
        return;
    }
    unitKinds_[std::size_t(depth_)].add(kinds);
}

DataKinds DbConnection::takeUnitKinds()
{
    if (depth_ <= 0 || std::size_t(depth_) >= unitKinds_.size())
        return {};
    return std::exchange(unitKinds_[std::size_t(depth_)], DataKinds());
}

void DbConnection::unitBegun()
{
    if (unitKinds_.size() <= std::size_t(depth_))
        unitKinds_.resize(std::size_t(depth_) + 1);
    unitKinds_[std::size_t(depth_)] = DataKinds();
}

void DbConnection::innerUnitCommitted(DataKinds kinds)
{
    if (depth_ > 0)
        unitKinds_[std::size_t(depth_)].add(kinds);
}

void DbConnection::refreshStatistics()
{
    QStringList tables;
    for (auto it = written_.begin(); it != written_.end();) {
        if (it.value() < kStatisticsAfterRows || !changesStatistics(it.key(), it.value())) {
            ++it;
            continue;
        }
        tables << SqlDialect::quote(it.key());
        counted_.remove(it.key());
        it = written_.erase(it);
    }
    if (tables.isEmpty())
        return;
    // Statistics only steer the planner: a failure here costs speed, not data, and must not
    // turn the committed work into a reported failure.
    QSqlQuery q(db_);
    q.exec(QStringLiteral("ANALYZE ") + tables.join(QStringLiteral(", ")));
}

bool DbConnection::changesStatistics(const QString& table, qint64 rows)
{
    // The rows the statistics last counted (-1 or 0: none gathered, or an empty table), asked once
    // until this connection gathers them again. Unknown when the catalogue cannot be read: then
    // they are gathered, as for a table that had none.
    auto counted = counted_.constFind(table);
    if (counted == counted_.cend()) {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass(?)")))
            return true;
        q.addBindValue(SqlDialect::quote(table));
        if (!q.exec() || !q.next())
            return true;
        counted = counted_.insert(table, q.value(0).toDouble());
    }
    return *counted <= 0 || double(rows) >= *counted * kStatisticsShare;
}

DbConnection::Hold DbConnection::hold(const SqlStatement& st, DbError* error)
{
    if (!writesInBulk())
        return Hold::NotHeld;
    const QString table = BulkInserts::plainRowTable(st);
    if (table.isEmpty())
        return Hold::NotHeld;
    // Refused now, when the row is written, rather than by the server in a statement of a
    // thousand rows that no longer says which.
    if (const std::optional<DbError> refusal = BulkInserts::refusal(st)) {
        setError(error, *refusal);
        return Hold::Failed;
    }
    if (held_.hold(st, table) && !held_.sendDue(db_, error, sentRows()))
        return Hold::Failed;
    return Hold::Held;
}

bool DbConnection::sendHeldRows(DbError* error)
{
    if (held_.isEmpty() && !held_.unsettled())
        return true;
    if (!db_.isOpen()) {
        setError(error, DbError::own(QStringLiteral("The database connection is closed.")));
        return false;
    }
    return held_.sendAll(db_, error, sentRows());
}

bool DbConnection::copyRows(const QString& head, const QList<QVariantList>& rows, DbError* error)
{
    return copied(
        head, int(rows.size()), [&](DbError* refused) { return BulkInserts::copyRows(db_, head, rows, refused); },
        error);
}

bool DbConnection::copyMade(const QString& head, int rows, const BulkInserts::CopyWriter& next, DbError* error,
    const std::function<void()>& meanwhile)
{
    return copied(
        head, rows, [&](DbError* refused) { return BulkInserts::copyMade(db_, head, next, refused, meanwhile); },
        error);
}

bool DbConnection::copied(
    const QString& head, int rows, const std::function<bool(DbError* refused)>& copy, DbError* error)
{
    CommitNotice::Running(head);
    if (!sendHeldRows(error))
        return false;
    DbError refused;
    if (!copy(&refused)) {
        setError(error, refused);
        return false;
    }
    noteRowsWritten(head, rows);
    return true;
}

BulkInserts::Written DbConnection::sentRows()
{
    return [this](const QString& sql, int rows) { noteRowsWritten(sql, rows); };
}

void DbConnection::dropHeldRows()
{
    bulk_ = false;
    held_.discard(db_);
}

std::optional<QSqlQuery> DbConnection::select(const SqlStatement& st, DbError* error)
{
    CommitNotice::Running(st.sql);
    if (!sendHeldRows(error))
        return std::nullopt;
    std::optional<QSqlQuery> rows;
    readAgainIfLost(
        [&](DbError* failed) {
            QSqlQuery q(db_);
            q.setForwardOnly(true);
            if (!prepareAndRun(q, st, failed))
                return false;
            rows = std::move(q);
            return true;
        },
        error);
    return rows;
}

QStringList DbConnection::tableNames() const
{
    QStringList names;
    if (!db_.isOpen() || !held_.settle(db_, nullptr))
        return names;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (q.exec(dialect().tableNamesQuery())) {
        while (q.next())
            names << q.value(0).toString();
    }
    return names;
}

bool DbConnection::hasTable(const QString& name) const
{
    return tableNames().contains(name, Qt::CaseSensitive);
}

std::shared_ptr<DbConnection> DbConnection::beside()
{
    if (engine_ != DbEngine::PostgreSQL || !db_.isOpen())
        return nullptr;
    // One found ended (a server that restarted, ended it while it waited unused) is opened again.
    if (!beside_ || ServerConnection::Ended(beside_->database())) {
        beside_ = openAnother();
        if (beside_)
            beside_->besideAnother_ = true;
    }
    return beside_;
}

bool DbConnection::readAgainIfLost(const std::function<bool(DbError* error)>& read, DbError* error)
{
    if (read(error))
        return true;
    if (!besideAnother_ || depth_ > 0 || !ServerConnection::Ended(db_))
        return false;
    // Ended between the look at it and the read: the server may end a waiting connection at any
    // moment, and a connection that holds nothing of a session is the same when opened again.
    DbError why;
    if (!openAgain(&why)) {
        setError(error, lostBeside(false, why.text));
        return false;
    }
    if (read(error))
        return true;
    if (ServerConnection::Ended(db_))
        setError(error, lostBeside(true, QString()));
    return false;
}

bool DbConnection::openAgain(DbError* error)
{
    control_.clear();
    held_.reset(db_);
    db_.close();
    if (!db_.open()) {
        setError(error, DbError::from(db_.lastError()));
        return false;
    }
    return exec({QStringLiteral("SET client_min_messages TO WARNING"), {}}, error) && setLockWait(kLockWaitMs, error);
}

DbError DbConnection::lostBeside(bool openedAgain, const QString& why) const
{
    // libpq's own words for a closed connection read as a server that crashed: the server's end is
    // told as what it is, and only a reason to open it again is given as it came.
    const QString server = db_.hostName().isEmpty() ? QStringLiteral("on this machine")
        : db_.port() > 0                            ? QStringLiteral("at %1:%2").arg(db_.hostName()).arg(db_.port())
                                                    : QStringLiteral("at ") + db_.hostName();
    const QString ended = QStringLiteral("The database server %1 ended the connection on which this program reads "
                                         "database %2 beside its own, ")
                              .arg(server, location_);
    return DbError::own(openedAgain ? ended + QStringLiteral("and ended it again once it was opened again.")
                                    : ended + QStringLiteral("and it could not be opened again: ") + why.trimmed());
}

void DbConnection::close()
{
    if (!refused_.empty()) {
        if (depth_ > 0 && db_.isOpen())
            db_.rollback();
        refused_.clear();
    }
    beside_.reset();
    control_.clear();
    bulk_ = false;
    held_.reset(db_);
    if (db_.isOpen())
        db_.close();
    depth_ = 0;
    wholeFrom_ = 0;
    doomed_ = false;
    unitKinds_.clear();
    ++serial_;
}

void DbConnection::takeInnerUnitsWhole(bool bulk)
{
    if (depth_ > 0 && wholeFrom_ == 0) {
        wholeFrom_ = depth_;
        doomed_ = false;
        // SQLite runs in the program itself: a statement costs no round trip there.
        bulk_ = bulk && engine_ == DbEngine::PostgreSQL;
    }
}

bool DbConnection::beginUnit(DbError* error)
{
    if (wholeFrom_ > 0 && depth_ >= wholeFrom_) {
        // Inside an all-or-nothing unit: its own rollback undoes this one's work too.
        ++depth_;
        unitBegun();
        return true;
    }
    if (depth_ == 0) {
        if (!db_.transaction()) {
            setError(error, errorOf(db_.lastError()));
            return false;
        }
    } else if (!control(QStringLiteral("SAVEPOINT tw_unit_%1").arg(depth_), error)) {
        return false;
    }
    ++depth_;
    unitBegun();
    return true;
}

bool DbConnection::commitUnit(DbError* error)
{
    if (depth_ <= 0)
        return false;
    if (wholeFrom_ > 0 && depth_ >= wholeFrom_) {
        if (doomed_) {
            // A unit inside failed and could not undo only its own work: nothing of the
            // all-or-nothing unit may become part of what encloses it.
            setError(error, DbError::own(QStringLiteral("An earlier write of this unit failed; its work was undone.")));
            if (depth_ > wholeFrom_) {
                takeUnitKinds();
                --depth_;
                return false;
            }
            rollbackUnit();
            return false;
        }
        if (depth_ > wholeFrom_) {
            const DataKinds kinds = takeUnitKinds();
            --depth_;
            innerUnitCommitted(kinds);
            return true;
        }
        // The rows held back go out before the unit's work becomes part of what encloses it; one
        // the server refuses undoes the unit.
        if (!sendHeldRows(error)) {
            rollbackUnit();
            return false;
        }
        dropHeldRows();
        wholeFrom_ = 0;
    }
    if (depth_ == 1) {
        const DataKinds kinds = takeUnitKinds();
        if (!db_.commit()) {
            setError(error, errorOf(db_.lastError()));
            // A failed COMMIT leaves the transaction open on SQLite: end it so the next unit
            // starts clean.
            db_.rollback();
            refused_.clear();
            depth_ = 0;
            ++serial_;
            uncommitted_.clear();
            return false;
        }
        refused_.clear();
        depth_ = 0;
        ++serial_;
        for (auto it = uncommitted_.cbegin(); it != uncommitted_.cend(); ++it)
            written_[it.key()] += it.value();
        uncommitted_.clear();
        refreshStatistics();
        CommitNotice::Committed(kinds);
        return true;
    }
    --depth_;
    if (!control(QStringLiteral("RELEASE SAVEPOINT tw_unit_%1").arg(depth_), error)) {
        ++depth_;
        rollbackUnit();
        return false;
    }
    innerUnitCommitted(std::exchange(unitKinds_[std::size_t(depth_) + 1], DataKinds()));
    return true;
}

void DbConnection::rollbackUnit()
{
    if (depth_ <= 0)
        return;
    ++serial_;
    takeUnitKinds(); // nothing the unit wrote stays
    if (wholeFrom_ > 0 && depth_ > wholeFrom_) {
        // No savepoint to return to: the enclosing all-or-nothing unit can only roll back now,
        // and the rows it holds back will never be sent.
        --depth_;
        doomed_ = true;
        held_.discard(db_);
        return;
    }
    if (depth_ == wholeFrom_) {
        wholeFrom_ = 0;
        doomed_ = false;
        dropHeldRows();
    }
    --depth_;
    if (depth_ == 0) {
        db_.rollback();
        refused_.clear();
        uncommitted_.clear();
        return;
    }
    const QString sp = QStringLiteral("tw_unit_%1").arg(depth_);
    control(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp, nullptr);
    control(QStringLiteral("RELEASE SAVEPOINT ") + sp, nullptr);
    refused_.clear();
}

bool DbConnection::control(const QString& sql, DbError* error)
{
    // PostgreSQL cannot prepare transaction control.
    if (engine_ != DbEngine::SQLite)
        return exec({sql, {}}, error);
    if (!db_.isOpen()) {
        setError(error, DbError::own(QStringLiteral("The database connection is closed.")));
        return false;
    }
    auto it = control_.find(sql);
    if (it == control_.end()) {
        QSqlQuery q(db_);
        if (!q.prepare(sql)) {
            setError(error, errorOf(q.lastError()));
            return false;
        }
        it = control_.insert(sql, q);
    }
    if (!it->exec()) {
        setError(error, errorOf(it->lastError()));
        return false;
    }
    return true;
}
