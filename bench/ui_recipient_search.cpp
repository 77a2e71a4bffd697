// Searching the recipients screen with recipient encryption on, over a company of a million
// enciphered recipients:
// - a wildcard on the name ("Car*", ten matches at the end of the list), which the program answers
//   by deciphering the name of every recipient, beside the queries of the same search (the count
//   of matches, the company's total, the first page) run by the database over the same million
//   recipients kept in clear text;
// - an exact TIN (a thousand matches), found by its cipher text, beside the same three queries run
//   by hand.
// Each on SQLite and on the PostgreSQL server, held to the list's own target: the screen takes at
// most twice the bare queries. On SQLite the candidates come straight from the engine, and each
// name is deciphered once however many recipients carry it (here each is on a thousand). On the
// server a walk of the company's list index goes a row at a time in one process (about 1.1 s a
// million here), against the clear-text search's scans that the server splits among its parallel
// workers; so past the first batch the server's workers gather the candidates' distinct names
// (here a thousand), each is judged once, and the server lists the recipients of the matching
// ones. The search boxes' help says that a wildcard is slow for a very large company while
// encryption is on: so it is where the names are many and all different.
#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/TransactionScope.h"
#include "data/FieldCipher.h"
#include "data/RecipientEncryption.h"
#include "data/RecipientListQuery.h"
#include "data/cTWK.h"
#include "data/ui/frmSysRecipients.h"
#include "support/BenchDatabase.h"
#include "support/BenchPayees.h"
#include "support/BenchRecipientList.h"
#include "support/BenchTarget.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kListed = 1000000;
constexpr int kWords = 1000; // distinct names, TINs and addresses, each on a thousand recipients
constexpr int kCarvers = 10; // recipients named "Carver ...", the last of the list
const QString kSecret = QStringLiteral("SECRET");
const QString kClear = QStringLiteral("CLEAR");
const QString kPassword = QStringLiteral("bench field key");
const QByteArray kSalt = QByteArray(16, '\x5a');
const QString kWildcard = QStringLiteral("Car*");
const QString kExactTin = QStringLiteral("100000042");

// Two companies of a million 1099-MISC recipients each, SECRET with its protected fields
// enciphered, CLEAR with the same values in clear text.
struct SearchDatabase : BenchScreenDatabase
{
    explicit SearchDatabase(DbEngine engine)
        : BenchScreenDatabase(engine, kSecret, QStringLiteral("Secret Payer"))
    {
        const auto run = [&](const QString& sql, const QVariantList& binds = {}) {
            DbError e;
            if (!db->exec({sql, binds}, &e))
                qFatal("seeding the search database failed: %s", qPrintable(e.message()));
        };
        cDefault salt;
        salt.DefaultID = RecipientEncryption::kSaltRow;
        salt.DValue = QString::fromLatin1(kSalt.toBase64());
        if (!cTWK::Instance().Insert(salt, RecordKind::Default, false))
            qFatal("the database's salt was not stored");
        open();
        TransactionScope tx(*db);
        cCompany clear = company;
        clear.CompanyID = kClear;
        if (!cTWK::Instance().Insert(clear, RecordKind::Company, false))
            qFatal("seeding the companies failed");
        for (const QString& id : {kSecret, kClear}) {
            run(QStringLiteral("INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\", \"BatchName\") "
                               "VALUES (?, '1099MISC', '1099MISC_Base', '1099MISC Base Batch')"),
                {id});
        }
        // The words of both companies, each company's own text in a column of its own.
        run(QStringLiteral("CREATE TABLE \"BenchWords\" (\"K\" INTEGER PRIMARY KEY, \"TaxID\" TEXT, \"Name1\" TEXT, "
                           "\"Address1\" TEXT, \"ClearTaxID\" TEXT, \"ClearName1\" TEXT, \"ClearAddress1\" TEXT)"));
        const SessionCipher cipher;
        for (int k = 0; k < kWords; ++k) {
            const QString tin = QString::number(100000000 + k);
            const QString name = QStringLiteral("Payee %1 Holdings").arg(k);
            const QString address = QStringLiteral("%1 Elm St").arg(k);
            run(QStringLiteral("INSERT INTO \"BenchWords\" VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {k, cipher.Encrypt(tin), cipher.Encrypt(name), cipher.Encrypt(address), tin, name, address});
        }
        const QString columns = QStringLiteral(
            "INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"Encrypted\", \"TaxID\", "
            "\"TINType\", \"Name1\", \"Address1\", \"City\", \"State\", \"ZipCode\", \"BTINStatus\", "
            "\"MailingStatus\", \"PrintingStatus\", \"EFileStatus\", \"SysValidated\", \"WhoStamp\", \"DateStamp\") ");
        for (const bool secret : {true, false}) {
            const QString prefix = secret ? QString() : QStringLiteral("Clear");
            run(columns
                    + QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i + 1 <= ?) "
                                     "SELECT CAST(? AS TEXT), '1099MISC', '1099MISC_Base', n.i, ?, w.\"%1TaxID\", '2', "
                                     "w.\"%1Name1\", w.\"%1Address1\", 'Springfield', 'IL', '627011234', 'P', 'P', "
                                     "'P', 'P', 'N', 'BENCH', '2013-01-15 10:30:00' "
                                     "FROM n JOIN \"BenchWords\" w ON w.\"K\" = n.i % ?")
                          .arg(prefix),
                {kListed - kCarvers, secret ? kSecret : kClear, secret ? "Y" : "N", kWords});
            for (int j = 1; j <= kCarvers; ++j) {
                const QString name = QStringLiteral("Carver Hardware %1").arg(j);
                run(columns
                        + QStringLiteral("VALUES (?, '1099MISC', '1099MISC_Base', ?, ?, ?, '2', ?, ?, 'Springfield', "
                                         "'IL', '627011234', 'P', 'P', 'P', 'P', 'N', 'BENCH', '2013-01-15 10:30:00')"),
                    {secret ? kSecret : kClear, kListed - kCarvers + j, secret ? "Y" : "N",
                        secret ? cipher.Encrypt(kExactTin) : kExactTin, secret ? cipher.Encrypt(name) : name,
                        secret ? cipher.Encrypt(QStringLiteral("1 Main St")) : QStringLiteral("1 Main St")});
            }
        }
        tx.commit();
    }
    // This database and its enciphered company made those of cTWK, with the session's field key
    // open.
    void open()
    {
        use();
        if (!RecipientEncryption::OpenSession(kPassword))
            qFatal("the field key was not opened");
    }

private:
    // The session's cipher as cTWK uses it, for the seeding.
    struct SessionCipher
    {
        QString Encrypt(const QString& text) const { return cTWK::Instance().RecipientCipher()->Encrypt(text); }
    };
};

SearchDatabase& Database(DbEngine engine)
{
    SearchDatabase& base = CachedFixture<SearchDatabase>(engine);
    base.open();
    return base;
}

// The search typed into one box of the screen and run; every iteration lists `expected` rows.
void SearchThroughScreen(benchmark::State& state, DbEngine engine, int box, const QString& text, int expected)
{
    Database(engine);
    frmSysRecipients screen;
    screen.activateScreen();
    screen.searchBox(box)->setText(text);
    for (auto _ : state)
        screen.cmdSearch_Click();
    if (screen.lvRecips()->topLevelItemCount() != expected)
        state.SkipWithError("the search did not list its matches");
    state.SetLabel(screen.lblDisplaying()->text().toStdString());
    state.SetItemsProcessed(state.iterations() * kListed);
}

// The queries of a search as the list runs them: the count of matches, the company's total and
// the first page, every row and column fetched.
void BareQueries(benchmark::State& state, DbConnection& db, const RecipientListFilter& filter,
    const FieldCipher* cipher, int expected)
{
    const SqlStatement count = RecipientListQuery::Count(filter, cipher);
    const SqlStatement total = RecipientListQuery::CountAll(filter.CompanyID);
    const SqlStatement list = RecipientListQuery::List(filter, cipher, db.dialect());
    int rows = 0;
    for (auto _ : state)
        rows = RunListQueries(db, {count, total}, list);
    if (rows != expected)
        state.SkipWithError("the queries did not return the matches");
    state.SetItemsProcessed(state.iterations() * kListed);
}

void WildcardThroughScreen(benchmark::State& state, DbEngine engine)
{
    SearchThroughScreen(state, engine, 2, kWildcard, kCarvers);
}

// The same search over the same recipients in clear text, compared by the database.
void WildcardBareQueries(benchmark::State& state, DbEngine engine)
{
    RecipientListFilter filter;
    filter.CompanyID = kClear;
    filter.Terms.append({QStringLiteral("Name1"), kWildcard});
    BareQueries(state, *Database(engine).db, filter, nullptr, kCarvers);
}

void ExactTinThroughScreen(benchmark::State& state, DbEngine engine)
{
    SearchThroughScreen(state, engine, 1, kExactTin, RecipientListQuery::kMaxRows);
}

void ExactTinBareQueries(benchmark::State& state, DbEngine engine)
{
    RecipientListFilter filter;
    filter.CompanyID = kSecret;
    filter.Terms.append({QStringLiteral("TaxID"), kExactTin});
    BareQueries(state, *Database(engine).db, filter, cTWK::Instance().RecipientCipher(), RecipientListQuery::kMaxRows);
}

const bool registered = RegisterOnBothEngines({{"BM_RecipientSearchWildcardEnciphered", WildcardThroughScreen},
                                                  {"BM_RecipientSearchWildcardBareQueries", WildcardBareQueries},
                                                  {"BM_RecipientSearchExactTinEnciphered", ExactTinThroughScreen},
                                                  {"BM_RecipientSearchExactTinBareQueries", ExactTinBareQueries}},
    [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });

// The list's target: at most twice the time of the bare queries, half their rate.
const BenchTarget wildcardTarget
    = BenchTarget::ratio("BM_RecipientSearchWildcardEnciphered", "BM_RecipientSearchWildcardBareQueries", 0.5);
const BenchTarget serverWildcardTarget = BenchTarget::ratio(
    "BM_RecipientSearchWildcardEnciphered_PostgreSQL", "BM_RecipientSearchWildcardBareQueries_PostgreSQL", 0.5);
const BenchTarget exactTarget
    = BenchTarget::ratio("BM_RecipientSearchExactTinEnciphered", "BM_RecipientSearchExactTinBareQueries", 0.5);
const BenchTarget serverExactTarget = BenchTarget::ratio(
    "BM_RecipientSearchExactTinEnciphered_PostgreSQL", "BM_RecipientSearchExactTinBareQueries_PostgreSQL", 0.5);

} // namespace
