// Storing orders' card numbers as an order intake does, each order in a transaction of its own
// that the intake opens, onto a database that holds 100,000 card numbers under its card key,
// beside storing the same orders without a number, on SQLite and on the PostgreSQL server. Every
// store checks the key against the numbers stored before it; the run has made its first store
// (which tries all 100,000) before the figure is taken. Target: a store with a number at no less
// than 0.4 of the rate of one without, on each engine. A store that tried every stored number
// again runs at about one a second here (0.1 % of the rate without), and slower as numbers grow.
#include "app/AppGlobals.h"
#include "app/Cipher.h"
#include "app/DbConnection.h"
#include "app/KeyPair.h"
#include "app/PreparedStatements.h"
#include "app/SecretKey.h"
#include "app/TransactionScope.h"
#include "data/CardKey.h"
#include "data/DefaultSwitches.h"
#include "data/UserAdmin.h"
#include "data/cTWK.h"
#include "support/BenchDatabase.h"
#include "support/BenchPayees.h"
#include "support/BenchTarget.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kStoredNumbers = 100000;
const QString kUser = QStringLiteral("BENCH");
const QString kPassPhrase = QStringLiteral("bench pass phrase");
const QString kLoginPassword = QStringLiteral("bench login");
const QString kCard = QStringLiteral("4111111111111111");

// The processing key pair, one data folder for both engines.
const QString& DataFolder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString path = dir.path() + QLatin1Char('/');
        KeyPair::generate(path + QStringLiteral("public.key"), path + QStringLiteral("private.key"), kPassPhrase);
        return path;
    }();
    return folder;
}

cTWKOrders Order(qint64 id, const QString& card)
{
    cTWKOrders o;
    o.OrderID = QString::number(id);
    o.OrderType = QStringLiteral("EXCEL");
    o.CCNumber = card;
    return o;
}

// The operator's database: his processing key, the card key made by his first store, and
// kStoredNumbers orders whose numbers are stored under it.
struct CardDatabase
{
    BenchEngineDatabase base;
    std::shared_ptr<DbConnection>& db = base.db;
    AgreeingPrompter prompter;
    qint64 nextOrder = 1;

    explicit CardDatabase(DbEngine engine)
        : base(engine)
    { }

    void Seed()
    {
        cTWK& twk = cTWK::Instance();
        if (!DefaultSwitches::Store(UserAdmin::ProcessingKeyID(kUser), EncryptWithKey(kPassPhrase, kLoginPassword),
                QStringLiteral("Key"), false))
            qFatal("the processing key was not stored: %s", qPrintable(prompter.lastError));
        cTWKOrders first = Order(nextOrder++, kCard);
        if (!twk.Insert(first, RecordKind::Order, false))
            qFatal("the card key was not made: %s", qPrintable(prompter.lastError));
        std::optional<QSqlQuery> row = db->select(
            {QStringLiteral("SELECT \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" = ?"), {CardKey::kRow}});
        if (!row || !row->next())
            qFatal("no card key row");
        const QByteArray opened = KeyPair::unseal(DataFolder() + QStringLiteral("private.key"), kPassPhrase,
            QByteArray::fromBase64(row->value(0).toString().section(QLatin1Char(':'), 0, 0).toLatin1()));
        SecretKey key(std::size_t(opened.size()));
        std::copy(opened.cbegin(), opened.cend(), key.data());

        TransactionScope tx(*db);
        PreparedStatements prepared;
        const QString sql = QStringLiteral(
            "INSERT INTO \"TWKOrders\" (\"OrderID\", \"OrderType\", \"OrderStatus\", \"CCNumber\") VALUES (?, 'EXCEL', "
            "'P', ?)");
        for (; nextOrder <= kStoredNumbers; ++nextOrder)
            if (!prepared.exec(*db, {sql, {nextOrder, EncryptWithDataKey(kCard, key)}}))
                qFatal("seeding failed");
        if (!tx.commit())
            qFatal("seeding failed");
    }
};

// The engine's database made the program's, with the operator logged in. The connection is
// handed over again, so a run begins here.
CardDatabase& Program(DbEngine engine)
{
    CardDatabase& f = CachedFixture<CardDatabase>(engine);
    ReleaseProgramAtExit();
    sDataFolder = DataFolder();
    sLoginPassword = kLoginPassword;
    Prompter::install(&f.prompter);
    cTWK& twk = cTWK::Instance();
    twk.SetConnection(f.db);
    twk.CurrentUser.UserID = kUser;
    if (!twk.LoadDefaults())
        qFatal("the Defaults rows were not read");
    if (f.nextOrder == 1)
        f.Seed();
    return f;
}

// One new order stored in a transaction of its own, which the caller opens and commits, as the
// intake does with each order it takes in.
bool StoreOrder(CardDatabase& f, const QString& card)
{
    TransactionScope tx(*f.db);
    cTWKOrders order = Order(f.nextOrder++, card);
    return cTWK::Instance().Insert(order, RecordKind::Order, true) && tx.commit();
}

// Stores one new order per iteration; the first store of the run is made before the figure is
// taken.
void StoreOrders(benchmark::State& state, DbEngine engine, const QString& card)
{
    CardDatabase& f = Program(engine);
    if (!StoreOrder(f, card)) {
        state.SkipWithError(qPrintable(f.prompter.lastError));
        return;
    }
    for (auto _ : state) {
        if (!StoreOrder(f, card)) {
            state.SkipWithError(qPrintable(f.prompter.lastError));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void StoreOrderWithoutCardNumber(benchmark::State& state, DbEngine engine)
{
    StoreOrders(state, engine, QString());
}

void StoreOrderWithCardNumber(benchmark::State& state, DbEngine engine)
{
    StoreOrders(state, engine, kCard);
}

const bool registered = RegisterOnBothEngines({{"BM_StoreOrderWithoutCardNumber", StoreOrderWithoutCardNumber},
                                                  {"BM_StoreOrderWithCardNumber", StoreOrderWithCardNumber}},
    [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });

const BenchTarget kCardStore = BenchTarget::ratio("BM_StoreOrderWithCardNumber", "BM_StoreOrderWithoutCardNumber", 0.4);
const BenchTarget kServerCardStore
    = BenchTarget::ratio("BM_StoreOrderWithCardNumber_PostgreSQL", "BM_StoreOrderWithoutCardNumber_PostgreSQL", 0.4);

} // namespace
