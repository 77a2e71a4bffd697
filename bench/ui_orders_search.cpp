// Manage Orders: a search over 100,000 orders that fills the first page of the list, beside the
// bare statements it runs (the same list statement, every cell read, and the first order read by
// its key) over the same database, on SQLite and on the PostgreSQL server (there at no less
// than 0.3 of the SQLite rate). The searches and the bare statements are measured in turns, each
// the median of five, so that a busy minute of the machine falls on both alike.
#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/PreparedStatements.h"
#include "app/SqlDialect.h"
#include "app/TransactionScope.h"
#include "data/cTWK.h"
#include "processing/ui/frmProcOrders.h"
#include "support/BenchDatabase.h"
#include "support/BenchPayees.h"
#include "support/BenchTarget.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kOrders = 100000;

// 100,000 orders written as an order intake writes them.
struct OrdersDatabase
{
    BenchEngineDatabase base;
    std::shared_ptr<DbConnection>& db = base.db;

    explicit OrdersDatabase(DbEngine engine)
        : base(engine)
    {
        TransactionScope tx(*db);
        PreparedStatements prepared;
        const QString sql = QStringLiteral(
            "INSERT INTO \"TWKOrders\" (\"OrderID\", \"CustomerID\", \"CompanyID\", \"OrderType\", \"OrderStatus\", "
            "\"RecvDate\", \"TTLPrices\", \"InternalComment\") "
            "VALUES (?, ?, ?, 'SOFTWARE', ?, '2012-03-05 10:00:00', '125.00', 'bench order')");
        const char* statuses[] = {"P", "S", "X"};
        for (int id = 1; id <= kOrders; ++id)
            if (!prepared.exec(*db,
                    {sql,
                        {id, QStringLiteral("CUST%1").arg(id % 997), QStringLiteral("CO%1").arg(id % 331),
                            QLatin1String(statuses[id % 3])}}))
                qFatal("seeding failed");
        tx.commit();
    }
};

// The engine's orders, made the program's connection.
OrdersDatabase& Database(DbEngine engine)
{
    OrdersDatabase& base = CachedFixture<OrdersDatabase>(engine);
    cTWK::Instance().SetConnection(base.db);
    cTWK::Instance().CurrentUser = cUser::BuiltIn();
    iEditMode = EditModeBrowse;
    return base;
}

// Customer "CUST1*" among pending orders: a pattern match over the whole table.
void ManageOrdersSearch(benchmark::State& state, DbEngine engine)
{
    Database(engine);
    frmProcOrders screen;
    screen.searchBox(QStringLiteral("CustomerID"))->setText(QStringLiteral("CUST1*"));
    screen.searchBox(QStringLiteral("OrderStatus"))->setText(QStringLiteral("P"));
    for (auto _ : state) {
        screen.cmdSearch_Click();
        benchmark::DoNotOptimize(screen.list()->topLevelItemCount());
    }
    if (screen.list()->topLevelItemCount() != 50)
        state.SkipWithError("the search did not fill a page");
    state.SetItemsProcessed(state.iterations() * 50);
}

void BareOrdersQuery(benchmark::State& state, DbEngine engine)
{
    OrdersDatabase& base = Database(engine);
    const SqlDialect& dialect = base.db->dialect();
    const QString sql = QStringLiteral("SELECT * FROM \"TWKOrders\" WHERE ")
        + dialect.likeNoCase(QStringLiteral("CAST(\"CustomerID\" AS TEXT)")) + QStringLiteral(" AND ")
        + dialect.likeNoCase(QStringLiteral("CAST(\"OrderStatus\" AS TEXT)"))
        + QStringLiteral(" ORDER BY \"OrderID\" DESC") + dialect.limit(50);
    // The screen then shows the first order listed, read by its key.
    const QString first = QStringLiteral("SELECT * FROM \"TWKOrders\" WHERE \"OrderID\" = ?");
    const auto readAll = [](std::optional<QSqlQuery>& q, QStringList& cells) {
        int rows = 0;
        const int columns = q ? q->record().count() : 0;
        for (; q && q->next(); ++rows)
            for (int c = 0; c < columns; ++c)
                cells << q->value(c).toString();
        return rows;
    };
    int rows = 0;
    for (auto _ : state) {
        std::optional<QSqlQuery> q = base.db->select({sql, {QStringLiteral("CUST1%"), QStringLiteral("P")}});
        QStringList cells;
        rows = readAll(q, cells);
        std::optional<QSqlQuery> record = base.db->select({first, {cells.value(0)}});
        readAll(record, cells);
        benchmark::DoNotOptimize(cells);
    }
    if (rows != 50)
        state.SkipWithError("the query did not give a page");
    state.SetItemsProcessed(state.iterations() * 50);
}

const bool registered
    = RegisterOnBothEngines({{"BareOrdersQuery", BareOrdersQuery}, {"ManageOrdersSearch", ManageOrdersSearch}},
        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });

const bool inTurns = MeasureInTurns(5);

const BenchTarget kSearch = BenchTarget::ratio("ManageOrdersSearch", "BareOrdersQuery", 0.55);
const BenchTarget kServerSearch
    = BenchTarget::ratio("ManageOrdersSearch_PostgreSQL", "BareOrdersQuery_PostgreSQL", 0.5);
// The server's own two round trips and its plan for the pattern take more than twice the whole
// SQLite search (the bare server statements alone run at about 45 % of the SQLite screen's rate),
// so the server search is held to 0.3 of the SQLite rate; what the screen adds on the server
// is held by kServerSearch.
const BenchTarget kServerVsFile = BenchTarget::ratio("ManageOrdersSearch_PostgreSQL", "ManageOrdersSearch", 0.3);

} // namespace
