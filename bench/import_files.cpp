// Mapped recipient import of a CSV file and of a workbook (1099-MISC), beside plain prepared
// INSERTs of the same rows, on SQLite and on the PostgreSQL server (the CSV import there at most
// 1/0.55 of the SQLite time, the workbook's at most twice), and how far the import's memory rises
// for a small and a large file (peak_growth_MB); and a re-import of the same payees once they are
// filed. An import and the plain INSERTs it is held against are measured in turns, each the median
// of five, so that a busy minute of the machine falls on both alike.
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "data/cRecipientBarcode.h"
#include "data/cTWK.h"
#include "import/ImportFiles.h"
#include "import/RecipientImport.h"
#include "support/BenchDatabase.h"
#include "support/BenchMemory.h"
#include "support/BenchTarget.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <xlsxwriter.h>

namespace {

constexpr int kLarge = 100000;
constexpr int kSmall = 10000;
const QString kStamp = QStringLiteral("2013-01-15 10:30:00");

const QStringList kHeaders = {"SSN", "Name", "Street", "City", "State", "Zip", "Rents", "Nonemployee", "Note"};

// One payee row as a filer's spreadsheet holds it: a few hundred ZIP codes, as one region's payees.
QStringList PayeeRow(int i)
{
    return {QStringLiteral("%1-%2-%3").arg(100 + i % 800).arg(10 + i % 89).arg(1000 + i % 8999),
        QStringLiteral("Payee Number %1").arg(i), QStringLiteral("%1 Elm Street").arg(i % 9000 + 1), "Springfield",
        "IL", QStringLiteral("627%1").arg(i % 300, 2, 10, QChar('0')), QStringLiteral("%1.00").arg(500 + i % 700),
        QStringLiteral("%1.50").arg(i % 5000), QStringLiteral("ref %1").arg(i)};
}

QString WriteCsv(const QTemporaryDir& dir, int n, const QString& name = QStringLiteral("payees"),
    const std::function<QStringList(int)>& row = PayeeRow)
{
    const QString path = dir.filePath(QStringLiteral("%1-%2.csv").arg(name).arg(n));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(kHeaders.join(u',').toLatin1() + "\r\n");
    for (int i = 0; i < n; ++i)
        f.write(row(i).join(u',').toLatin1() + "\r\n");
    return path;
}

QString WriteXlsx(const QTemporaryDir& dir, int n)
{
    const QString path = dir.filePath(QStringLiteral("payees-%1.xlsx").arg(n));
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Payees");
    for (int c = 0; c < kHeaders.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), kHeaders.at(c).toUtf8().constData(), nullptr);
    for (int i = 0; i < n; ++i) {
        const QStringList row = PayeeRow(i);
        for (int c = 0; c < row.size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(i + 1), lxw_col_t(c), row.at(c).toUtf8().constData(), nullptr);
    }
    workbook_close(book);
    return path;
}

// A new database of the engine holding the company ACME.
std::shared_ptr<DbConnection> FreshDatabase(DbEngine engine)
{
    std::shared_ptr<DbConnection> db = FreshEngineDatabase(engine);
    PlainInsert(db->database(), "Company", {"CompanyID", "Name1", "WhoStamp", "DateStamp"})
        .run({"ACME", "Acme", "BENCH", kStamp});
    return db;
}

// A new database of the engine with ACME, in use by the shared cTWK.
std::shared_ptr<DbConnection> DatabaseInUse(DbEngine engine)
{
    std::shared_ptr<DbConnection> db = FreshDatabase(engine);
    cTWK::Instance().SetConnection(db);
    return db;
}

// The import of a file into ACME's 1099-MISC, mapped as a filer maps the columns.
void SetUpRun(RecipientImport& run, int format, const QString& file)
{
    cTWK& twk = cTWK::Instance();
    twk.CurrentUser = cUser::BuiltIn();
    twk.CurrentCompany.CompanyID = QStringLiteral("ACME");
    run.iImportFormat = format;
    run.FormID = QStringLiteral("1099MISC");
    run.Map.LoadSystemFields(run.FormID);
    run.Map.LoadFileFields(ImportFiles::GetHeaders(format, file, true, QStringLiteral("Payees")));
    for (const auto& [key, column] : QList<std::pair<QString, QString>> {{"TaxID", "SSN"}, {"Name1", "Name"},
             {"Address1", "Street"}, {"City", "City"}, {"State", "State"}, {"ZipCode", "Zip"}, {"Rents", "Rents"},
             {"NonemployeeComp", "Nonemployee"}, {"Data1", "Note"}})
        run.Map.Join(ImportFieldMap::FindRow(run.Map.SysFields, key),
            ImportFieldMap::FindRow(run.Map.ImportFields, column), false);
    run.OpenSource = [format, file] { return ImportFiles::OpenRows(format, file, true, QStringLiteral("Payees")); };
}

void Import(benchmark::State& state, int n, int format, DbEngine engine)
{
    if (ServerMissing(state, engine))
        return;
    QTemporaryDir dir;
    const QString file = format == RecipientImport::CSV ? WriteCsv(dir, n) : WriteXlsx(dir, n);
    AgreeingPrompter prompter;
    Prompter::install(&prompter);
    const PeakGrowth memory(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto db = DatabaseInUse(engine);
        RecipientImport run;
        SetUpRun(run, format, file);
        state.ResumeTiming();
        const bool ok = run.Run();
        state.PauseTiming();
        const int written = run.Count();
        cTWK::Release();
        db.reset();
        state.ResumeTiming();
        if (!ok || written != n) {
            state.SkipWithError(
                (QStringLiteral("import failed: ") + prompter.lastError + run.LastError).toStdString().c_str());
            break;
        }
    }
    Prompter::install(nullptr);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["peak_growth_MB"] = memory.megabytes();
}

// A re-import after a transmission: the n payees filed, then a file of the same payees with every
// tenth box 1 changed and a tenth more new ones. Every row is looked up among the filed payees
// (the changed ones compared field by field); only the new ones are written.
void Reimport(benchmark::State& state, int n, DbEngine engine)
{
    if (ServerMissing(state, engine))
        return;
    QTemporaryDir dir;
    const QString filed = WriteCsv(dir, n);
    const int added = n / 10;
    const QString again = WriteCsv(dir, n + added, QStringLiteral("again"), [](int i) {
        QStringList row = PayeeRow(i);
        if (i % 10 == 0)
            row[6] = QStringLiteral("%1.25").arg(500 + i % 700);
        return row;
    });
    AgreeingPrompter prompter;
    Prompter::install(&prompter);
    const PeakGrowth memory(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto db = DatabaseInUse(engine);
        bool ok = false;
        {
            RecipientImport first;
            SetUpRun(first, RecipientImport::CSV, filed);
            ok = first.Run()
                && db->exec(
                    {QStringLiteral("UPDATE \"Recipient\" SET \"EFileStatus\" = 'S', \"SysValidated\" = 'Y'"), {}});
        }
        RecipientImport run;
        SetUpRun(run, RecipientImport::CSV, again);
        state.ResumeTiming();
        ok = ok && run.Run();
        state.PauseTiming();
        const int written = run.Count();
        const int matched = run.Filed.Total();
        cTWK::Release();
        db.reset();
        state.ResumeTiming();
        if (!ok || written != added || matched != n) {
            state.SkipWithError(
                (QStringLiteral("re-import failed: ") + prompter.lastError + run.LastError).toStdString().c_str());
            break;
        }
    }
    Prompter::install(nullptr);
    state.SetItemsProcessed(state.iterations() * (n + added));
    state.counters["peak_growth_MB"] = memory.megabytes();
}

// The same rows by prepared INSERTs of our own: values as the import stores them, the barcode
// picture drawn once.
void Plain(benchmark::State& state, int n, DbEngine engine)
{
    if (ServerMissing(state, engine))
        return;
    const QByteArray picture = cRecipientBarcode::RenderPostnet(QStringLiteral("62701123423")).value_or(QByteArray());
    TimePlainInserts(
        state, n, [&] { return FreshDatabase(engine); },
        [&](const QSqlDatabase& qdb) {
            const QStringList key = {"CompanyID", "FormID", "BatchID", "Seq"};
            PlainInsert batch(qdb, "Batch", {"CompanyID", "FormID", "BatchID", "BatchName", "WhoStamp", "DateStamp"});
            PlainInsert recipient(qdb, "Recipient",
                key
                    + QStringList {"TaxID", "Encrypted", "TINType", "Name1", "Address1", "City", "State", "ZipCode",
                        "BTINStatus", "MailingStatus", "PrintingStatus", "EFileStatus", "SysValidated", "WhoStamp",
                        "DateStamp"});
            PlainInsert detail(
                qdb, "1099MISCDetail", key + QStringList {"Rents", "NonemployeeComp", "WhoStamp", "DateStamp"});
            PlainInsert barcode(qdb, "RecipientBarcode", key + QStringList {"Image", "WhoStamp", "DateStamp"});
            PlainInsert misc(qdb, "MiscInfo", key + QStringList {"Data1", "WhoStamp", "DateStamp"});
            batch.run({"ACME", "1099MISC", "1099MISC_Base", "1099MISC Base Batch", "BENCH", kStamp});
            for (int i = 0; i < n; ++i) {
                const QStringList row = PayeeRow(i);
                const QVariantList k = {"ACME", "1099MISC", "1099MISC_Base", i};
                QString tin = row.at(0);
                tin.remove(u'-');
                recipient.run(k
                    + QVariantList {tin, "N", "2", row.at(1).toUpper(), row.at(2).toUpper(), row.at(3).toUpper(),
                        row.at(4), row.at(5), "P", "P", "P", "P", "N", "BENCH", kStamp});
                detail.run(k + QVariantList {row.at(6), row.at(7), "BENCH", kStamp});
                barcode.run(k + QVariantList {picture, "BENCH", kStamp});
                misc.run(k + QVariantList {row.at(8), "BENCH", kStamp});
            }
            return !(batch.failed() || recipient.failed() || detail.failed() || barcode.failed() || misc.failed());
        });
}

void BM_CsvImportSmall_SQLite(benchmark::State& state)
{
    Import(state, kSmall, RecipientImport::CSV, DbEngine::SQLite);
}
void BM_CsvImport_SQLite(benchmark::State& state)
{
    Import(state, kLarge, RecipientImport::CSV, DbEngine::SQLite);
}
void BM_XlsxImportSmall_SQLite(benchmark::State& state)
{
    Import(state, kSmall, RecipientImport::XLS, DbEngine::SQLite);
}
void BM_XlsxImport_SQLite(benchmark::State& state)
{
    Import(state, kLarge, RecipientImport::XLS, DbEngine::SQLite);
}
void BM_ImportPlain_SQLite(benchmark::State& state)
{
    Plain(state, kLarge, DbEngine::SQLite);
}
void BM_CsvReimport_SQLite(benchmark::State& state)
{
    Reimport(state, kLarge, DbEngine::SQLite);
}
void BM_CsvReimport_PostgreSQL(benchmark::State& state)
{
    Reimport(state, kLarge, DbEngine::PostgreSQL);
}
void BM_CsvImportSmall_PostgreSQL(benchmark::State& state)
{
    Import(state, kSmall, RecipientImport::CSV, DbEngine::PostgreSQL);
}
void BM_CsvImport_PostgreSQL(benchmark::State& state)
{
    Import(state, kLarge, RecipientImport::CSV, DbEngine::PostgreSQL);
}
void BM_XlsxImportSmall_PostgreSQL(benchmark::State& state)
{
    Import(state, kSmall, RecipientImport::XLS, DbEngine::PostgreSQL);
}
void BM_XlsxImport_PostgreSQL(benchmark::State& state)
{
    Import(state, kLarge, RecipientImport::XLS, DbEngine::PostgreSQL);
}
void BM_ImportPlain_PostgreSQL(benchmark::State& state)
{
    Plain(state, kLarge, DbEngine::PostgreSQL);
}

} // namespace

BENCHMARK(BM_CsvImportSmall_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CsvImport_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_XlsxImportSmall_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_XlsxImport_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportPlain_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CsvImportSmall_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CsvImport_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_XlsxImportSmall_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_XlsxImport_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportPlain_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CsvReimport_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CsvReimport_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Measured in turns: the rates held against each other are taken in the same minutes.
static const bool inTurns = MeasureInTurns(5);

static const BenchTarget csvRate = BenchTarget::ratio("BM_CsvImport_SQLite", "BM_ImportPlain_SQLite", 0.6);
static const BenchTarget xlsxRate = BenchTarget::ratio("BM_XlsxImport_SQLite", "BM_ImportPlain_SQLite", 0.5);
static const BenchTarget serverCsvRate
    = BenchTarget::ratio("BM_CsvImport_PostgreSQL", "BM_ImportPlain_PostgreSQL", 0.6);
static const BenchTarget serverXlsxRate
    = BenchTarget::ratio("BM_XlsxImport_PostgreSQL", "BM_ImportPlain_PostgreSQL", 0.5);
// A re-import reads the filed payees once and looks every row up in memory: a row costs no more
// than a fresh import's.
static const BenchTarget reimportRate = BenchTarget::ratio("BM_CsvReimport_SQLite", "BM_CsvImport_SQLite", 1.0);
static const BenchTarget serverReimportRate
    = BenchTarget::ratio("BM_CsvReimport_PostgreSQL", "BM_CsvImport_PostgreSQL", 1.0);
static const BenchTarget serverCsvVsFile = BenchTarget::ratio("BM_CsvImport_PostgreSQL", "BM_CsvImport_SQLite", 0.55);
static const BenchTarget serverXlsxVsFile = BenchTarget::ratio("BM_XlsxImport_PostgreSQL", "BM_XlsxImport_SQLite", 0.5);
