// The recipients screen against the bare work under it:
// - a list refresh of a company with a million recipients beside the two queries it runs (the
//   count and the first page), run by hand over the same database;
// - one recipient typed into a panel and saved through the screen beside cTWK::Insert of the
//   same recipient alone.
// Each on SQLite and on the PostgreSQL server, where it takes at most twice the SQLite time.
#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/TransactionScope.h"
#include "data/NewRecipient.h"
#include "data/RecipientListQuery.h"
#include "data/cTWK.h"
#include "data/ui/frmSysRecipients.h"
#include "forms/ui/irsfPanel.h"
#include "support/BenchDatabase.h"
#include "support/BenchPayees.h"
#include "support/BenchRecipientList.h"
#include "support/BenchTarget.h"
#include "widgets/ControlArrays.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kListed = 1000000;
const QString kCompany = QStringLiteral("ACME");

// A fresh database with company ACME, made the active company of cTWK.
struct ScreenDatabase : BenchScreenDatabase
{
    explicit ScreenDatabase(DbEngine engine)
        : BenchScreenDatabase(engine, kCompany, QStringLiteral("Acme Payer"))
    { }
};

// A million recipients of ACME over four forms, written by one INSERT ... SELECT in one
// transaction (the connection keeps its statistics as after an import).
struct MillionRecipients : ScreenDatabase
{
    explicit MillionRecipients(DbEngine engine)
        : ScreenDatabase(engine)
    {
        TransactionScope tx(*db);
        DbError e;
        for (const QString& form :
            {QStringLiteral("1099MISC"), QStringLiteral("1099INT"), QStringLiteral("1099DIV"), QStringLiteral("1098")})
            if (!db->exec({QStringLiteral("INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\", "
                                          "\"BatchName\") VALUES (?, ?, ?, ?)"),
                              {kCompany, form, form + QStringLiteral("_Base"), form + QStringLiteral(" Base Batch")}},
                    &e))
                qFatal("seeding the batches failed: %s", qPrintable(e.message()));
        // Row n goes to form n % 4 with Seq n / 4 + 1, so every form's rows interleave in the key.
        if (!db->exec(
                {QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", "
                                "\"Encrypted\", \"TaxID\", \"TINType\", \"Name1\", \"Address1\", \"City\", \"State\", "
                                "\"ZipCode\", \"BTINStatus\", \"MailingStatus\", \"PrintingStatus\", \"EFileStatus\", "
                                "\"SysValidated\", \"WhoStamp\", \"DateStamp\") "
                                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?), "
                                "f(k, id) AS (VALUES (0, '1099MISC'), (1, '1099INT'), (2, '1099DIV'), (3, '1098')) "
                                "SELECT CAST(? AS TEXT), f.id, f.id || '_Base', n.i / 4 + 1, 'N', "
                                "CAST(100000000 + n.i AS TEXT), '2', 'Payee ' || n.i, '1234 Elm St', 'Springfield', "
                                "'IL', '627011234', 'P', 'P', 'P', 'P', 'N', 'BENCH', '2013-01-15 10:30:00' "
                                "FROM n JOIN f ON f.k = n.i % 4"),
                    {kListed, kCompany}},
                &e))
            qFatal("seeding the recipients failed: %s", qPrintable(e.message()));
        tx.commit();
    }
};

// Made once per engine and run, shared by both list benchmarks.
ScreenDatabase& MillionDatabase(DbEngine engine)
{
    ScreenDatabase& base = CachedFixture<MillionRecipients>(engine);
    base.use();
    return base;
}

void RecipientListScreen(benchmark::State& state, DbEngine engine)
{
    MillionDatabase(engine);
    frmSysRecipients screen;
    screen.activateScreen();
    for (auto _ : state)
        screen.UpdateRecipientList();
    if (screen.lvRecips()->topLevelItemCount() != RecipientListQuery::kMaxRows)
        state.SkipWithError("the screen did not list a full page");
    state.SetLabel(screen.lblDisplaying()->text().toStdString());
    state.SetItemsProcessed(state.iterations() * RecipientListQuery::kMaxRows);
}

// The count and the first page, every row and column fetched, nothing shown.
void RecipientListBareQueries(benchmark::State& state, DbEngine engine)
{
    DbConnection& db = *MillionDatabase(engine).db;
    RecipientListFilter filter;
    filter.CompanyID = kCompany;
    const SqlStatement count = RecipientListQuery::Count(filter, nullptr);
    const SqlStatement list = RecipientListQuery::List(filter, nullptr, db.dialect());
    int rows = 0;
    for (auto _ : state)
        rows = RunListQueries(db, {count}, list);
    if (rows != RecipientListQuery::kMaxRows)
        state.SkipWithError("the query did not return a full page");
    state.SetItemsProcessed(state.iterations() * RecipientListQuery::kMaxRows);
}

const bool listRegistered = RegisterOnBothEngines(
    {{"BM_RecipientListScreen", RecipientListScreen}, {"BM_RecipientListBareQueries", RecipientListBareQueries}},
    [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });

// At most twice the time of the bare queries: half their rate.
const BenchTarget listTarget = BenchTarget::ratio("BM_RecipientListScreen", "BM_RecipientListBareQueries", 0.5);
const BenchTarget serverListTarget
    = BenchTarget::ratio("BM_RecipientListScreen_PostgreSQL", "BM_RecipientListBareQueries_PostgreSQL", 0.5);
const BenchTarget serverListVsFile
    = BenchTarget::ratio("BM_RecipientListScreen_PostgreSQL", "BM_RecipientListScreen", 0.5);

QLineEdit* Box(const ControlArray<QLineEdit>& boxes, const char* key)
{
    for (const auto& [i, box] : boxes)
        if (DataField::of(box) == QLatin1String(key))
            return box;
    return nullptr;
}

// New, a 1099-MISC recipient with two amounts put into the panel's boxes, Save.
void RecipientSaveThroughScreen(benchmark::State& state, DbEngine engine)
{
    ScreenDatabase base(engine);
    {
        frmSysRecipients screen;
        screen.activateScreen();
        int saved = 0;
        for (auto _ : state) {
            screen.cmdNew_Click();
            irsfPanel* p = screen.currentPanel();
            const std::pair<const char*, const char*> recipient[]
                = {{"TaxID", "12-3456789"}, {"Name1", "Harbor Supply"}, {"Address1", "45 Dock St"}, {"City", "Salem"},
                    {"State", "MA"}, {"ZipCode", "01970"}};
            for (const auto& [key, text] : recipient)
                Box(p->txtRecipInfo, key)->setText(QString::fromLatin1(text));
            Box(p->txtFormInfo, "Rents")->setText(QStringLiteral("1250.50"));
            Box(p->txtFormInfo, "NonemployeeComp")->setText(QStringLiteral("300.00"));
            screen.cmdSave_Click();
            saved += iEditMode == EditModeBrowse ? 1 : 0;
            if (iEditMode != EditModeBrowse)
                screen.cmdCancel_Click();
        }
        if (saved != state.iterations())
            state.SkipWithError("a save through the screen failed");
        state.SetItemsProcessed(state.iterations());
    }
    cTWK::Release();
}

// The same recipient as the screen saves it, built by hand and written by cTWK::Insert.
void RecipientInsertAlone(benchmark::State& state, DbEngine engine)
{
    ScreenDatabase base(engine);
    cTWK& twk = cTWK::Instance();
    const QByteArray picture = cRecipientBarcode::RenderPostnet(
        cRecipientBarcode::BarcodeData(QStringLiteral("01970"), QStringLiteral("45 Dock St")))
                                   .value_or(QByteArray());
    int seq = 0;
    bool failed = false;
    for (auto _ : state) {
        cBatch b = NewRecipient::BaseBatch(
            kCompany, QStringLiteral("1099MISC"), twk.CurrentUser.UserID, QStringLiteral("2013-01-15 10:30:00"));
        cRecipient& r = NewRecipient::Start(b, ++seq);
        r.TaxID = QStringLiteral("123456789");
        r.TINType = QStringLiteral("1");
        r.Name1 = QStringLiteral("Harbor Supply");
        r.Address1 = QStringLiteral("45 Dock St");
        r.City = QStringLiteral("Salem");
        r.State = QStringLiteral("MA");
        r.ZipCode = QStringLiteral("01970");
        r.IRSForm = cIRSForm::Create(u"1099MISC");
        r.IRSForm->SetField(u"Rents", QStringLiteral("1250.50"));
        r.IRSForm->SetField(u"NonemployeeComp", QStringLiteral("300.00"));
        r.BarCode.Image = picture;
        failed = !twk.Insert(b, RecordKind::Recipient, false) || failed;
    }
    if (failed)
        state.SkipWithError("insert failed");
    state.SetItemsProcessed(state.iterations());
    cTWK::Release();
}

const bool saveRegistered = RegisterOnBothEngines(
    {{"BM_RecipientSaveThroughScreen", RecipientSaveThroughScreen}, {"BM_RecipientInsertAlone", RecipientInsertAlone}},
    [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond)->UseRealTime(); });

// At most twice the time of the insert alone: half its rate.
const BenchTarget saveTarget = BenchTarget::ratio("BM_RecipientSaveThroughScreen", "BM_RecipientInsertAlone", 0.5);
const BenchTarget serverSaveTarget
    = BenchTarget::ratio("BM_RecipientSaveThroughScreen_PostgreSQL", "BM_RecipientInsertAlone_PostgreSQL", 0.5);
const BenchTarget serverSaveVsFile
    = BenchTarget::ratio("BM_RecipientSaveThroughScreen_PostgreSQL", "BM_RecipientSaveThroughScreen", 0.5);
const BenchTarget serverInsertVsFile
    = BenchTarget::ratio("BM_RecipientInsertAlone_PostgreSQL", "BM_RecipientInsertAlone", 0.5);

} // namespace
