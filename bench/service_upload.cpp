// The order file of 100,000 recipients and its upload to the processing service (the tests' fake,
// in a process of its own over HTTPS on 127.0.0.1), on SQLite and on the PostgreSQL server.
//   - The order file, as the transmission writes it (hashed, encrypted, Base64 lines in its
//     envelope), against a bare document: the same rows read by one statement of the same joins
//     and written as the same elements and values with QXmlStreamWriter through the same AES-GCM
//     file cipher. Target: at least half the bare document's rate.
//   - The upload (order file and the service layer's transfer) against the same order file
//     followed by a bare QNetworkAccessManager POST of its bytes. Target: at least 70% of its rate.
//   - The upload on the server at least half its SQLite rate.
// Memory stays flat: file_growth_MB and upload_growth_MB (how far the memory rose above where it
// stood while the file was written / the upload ran) stay well below file_MB, the document's size.

#include "app/AppGlobals.h"
#include "app/CipherFile.h"
#include "app/DbConnection.h"
#include "app/KeyPair.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "service/ServiceCall.h"
#include "service/ServiceProtocol.h"
#include "support/BenchDatabase.h"
#include "support/BenchPayees.h"
#include "support/BenchTarget.h"
#include "xml/mXMlGen.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kRecipients = 100000;

static const BenchTarget kFileTarget = BenchTarget::ratio("BM_OrderFile", "BM_BareOrderDocument", 0.5);
static const BenchTarget kServerFileTarget
    = BenchTarget::ratio("BM_OrderFile_PostgreSQL", "BM_BareOrderDocument_PostgreSQL", 0.5);
static const BenchTarget kTarget = BenchTarget::ratio("BM_OrderUpload", "BM_OrderFileAndBarePost", 0.7);
static const BenchTarget kServerTarget
    = BenchTarget::ratio("BM_OrderUpload_PostgreSQL", "BM_OrderFileAndBarePost_PostgreSQL", 0.7);
static const BenchTarget kServerVsFile = BenchTarget::ratio("BM_OrderUpload_PostgreSQL", "BM_OrderUpload", 0.5);

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The fake service in its own process.
struct Service
{
    QProcess process;
    QString url;
    QString caFile;

    Service()
    {
        process.start(QStringLiteral(TARNWICK_FAKE_SERVICE), {});
        if (!process.waitForStarted())
            qFatal("the fake service did not start");
        while (url.isEmpty() || caFile.isEmpty()) {
            if (!process.canReadLine() && !process.waitForReadyRead(10000))
                qFatal("the fake service did not answer: %s %s", qPrintable(process.errorString()),
                    process.readAllStandardError().constData());
            while (process.canReadLine()) {
                const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
                (url.isEmpty() ? url : caFile) = line;
            }
        }
    }
    ~Service()
    {
        process.kill();
        process.waitForFinished();
    }
};

// One company with kRecipients validated, pending 1099-MISC recipients, the data folder and the
// processing key pair.
struct Fixture
{
    QTemporaryDir dir;
    BenchEngineDatabase base;
    std::shared_ptr<DbConnection>& db = base.db;
    Service service;
    AgreeingPrompter prompter;

    explicit Fixture(DbEngine engine)
        : base(engine)
    {
        sDataFolder = dir.path() + QLatin1Char('/');
        sXMLTransFolder = sDataFolder + QStringLiteral("XMLTrans/");
        QDir().mkpath(sXMLTransFolder);
        KeyPair::generate(sDataFolder + "public.key", sDataFolder + "private.key", "bench pass phrase");
        TransactionScope tx(*db);
        BenchPayer payer;
        payer.pendingValidated = true;
        SeedMiscPayer(*db, payer, kRecipients);
        tx.commit();
    }
};

// The engine's fixture, made the program's: its database, data folder and service.
Fixture& fixture(DbEngine engine)
{
    Fixture& f = CachedFixture<Fixture>(engine);
    ReleaseProgramAtExit();
    sDataFolder = f.dir.path() + QLatin1Char('/');
    sXMLTransFolder = sDataFolder + QStringLiteral("XMLTrans/");
    cTWK::Instance().SetConnection(f.db);
    cTWK::Instance().CurrentUser.UserID = QStringLiteral("BENCH");
    cTWK::Instance().Registration.EmailAddr = QStringLiteral("bench@example.com");
    sProcessingURL = f.service.url;
    qputenv("TARNWICK_SERVICE_CA_FILE", f.service.caFile.toLocal8Bit());
    Prompter::install(&f.prompter);
    return f;
}

// The order file, as the transmission writes it; its path.
QString orderFile(benchmark::State& state)
{
    TransmittalFile file;
    if (!GenerateTransmittalFile("C1", 0, 0, true, file) || file.RecipientCount != kRecipients) {
        state.SkipWithError("the order file was not written");
        return {};
    }
    return sXMLTransFolder + file.FileName;
}

// How far the resident memory rises above where it stood while `work` runs, sampled from the
// event loop the work keeps turning.
template<typename Work>
double GrowthDuring(Work&& work)
{
    const double before = residentMegabytes();
    double highest = before;
    QTimer sampler;
    sampler.setInterval(5);
    QObject::connect(&sampler, &QTimer::timeout, [&] { highest = std::max(highest, residentMegabytes()); });
    sampler.start();
    work();
    sampler.stop();
    return std::max(0.0, std::max(highest, residentMegabytes()) - before);
}

void OrderFile(benchmark::State& state, DbEngine engine)
{
    fixture(engine);
    double growth = 0;
    double fileMB = 0;
    for (auto _ : state) {
        QString path;
        growth = std::max(growth, GrowthDuring([&] { path = orderFile(state); }));
        if (path.isEmpty())
            break;
        fileMB = QFileInfo(path).size() / (1024.0 * 1024.0);
        QFile::remove(path);
    }
    state.SetItemsProcessed(state.iterations() * kRecipients);
    state.counters["file_MB"] = fileMB;
    state.counters["file_growth_MB"] = growth;
    state.counters["peak_MB"] = PeakMegabytes();
}

// QXmlStreamWriter's output, enciphered as it comes.
class SealedDevice : public QIODevice
{
public:
    explicit SealedDevice(CipherFile::Writer& out)
        : out_(out)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        out_.write(QByteArrayView(data, size));
        return size;
    }

private:
    CipherFile::Writer& out_;
};

// Every column of the row from `first` on, `count` of them, as a text element.
void WriteColumns(QXmlStreamWriter& xml, const QSqlQuery& q, const QSqlRecord& record, int first, int count)
{
    for (int i = first; i < first + count; ++i)
        xml.writeTextElement(record.fieldName(i), q.value(i).toString());
}

int ColumnCount(DbConnection& db, const QString& table)
{
    return db.database().record(table).count();
}

void BareOrderDocument(benchmark::State& state, DbEngine engine)
{
    Fixture& f = fixture(engine);
    DbConnection& db = *f.db;
    const QString detail = FormCatalogue::toQString(FormCatalogue::find(QStringView(u"1099MISC"))->detailTable);
    const int recipientColumns = ColumnCount(db, QStringLiteral("Recipient"));
    const int detailColumns = ColumnCount(db, detail);
    const int miscColumns = ColumnCount(db, QStringLiteral("MiscInfo"));
    const QString on = QStringLiteral("A.\"CompanyID\" = %1.\"CompanyID\" AND A.\"FormID\" = %1.\"FormID\" "
                                      "AND A.\"BatchID\" = %1.\"BatchID\"");
    const QString recipients = QStringLiteral(
        "SELECT A.*, D.*, E.* FROM \"Batch\" BT JOIN \"Recipient\" A ON %1 "
        "LEFT JOIN \"RecipientBarcode\" C ON %2 AND A.\"Seq\" = C.\"Seq\" "
        "LEFT JOIN \"MiscInfo\" E ON %3 AND A.\"Seq\" = E.\"Seq\" "
        "LEFT JOIN \"%4\" D ON %5 AND A.\"Seq\" = D.\"Seq\" "
        "WHERE A.\"CompanyID\" = ? AND A.\"EFileStatus\" = 'P' AND A.\"SysValidated\" = 'Y' ORDER BY A.\"Seq\"")
                                   .arg(on.arg(QStringLiteral("BT")), on.arg(QStringLiteral("C")),
                                       on.arg(QStringLiteral("E")), detail, on.arg(QStringLiteral("D")));
    const QString path = sXMLTransFolder + QStringLiteral("bare.xml");
    double fileMB = 0;
    for (auto _ : state) {
        int rows = 0;
        {
            QSaveFile file(path);
            file.open(QIODevice::WriteOnly);
            CipherFile::Writer sealed(
                CipherFile::deriveKey(QByteArrayLiteral("bench transmittal key"), CipherFile::Kind::Transmittal),
                [&](QByteArrayView bytes) { file.write(bytes.data(), bytes.size()); });
            SealedDevice device(sealed);
            QXmlStreamWriter xml(&device);
            xml.writeStartDocument();
            xml.writeStartElement(QStringLiteral("TWKDoc"));
            const auto element = [&](const QString& name, const SqlStatement& st) {
                std::optional<QSqlQuery> q = db.select(st);
                xml.writeStartElement(name);
                if (q && q->next())
                    WriteColumns(xml, *q, q->record(), 0, q->record().count());
            };
            element(QStringLiteral("Company"),
                {QStringLiteral("SELECT * FROM \"Company\" WHERE \"CompanyID\" = ?"), {QStringLiteral("C1")}});
            element(QStringLiteral("Batch"),
                {QStringLiteral("SELECT * FROM \"Batch\" WHERE \"CompanyID\" = ?"), {QStringLiteral("C1")}});
            std::optional<QSqlQuery> q = db.select({recipients, {QStringLiteral("C1")}});
            QSqlRecord record;
            while (q && q->next()) {
                if (record.isEmpty())
                    record = q->record();
                xml.writeStartElement(QStringLiteral("Recipient"));
                WriteColumns(xml, *q, record, 0, recipientColumns);
                xml.writeStartElement(QStringLiteral("IRSForm"));
                WriteColumns(xml, *q, record, recipientColumns, detailColumns);
                xml.writeEndElement();
                xml.writeStartElement(QStringLiteral("MiscInfo"));
                WriteColumns(xml, *q, record, recipientColumns + detailColumns, miscColumns);
                xml.writeEndElement();
                xml.writeEndElement();
                ++rows;
            }
            xml.writeEndDocument();
            sealed.finish();
            file.commit();
        }
        if (rows != kRecipients) {
            state.SkipWithError("the bare document did not hold every recipient");
            break;
        }
        fileMB = QFileInfo(path).size() / (1024.0 * 1024.0);
        QFile::remove(path);
    }
    state.SetItemsProcessed(state.iterations() * kRecipients);
    state.counters["file_MB"] = fileMB;
}

void OrderUpload(benchmark::State& state, DbEngine engine)
{
    Fixture& f = fixture(engine);
    double growth = 0;
    double fileMB = 0;
    for (auto _ : state) {
        const QString path = orderFile(state);
        if (path.isEmpty())
            break;
        fileMB = QFileInfo(path).size() / (1024.0 * 1024.0);
        ServiceCall call("OrderSub", "Transmitting to Tarnwick...");
        bool ok = false;
        growth = std::max(growth, GrowthDuring([&] {
            ok = call.Send("<Order>" + ServiceProtocol::Element("NumRecipients", QString::number(kRecipients))
                    + ServiceProtocol::Element("OrderHash", QString::number(state.iterations()))
                    + ServiceProtocol::Element("PrintMail", "N") + "</Order>",
                path);
        }));
        QFile::remove(path);
        if (!ok) {
            state.SkipWithError(qPrintable(call.Message()));
            break;
        }
    }
    (void)f;
    state.SetItemsProcessed(state.iterations() * kRecipients);
    state.counters["file_MB"] = fileMB;
    state.counters["upload_growth_MB"] = growth;
}

void OrderFileAndBarePost(benchmark::State& state, DbEngine engine)
{
    Fixture& f = fixture(engine);
    for (auto _ : state) {
        const QString path = orderFile(state);
        if (path.isEmpty())
            break;
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        QNetworkAccessManager manager;
        QNetworkRequest request {QUrl(QString(f.service.url).replace("/index.php", "/upload-raw"))};
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(f.service.caFile));
        request.setSslConfiguration(tls);
        QNetworkReply* reply = manager.post(request, bytes);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const bool ok = reply->error() == QNetworkReply::NoError;
        delete reply;
        QFile::remove(path);
        if (!ok) {
            state.SkipWithError("the bare POST failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecipients);
}

// Ours first: the process's memory is not yet raised by the yardstick's whole-file read.
const bool registered
    = RegisterOnBothEngines({{"BM_OrderFile", OrderFile}, {"BM_BareOrderDocument", BareOrderDocument},
                                {"BM_OrderUpload", OrderUpload}, {"BM_OrderFileAndBarePost", OrderFileAndBarePost}},
        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1); });

} // namespace
