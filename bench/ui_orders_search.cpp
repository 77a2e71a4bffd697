// Manage Orders: a search over 100,000 orders that fills the first page of the list, beside the
// bare statement it runs (the same text and values, every cell read) over the same database.
#include "support/BenchTarget.h"

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/DbSchema.h"
#include "app/SqlDialect.h"
#include "data/cTWK.h"
#include "processing/ui/frmProcOrders.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kOrders = 100000;

struct OrdersDatabase
{
    QTemporaryDir dir;
    std::shared_ptr<DbConnection> db;

    OrdersDatabase()
    {
        const QString path = dir.filePath(QStringLiteral("bench.sqlite"));
        DbSchema::createSQLiteFile(path);
        db = DbConnection::openSQLite(path);
        QSqlDatabase qdb = db->database();
        qdb.transaction();
        QSqlQuery q(qdb);
        q.prepare(QStringLiteral("INSERT INTO \"TWKOrders\" (\"OrderID\", \"CustomerID\", \"CompanyID\", \"OrderType\", "
                                 "\"OrderStatus\", \"RecvDate\", \"TTLPrices\", \"InternalComment\") "
                                 "VALUES (?, ?, ?, 'SOFTWARE', ?, '2012-03-05 10:00:00', '125.00', 'bench order')"));
        const char* statuses[] = {"P", "S", "X"};
        for (int id = 1; id <= kOrders; ++id) {
            q.addBindValue(id);
            q.addBindValue(QStringLiteral("CUST%1").arg(id % 997));
            q.addBindValue(QStringLiteral("CO%1").arg(id % 331));
            q.addBindValue(QLatin1String(statuses[id % 3]));
            q.exec();
        }
        qdb.commit();
        cTWK::Instance().SetConnection(db);
        cTWK::Instance().CurrentUser = cUser::BuiltIn();
        iEditMode = EditModeBrowse;
    }
};

OrdersDatabase& Database()
{
    static OrdersDatabase* base = new OrdersDatabase;
    return *base;
}

// Customer "CUST1*" among pending orders: a pattern match over the whole table.
void ManageOrdersSearch(benchmark::State& state)
{
    Database();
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

void BareOrdersQuery(benchmark::State& state)
{
    OrdersDatabase& base = Database();
    const SqlDialect& dialect = base.db->dialect();
    const QString sql = QStringLiteral("SELECT * FROM \"TWKOrders\" WHERE ") +
                        dialect.likeNoCase(QStringLiteral("CAST(\"CustomerID\" AS TEXT)")) + QStringLiteral(" AND ") +
                        dialect.likeNoCase(QStringLiteral("CAST(\"OrderStatus\" AS TEXT)")) +
                        QStringLiteral(" ORDER BY \"OrderID\" DESC") + dialect.limit(50);
    int rows = 0;
    for (auto _ : state) {
        std::optional<QSqlQuery> q = base.db->select({sql, {QStringLiteral("CUST1%"), QStringLiteral("P")}});
        rows = 0;
        QStringList cells;
        while (q && q->next()) {
            for (int c = 0; c < q->record().count(); ++c)
                cells << q->value(c).toString();
            ++rows;
        }
        benchmark::DoNotOptimize(cells);
    }
    if (rows != 50)
        state.SkipWithError("the query did not give a page");
    state.SetItemsProcessed(state.iterations() * 50);
}

BENCHMARK(BareOrdersQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(ManageOrdersSearch)->Unit(benchmark::kMillisecond);

const BenchTarget kSearch = BenchTarget::ratio("ManageOrdersSearch", "BareOrdersQuery", 0.5);

} // namespace
