// Upload of an order of 100,000 recipients to the processing service (the tests' fake, in a
// process of its own over HTTPS on 127.0.0.1): the order file written by the generator and sent
// by the service layer, against the same generator followed by a bare QNetworkAccessManager POST
// of the file's bytes, on SQLite and on the PostgreSQL server. Targets: the upload takes at most
// twice as long; on the server at most twice its SQLite time. The service layer streams
// the file from disk: upload_growth_MB (how far the memory rose above where it stood while the
// upload ran) stays well below file_MB, the size of the document.

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/KeyPair.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "data/cTWK.h"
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
#include <QSqlQuery>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kRecipients = 100000;

static const BenchTarget kTarget = BenchTarget::ratio("BM_OrderUpload", "BM_OrderFileAndBarePost", 0.5);
static const BenchTarget kServerTarget
    = BenchTarget::ratio("BM_OrderUpload_PostgreSQL", "BM_OrderFileAndBarePost_PostgreSQL", 0.5);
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
    static const bool releaseFirst = [] {
        qAddPostRoutine([] {
            Prompter::install(nullptr);
            cTWK::Release();
        });
        return true;
    }();
    (void)releaseFirst;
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
        // How far the memory rises while the upload runs, sampled from the transfer's own loop.
        const double before = residentMegabytes();
        double highest = before;
        QTimer sampler;
        sampler.setInterval(5);
        QObject::connect(&sampler, &QTimer::timeout, [&] { highest = std::max(highest, residentMegabytes()); });
        sampler.start();
        ServiceCall call("OrderSub", "Transmitting to Tarnwick...");
        const bool ok = call.Send("<Order>" + ServiceProtocol::Element("NumRecipients", QString::number(kRecipients))
                + ServiceProtocol::Element("OrderHash", QString::number(state.iterations()))
                + ServiceProtocol::Element("PrintMail", "N") + "</Order>",
            path);
        sampler.stop();
        growth = std::max(growth, highest - before);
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
    = RegisterOnBothEngines({{"BM_OrderUpload", OrderUpload}, {"BM_OrderFileAndBarePost", OrderFileAndBarePost}},
        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1); });

} // namespace
