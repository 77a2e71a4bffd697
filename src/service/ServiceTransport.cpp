#include "service/ServiceTransport.h"

#include "app/AnsiText.h"
#include "app/AppGlobals.h"
#include "app/StatusReporter.h"
#include "service/ServiceProtocol.h"
#include "service/ServiceSettings.h"
#include "service/TransferProgress.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

namespace {

// Where a reply taken as a file goes: the data folder's Tmp folder, made when missing.
QString replyFolder()
{
    const QString base = sDataFolder.isEmpty() ? QDir::tempPath() + QLatin1Char('/') : sDataFolder;
    const QString folder = base + QStringLiteral("Tmp");
    QDir().mkpath(folder);
    return folder;
}

QHttpPart textPart(const QString& name, const QByteArray& value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value);
    return part;
}

QByteArray formField(const char* name, const QByteArray& value)
{
    return QByteArray(name) + '=' + value.toPercentEncoding();
}

// The fields every POST carries, in their order.
struct Fields
{
    QByteArray token, pageName, action, xmlReq;
};

} // namespace

ServiceTransport::ServiceTransport() = default;
ServiceTransport::~ServiceTransport() = default;

void ServiceTransport::fail(int number, const QString& description)
{
    HasError = true;
    Response = QStringLiteral("%1: %2").arg(number).arg(description);
}

QString ServiceTransport::GetPageData()
{
    return run([](QNetworkAccessManager& manager, QNetworkRequest& request) { return manager.get(request); });
}

QString ServiceTransport::SendString(const QString& sString)
{
    const Fields f{ServiceSettings::ServerToken().toUtf8(), PageName.toUtf8(), Action.toUtf8(),
                   ServiceProtocol::EncodeXMLReq(sString)};
    const QByteArray body = formField("ServerToken", f.token) + '&' + formField("PageName", f.pageName) + '&'
        + formField("Action", f.action) + '&' + formField("XMLReq", f.xmlReq);
    return run([&body](QNetworkAccessManager& manager, QNetworkRequest& request) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        return manager.post(request, body);
    });
}

QString ServiceTransport::SendFile(const QString& sXMlReq, const QString& sFile)
{
    auto file = std::make_unique<QFile>(sFile);
    if (sFile.isEmpty() || !file->open(QIODevice::ReadOnly)) {
        HasError = false;
        Response.clear();
        fail(kFileUnreadable, QStringLiteral("Cannot read the file to send: ") + QFileInfo(sFile).fileName());
        return QString();
    }
    const Fields f{ServiceSettings::ServerToken().toUtf8(), PageName.toUtf8(), Action.toUtf8(),
                   ServiceProtocol::EncodeXMLReq(sXMlReq)};
    return run([&](QNetworkAccessManager& manager, QNetworkRequest& request) {
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        multi->append(textPart(QStringLiteral("ServerToken"), f.token));
        multi->append(textPart(QStringLiteral("PageName"), f.pageName));
        multi->append(textPart(QStringLiteral("Action"), f.action));
        multi->append(textPart(QStringLiteral("XMLReq"), f.xmlReq));
        QHttpPart filePart;
        filePart.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
        filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"XMLFile\"; filename=\"%1\"")
                               .arg(QFileInfo(sFile).fileName().remove(QLatin1Char('"'))));
        // The file is streamed from disk: an order of any size is never held in memory whole.
        filePart.setBodyDevice(file.get());
        file->setParent(multi);
        file.release();
        multi->append(filePart);
        QNetworkReply* reply = manager.post(request, multi);
        multi->setParent(reply);
        return reply;
    });
}

QString ServiceTransport::run(
    const std::function<QNetworkReply*(QNetworkAccessManager&, QNetworkRequest&)>& start)
{
    HasError = false;
    Response.clear();

    QNetworkRequest request{QUrl(URL)};
    // Our own peer speaks HTTP/1.1; a plain, predictable exchange.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString caFile = ServiceSettings::CaFile();
    if (!caFile.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromPath(caFile, QSsl::Pem));
    request.setSslConfiguration(tls);

    std::unique_ptr<QFile> replyFile;
    if (ResponseAsFileName) {
        QTemporaryFile temp(replyFolder() + QStringLiteral("/Reply-XXXXXX.xml"));
        temp.setAutoRemove(false);
        if (!temp.open()) {
            fail(kFileUnreadable, QStringLiteral("Cannot create the reply file in the Tmp folder"));
            return QString();
        }
        replyFile = std::make_unique<QFile>(temp.fileName());
        temp.close();
        if (!replyFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(kFileUnreadable, QStringLiteral("Cannot create the reply file in the Tmp folder"));
            return QString();
        }
    }

    TransferProgress& progress = TransferProgress::current();
    StatusReporter& status = StatusReporter::current();
    auto say = [&](const QString& text) {
        progress.state(text);
        status.SetStatusText(text);
    };
    progress.begin();

    QNetworkAccessManager manager;
    QNetworkReply* reply = start(manager, request);
    QByteArray body;
    bool timedOut = false;
    bool sending = false;
    bool receiving = false;
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(ServiceSettings::TimeoutMsecs());
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::encrypted, &loop, [&] { say(QStringLiteral("Connected, sending request...")); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&](qint64, qint64) {
        idle.start();
        if (!sending) {
            sending = true;
            say(QStringLiteral("Sending request..."));
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        idle.start();
        if (!receiving) {
            receiving = true;
            say(QStringLiteral("Receiving reply..."));
        }
        if (replyFile)
            replyFile->write(reply->readAll());
        else
            body += reply->readAll();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    say(QStringLiteral("Connecting to %1...").arg(QUrl(URL).host()));
    idle.start();
    if (!reply->isFinished())
        loop.exec();
    idle.stop();
    if (reply->isOpen()) {
        if (replyFile)
            replyFile->write(reply->readAll());
        else
            body += reply->readAll();
    }

    const QVariant httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    say(QString());
    progress.end();

    if (timedOut) {
        fail(kTimedOut, QStringLiteral("The service did not answer in time"));
    } else if (error != QNetworkReply::NoError && !httpStatus.isValid()) {
        // No answer at all: refused, unreachable, certificate not trusted, cut off.
        fail(int(error), errorText);
    } else {
        // An answer, perhaps with an error status: the body is the reply either way.
        HasError = error != QNetworkReply::NoError || httpStatus.toInt() >= 400;
        if (replyFile) {
            replyFile->close();
            Response = replyFile->fileName();
        } else {
            Response = AnsiText::Decode(body);
        }
        return Response;
    }
    if (replyFile) {
        replyFile->close();
        replyFile->remove();
    }
    return QString();
}
