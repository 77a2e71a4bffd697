// Document import against plain prepared INSERTs of the same rows, on SQLite and on the
// PostgreSQL server (there at most twice the SQLite time), and the import's peak memory for a small
// and a large document (it must not grow with the document).
#include "app/DbConnection.h"
#include "data/cRecipientBarcode.h"
#include "data/cTWK.h"
#include "support/BenchDatabase.h"
#include "support/BenchTarget.h"
#include "xml/cImportXML.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Also the item count behind the rate targets at the end, so the import and the plain run must
// both use it. It is the largest n that still gives each recipient a ZipCode of its own, because
// RecipientFields takes seq modulo 100000.
constexpr int kLarge = 100000;
constexpr int kSmall = 10000;

// WriteDocument spells the same stamp out in its Company header, so a change here has to be made
// there too.
const QString kStamp = QStringLiteral("2013-01-15 10:30:00");

// The recipient fields the document carries and the plain INSERT writes.
QList<QPair<QString, QString>> RecipientFields(int seq)
{
    // Plain takes the column names from the list for seq 1 and binds the later lists by position,
    // so neither the set of fields nor their order may depend on seq. For seq 42 the TaxID is
    // 100000042 and the ZipCode 627000042; seq 100000 wraps to 627000000.
    return {{"CompanyID", "ACME"}, {"FormID", "1099MISC"}, {"BatchID", "1099MISC_Base"}, {"Seq", QString::number(seq)},
        {"TaxID", QString::number(100000000 + seq)}, {"TINType", "2"}, {"Name1", QStringLiteral("Payee %1").arg(seq)},
        {"Address1", "1234 Elm St"}, {"City", "Springfield"}, {"State", "IL"},
        {"ZipCode", QStringLiteral("6270%1").arg(seq % 100000, 5, 10, QChar('0'))}, {"EFileStatus", "P"},
        {"SysValidated", "N"}, {"WhoStamp", "BENCH"}, {"DateStamp", kStamp}};
}

QList<QPair<QString, QString>> DetailFields(int seq)
{
    // The first four pairs repeat the recipient's key, which ties the detail row to its recipient.
    // Seq 42 gets a NonemployeeComp of 42.00.
    return {{"CompanyID", "ACME"}, {"FormID", "1099MISC"}, {"BatchID", "1099MISC_Base"}, {"Seq", QString::number(seq)},
        {"Rents", "1500.00"}, {"NonemployeeComp", QStringLiteral("%1.00").arg(seq)}, {"WhoStamp", "BENCH"},
        {"DateStamp", kStamp}};
}

QList<QPair<QString, QString>> MiscFields(int seq)
{
    return {{"CompanyID", "ACME"}, {"FormID", "1099MISC"}, {"BatchID", "1099MISC_Base"}, {"Seq", QString::number(seq)},
        {"Data1", "note"}, {"WhoStamp", "BENCH"}, {"DateStamp", kStamp}};
}

QByteArray Lines(const char* start, const QList<QPair<QString, QString>>& fields)
{
    // The start tag is left open for the caller to close. Values go in unescaped and as Latin-1,
    // so they must hold no markup characters: City gives <City>Springfield</City> and a line
    // break.
    QByteArray out = start;
    for (const auto& [name, value] : fields)
        out += QStringLiteral("<%1>%2</%1>\r\n").arg(name, value).toLatin1();
    return out;
}

// A document of one batch of n recipients in the program's layout, written line by line.
QString WriteDocument(const QTemporaryDir& dir, int n)
{
    const QString path = dir.filePath(QStringLiteral("doc-%1.xml").arg(n));
    QFile f(path);
    // A null path tells the caller that the file could not be opened.
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write("<?xml version=\"1.0\"?><TWKDoc>\r\n  <Company><CompanyID>ACME</CompanyID><Name1>Acme</Name1>"
            "<WhoStamp>BENCH</WhoStamp><DateStamp>2013-01-15 10:30:00</DateStamp>\r\n");
    // Batch stays open here, so that the recipients written by the loop nest inside it; it is
    // closed after the last one.
    f.write(Lines("   <Batch>",
                {{"CompanyID", "ACME"}, {"FormID", "1099MISC"}, {"BatchID", "1099MISC_Base"}, {"BatchName", "Base"},
                    {"WhoStamp", "BENCH"}, {"DateStamp", kStamp}})
        + "\r\n");
    for (int seq = 1; seq <= n; ++seq) {
        f.write(Lines("   <Recipient>", RecipientFields(seq)));
        f.write(Lines("<IRSForm>", DetailFields(seq)) + "</IRSForm>\r\n");
        // Recipient closes only after its IRSForm and MiscInfo, which are its children.
        f.write(Lines("<MiscInfo>", MiscFields(seq)) + "</MiscInfo>\r\n\r\n    </Recipient>\r\n");
    }
    f.write("   </Batch>\r\n  </Company>\r\n</TWKDoc>\r\n");
    return path;
}

void Import(benchmark::State& state, int n, DbEngine engine)
{
    if (ServerMissing(state, engine))
        return;
    // The document is written once, before the timed loop, and is removed with this directory when
    // the function returns.
    QTemporaryDir dir;
    const QString document = WriteDocument(dir, n);
    for (auto _ : state) {
        // Creating the empty database is kept off the clock. Each pass needs a new one, since the
        // same keys are imported every time.
        state.PauseTiming();
        auto db = FreshEngineDatabase(engine);
        cTWK::Instance().SetConnection(db);
        cTWK::Instance().CurrentUser.UserID = QStringLiteral("BENCH");
        state.ResumeTiming();
        cImportXML importer;
        const bool ok = importer.ImportXMLDocByFile(document);
        state.PauseTiming();
        // The singleton is released before the local handle to its connection is dropped, both
        // with the clock stopped.
        cTWK::Release();
        db.reset();
        // The clock must be running again before the pass ends or the loop is left, because the
        // benchmark library stops it itself at that point.
        state.ResumeTiming();
        // A document read only in part counts as a failure too: the import must report exactly n
        // recipients.
        if (!ok || importer.LastImportCount != n) {
            state.SkipWithError(importer.LastError.toStdString().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["peak_MB"] = PeakMegabytes();
}

// The same rows by prepared INSERTs of our own, the barcode picture drawn once.
void Plain(benchmark::State& state, int n, DbEngine engine)
{
    if (ServerMissing(state, engine))
        return;
    // Drawn before the timed inserts and bound unchanged to every barcode row. If the drawing
    // fails, the rows carry an empty picture.
    const QByteArray picture = cRecipientBarcode::RenderPostnet(QStringLiteral("62701123423")).value_or(QByteArray());
    TimePlainInserts(
        state, n, [&] { return FreshEngineDatabase(engine); },
        [&](const QSqlDatabase& qdb) {
            // Each row's fields in the order of its table's statement.
            const auto values = [](const QList<QPair<QString, QString>>& fields, const QVariantList& extra = {}) {
                // Extra values go last, just as names() puts extra columns last. A barcode row
                // thus has six key and stamp fields, then the picture as the seventh value for
                // Image.
                QVariantList out;
                for (const auto& f : fields)
                    out << f.second;
                return out + extra;
            };
            const auto names = [](const QList<QPair<QString, QString>>& fields, const QStringList& extra = {}) {
                QStringList out;
                for (const auto& f : fields)
                    out << f.first;
                return out + extra;
            };
            const QList<QPair<QString, QString>> company
                = {{"CompanyID", "ACME"}, {"Name1", "Acme"}, {"WhoStamp", "BENCH"}, {"DateStamp", kStamp}};
            const QList<QPair<QString, QString>> batch = {{"CompanyID", "ACME"}, {"FormID", "1099MISC"},
                {"BatchID", "1099MISC_Base"}, {"BatchName", "Base"}, {"WhoStamp", "BENCH"}, {"DateStamp", kStamp}};
            const auto barcodeKey = [](int seq) {
                return QList<QPair<QString, QString>> {{"CompanyID", "ACME"}, {"FormID", "1099MISC"},
                    {"BatchID", "1099MISC_Base"}, {"Seq", QString::number(seq)}, {"WhoStamp", "BENCH"},
                    {"DateStamp", kStamp}};
            };
            PlainInsert companyInsert(qdb, "Company", names(company));
            PlainInsert batchInsert(qdb, "Batch", names(batch));
            // The seq 1 lists supply only column names here. Each statement is built once and
            // reused for all rows.
            PlainInsert recipient(qdb, "Recipient", names(RecipientFields(1)));
            PlainInsert barcode(qdb, "RecipientBarcode", names(barcodeKey(1), {"Image"}));
            PlainInsert detail(qdb, "1099MISCDetail", names(DetailFields(1)));
            PlainInsert misc(qdb, "MiscInfo", names(MiscFields(1)));
            // Parents go in before children: company, batch, then recipients. With n = 100000 the
            // whole run writes 400,002 rows.
            companyInsert.run(values(company));
            batchInsert.run(values(batch));
            for (int seq = 1; seq <= n; ++seq) {
                recipient.run(values(RecipientFields(seq)));
                barcode.run(values(barcodeKey(seq), {picture}));
            }
            for (int seq = 1; seq <= n; ++seq) {
                detail.run(values(DetailFields(seq)));
                misc.run(values(MiscFields(seq)));
            }
            // The loops do not stop at a failed row; the six statements are asked once, at the
            // end.
            return !(companyInsert.failed() || batchInsert.failed() || recipient.failed() || barcode.failed()
                || detail.failed() || misc.failed());
        });
}

void BM_XmlImportSmall_SQLite(benchmark::State& state)
{
    Import(state, kSmall, DbEngine::SQLite);
}
void BM_XmlImport_SQLite(benchmark::State& state)
{
    Import(state, kLarge, DbEngine::SQLite);
}
void BM_XmlImportPlain_SQLite(benchmark::State& state)
{
    Plain(state, kLarge, DbEngine::SQLite);
}
void BM_XmlImportSmall_PostgreSQL(benchmark::State& state)
{
    Import(state, kSmall, DbEngine::PostgreSQL);
}
void BM_XmlImport_PostgreSQL(benchmark::State& state)
{
    Import(state, kLarge, DbEngine::PostgreSQL);
}
void BM_XmlImportPlain_PostgreSQL(benchmark::State& state)
{
    Plain(state, kLarge, DbEngine::PostgreSQL);
}

} // namespace

// The small document first: the peak after the large one shows whether memory grew with it.
BENCHMARK(BM_XmlImportSmall_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// Wall time is used because the process's own CPU time would leave out work done by the PostgreSQL
// server.
BENCHMARK(BM_XmlImport_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_XmlImportPlain_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_XmlImportSmall_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_XmlImport_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_XmlImportPlain_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Both runs count 100000 items, so half the rate means twice the time: if the plain inserts take
// 10 s, the import may take 20 s.
static const BenchTarget importRate = BenchTarget::ratio("BM_XmlImport_SQLite", "BM_XmlImportPlain_SQLite", 0.5);
static const BenchTarget serverImportRate
    = BenchTarget::ratio("BM_XmlImport_PostgreSQL", "BM_XmlImportPlain_PostgreSQL", 0.5);
// Compares the two imports with each other, without the plain inserts.
static const BenchTarget serverVsFile = BenchTarget::ratio("BM_XmlImport_PostgreSQL", "BM_XmlImport_SQLite", 0.5);
