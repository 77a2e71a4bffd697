/*
 * Sends one HTTP request and waits in a nested event loop until it ends. The public sends only
 * build the body and pass run() a callback that starts the request; run() sets up TLS, time-outs,
 * progress and cancelling, takes in the reply and turns the outcome into the result fields. URL,
 * PageName, Action and the limits must be set before a send. run() clears the result fields at its
 * start, so they describe the latest call only. A text reply is collected in memory and decoded; a
 * reply taken as a file is left on disk for the caller, unless the call failed without a usable
 * answer.
 */
#include "service/ServiceTransport.h"

#include "app/AnsiText.h"
#include "app/AppGlobals.h"
#include "app/DataFolder.h"
#include "app/StatusReporter.h"
#include "service/ServiceProtocol.h"
#include "service/ServiceSettings.h"
#include "service/TransferProgress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <climits>

namespace {

// Where a reply taken as a file goes: this run's working folder in the data folder's Tmp folder,
// made when missing; it ends in "/".
QString replyFolder()
{
    // With no data folder set, the system's temporary folder stands in, so a reply can still be
    // stored.
    if (sDataFolder.isEmpty()) {
        const QString folder = QDir::tempPath() + QStringLiteral("/Tmp/");
        QDir().mkpath(folder);
        return folder;
    }
    return DataFolder::workFolder();
}

QHttpPart textPart(const QString& name, const QByteArray& value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value);
    return part;
}

QByteArray formField(const char* name, const QByteArray& value)
{
    // Base64 may hold "+", "/" and "=", and a form decoder reads a bare "+" as a space, so the
    // value is percent-encoded. The name goes in as it is and must need no encoding.
    return QByteArray(name) + '=' + value.toPercentEncoding();
}

// The fields every POST carries, in their order.
struct Fields
{
    QByteArray token, pageName, action, xmlReq;
};

QString sizeText(qint64 bytes)
{
    // Whole megabytes come without a decimal: 4194304 gives "4 MB", 1572864 gives "1.5 MB". Below
    // 1 MB the size is rounded up to whole KB, so 1500 gives "2 KB".
    if (bytes >= (qint64(1) << 20) && bytes % (qint64(1) << 20) == 0)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    if (bytes >= (qint64(1) << 20))
        return QStringLiteral("%1 MB").arg(double(bytes) / double(qint64(1) << 20), 0, 'f', 1);
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

QString secondsText(qint64 msecs)
{
    // 2000 gives "2" and 1500 gives "1.5".
    return msecs % 1000 == 0 ? QString::number(msecs / 1000) : QString::number(double(msecs) / 1000.0, 'f', 1);
}

// Why a request that got no answer failed, in the user's words.
QString noAnswerReason(
    QNetworkReply::NetworkError error, const QString& host, const QString& errorText, const QString& certificateText)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The service's host %1 could not be found (host unreachable).").arg(host);
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("The service at %1 refused the connection (connection refused).").arg(host);
    case QNetworkReply::SslHandshakeFailedError:
        // The certificate errors gathered during the handshake say more than Qt's general error
        // text, which is used only when there are none.
        return QStringLiteral("The service's certificate was refused (certificate refused): %1.")
            .arg(certificateText.isEmpty() ? errorText : certificateText);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The service at %1 closed the connection before it answered.").arg(host);
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("The service at %1 could not be reached (host unreachable): %2.").arg(host, errorText);
    default:
        return QStringLiteral("The connection to the service at %1 failed: %2.").arg(host, errorText);
    }
}

} // namespace

ServiceTransport::ServiceTransport() = default;
ServiceTransport::~ServiceTransport() = default;

// Puts the failure into the result fields, with Response in the form "1002: ...". Delivered is
// left alone, because a request can fail after the service has received it whole.
void ServiceTransport::fail(int number, const QString& description)
{
    HasError = true;
    Reason = description;
    Response = QStringLiteral("%1: %2").arg(number).arg(description);
}

QString ServiceTransport::GetPageData()
{
    // A GET has no body, so it adds nothing to the ceiling.
    return run(0, [](QNetworkAccessManager& manager, QNetworkRequest& request) { return manager.get(request); });
}

QString ServiceTransport::SendString(const QString& sString)
{
    const Fields f {ServiceSettings::ServerToken().toUtf8(), PageName.toUtf8(), Action.toUtf8(),
        ServiceProtocol::EncodeXMLReq(sString)};
    const QByteArray body = formField("ServerToken", f.token) + '&' + formField("PageName", f.pageName) + '&'
        + formField("Action", f.action) + '&' + formField("XMLReq", f.xmlReq);
    // The lambda holds body by reference; that works because run() returns only after the request
    // has ended.
    return run(body.size(), [&body](QNetworkAccessManager& manager, QNetworkRequest& request) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        return manager.post(request, body);
    });
}

QString ServiceTransport::SendFile(const QString& sXMlReq, const QString& sFile)
{
    // The file is opened before run() is called, so an unreadable one is reported without any
    // connection being made.
    auto file = std::make_unique<QFile>(sFile);
    if (sFile.isEmpty() || !file->open(QIODevice::ReadOnly)) {
        HasError = false;
        Response.clear();
        fail(kFileUnreadable, QStringLiteral("Cannot read the file to send: ") + QFileInfo(sFile).fileName());
        return QString();
    }
    const Fields f {ServiceSettings::ServerToken().toUtf8(), PageName.toUtf8(), Action.toUtf8(),
        ServiceProtocol::EncodeXMLReq(sXMlReq)};
    // Only the field values and the file are counted, not the part headers and boundaries. The
    // figure serves the ceiling alone, not the Content-Length.
    const qint64 requestBytes = file->size() + f.token.size() + f.pageName.size() + f.action.size() + f.xmlReq.size();
    return run(requestBytes, [&](QNetworkAccessManager& manager, QNetworkRequest& request) {
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        multi->append(textPart(QStringLiteral("ServerToken"), f.token));
        multi->append(textPart(QStringLiteral("PageName"), f.pageName));
        multi->append(textPart(QStringLiteral("Action"), f.action));
        multi->append(textPart(QStringLiteral("XMLReq"), f.xmlReq));
        QHttpPart filePart;
        filePart.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
        // A quote inside the file name would end the quoted filename value early, so quotes are
        // removed.
        filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"XMLFile\"; filename=\"%1\"")
                .arg(QFileInfo(sFile).fileName().remove(QLatin1Char('"'))));
        // The file is streamed from disk: an order of any size is never held in memory whole.
        filePart.setBodyDevice(file.get());
        // setBodyDevice() does not take ownership, and the file must stay open until the upload is
        // over. It passes from the unique_ptr to the multipart, which in turn becomes the reply's
        // child, so deleting the reply frees them all.
        file->setParent(multi);
        file.release();
        multi->append(filePart);
        QNetworkReply* reply = manager.post(request, multi);
        multi->setParent(reply);
        return reply;
    });
}

qint64 ServiceTransport::DeadlineMsecs(qint64 idleMsecs, qint64 bytesMoved)
{
    // With an idle time-out of 60 seconds and 3276800 bytes moved this gives 120000 + 200000 =
    // 320000 ms.
    return 2 * idleMsecs + bytesMoved * 1000 / kSlowestBytesPerSecond;
}

qint64 ServiceTransport::CeilingMsecs(
    qint64 baseMsecs, qint64 floorBytesPerSecond, qint64 requestBytes, qint64 replyLimit)
{
    // A floor of zero or less becomes 1, which keeps the division below valid. The division comes
    // before the multiplication, so only whole seconds are added: a GET with a 4 MB reply limit
    // and the default base and floor gets 1200000 + 256 * 1000 = 1456000 ms.
    const qint64 rate = qMax<qint64>(floorBytesPerSecond, 1);
    return baseMsecs + (qMax<qint64>(requestBytes, 0) + qMax<qint64>(replyLimit, 0)) / rate * 1000;
}

// Runs the request that start creates and returns Response, or an empty text when there was no
// usable answer. An answer with an error status still returns its body, so callers must look at
// HasError and not at the returned text.
QString ServiceTransport::run(
    qint64 requestBytes, const std::function<QNetworkReply*(QNetworkAccessManager&, QNetworkRequest&)>& start)
{
    HasError = false;
    Delivered = false;
    Cancelled = false;
    Reason.clear();
    Response.clear();

    // Zero or a negative MaxReplyBytes selects the default of the reply's kind. The outer qMin
    // caps a larger wish: 2 GB becomes 1 GB.
    const qint64 limit = qMin(
        MaxReplyBytes > 0 ? MaxReplyBytes : (ResponseAsFileName ? kFileReplyLimit : kTextReplyLimit), kFileReplyLimit);
    const QString host = QUrl(URL).host();

    QNetworkRequest request {QUrl(URL)};
    // Our own peer speaks HTTP/1.1; a plain, predictable exchange.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Redirects are not followed, so the token and the request are not sent on to an address the
    // service names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString caFile = ServiceSettings::CaFile();
    if (!caFile.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromPath(caFile, QSsl::Pem));
    request.setSslConfiguration(tls);

    std::unique_ptr<QFile> replyFile;
    if (ResponseAsFileName) {
        // Created owner-only: a reply may carry customer data in the clear.
        const QString folder = replyFolder();
        // QTemporaryFile picks a name that is not in use and creates the file. Its automatic
        // removal is off because the file must outlive this object; from here on each failing path
        // has to remove it itself.
        QTemporaryFile temp(folder + QStringLiteral("Reply-XXXXXX.xml"));
        temp.setAutoRemove(false);
        if (folder.isEmpty() || !temp.open()) {
            fail(kFileUnreadable, QStringLiteral("The reply file cannot be created in the Tmp folder."));
            return QString();
        }
        replyFile = std::make_unique<QFile>(temp.fileName());
        temp.close();
        if (!replyFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QFile::remove(temp.fileName());
            fail(kFileUnreadable, QStringLiteral("The reply file cannot be created in the Tmp folder."));
            return QString();
        }
    }

    TransferProgress& progress = TransferProgress::current();
    StatusReporter& status = StatusReporter::current();
    auto say = [&](const QString& text) {
        progress.state(text);
        status.SetStatusText(text);
    };

    QNetworkAccessManager manager;
    // The transfer moves on only when events are processed, so the handlers connected further down
    // are in place before its signals arrive.
    QNetworkReply* reply = start(manager, request);
    // What the reply holds is taken in steps; the socket never buffers much more than one.
    reply->setReadBufferSize(256 * 1024);
    QByteArray body;
    qint64 sent = 0;
    qint64 received = 0;
    bool idleOut = false;
    bool deadlineOut = false;
    bool tooLarge = false;
    bool cancelled = false;
    bool writeFailed = false;
    QStringList certificateErrors;
    const qint64 idleMsecs = ServiceSettings::TimeoutMsecs();
    // The call ends by the earlier of its deadline, which grows with the idle time-out and the
    // bytes moved, and its ceiling, which does not.
    const qint64 ceiling = CeilingMsecs(CeilingBaseMsecs, CeilingFloorBytesPerSecond, requestBytes, limit);
    // Worked out again at each use, since sent and received grow. The ceiling is fixed, so
    // progress can move the end only up to there.
    const auto endBy = [&] { return qMin(DeadlineMsecs(idleMsecs, sent + received), ceiling); };
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(int(qMin<qint64>(idleMsecs, INT_MAX)));
    QTimer deadline;
    deadline.setSingleShot(true);
    const auto armDeadline = [&] {
        const qint64 left = qMin<qint64>(endBy() - clock.elapsed(), INT_MAX);
        deadline.start(int(qMax<qint64>(left, 0)));
    };
    // Marks the cause before abort(), which ends the reply and so quits the loop. A finished reply
    // is left as it is: a time-out or a cancel that comes too late does not change its outcome.
    const auto giveUp = [&](bool& why) {
        if (reply->isFinished())
            return;
        why = true;
        reply->abort();
    };
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] { giveUp(idleOut); });
    // The timer is not restarted for every chunk; when it fires, the end is worked out anew. With
    // an idle time-out of 60 seconds it fires at 120 seconds; if 3276800 bytes have moved by then,
    // the end is now 320 seconds and it is armed for the remaining 200.
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        if (endBy() > clock.elapsed())
            armDeadline();
        else
            giveUp(deadlineOut);
    });
    // Set before begin(), so that Cancel works from the moment the window shows.
    progress.setCancelHandler([&] { giveUp(cancelled); });
    progress.begin();

    bool sending = false;
    bool receiving = false;
    // Counts a chunk before keeping it, so memory or file never gets more than limit bytes.
    const auto take = [&] {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || tooLarge || writeFailed)
            return;
        received += chunk.size();
        if (received > limit) {
            giveUp(tooLarge);
            return;
        }
        if (!replyFile)
            body += chunk;
        else if (replyFile->write(chunk) != chunk.size())
            giveUp(writeFailed);
    };
    // The errors are only noted for the message. Nothing here tells Qt to ignore them, so the
    // handshake still fails.
    QObject::connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError>& errors) {
        for (const QSslError& e : errors)
            certificateErrors << e.errorString();
    });
    QObject::connect(
        reply, &QNetworkReply::encrypted, &loop, [&] { say(QStringLiteral("Connected, sending request...")); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&](qint64 done, qint64 total) {
        idle.start();
        // done is the running total, not a step, so it is assigned where received is added up.
        sent = done;
        // A total of zero or an unknown one (-1) must not count as a complete upload.
        if (total > 0 && done >= total)
            Delivered = true;
        if (!sending) {
            sending = true;
            say(QStringLiteral("Sending request..."));
        }
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        // Headers have come, so the service has seen the request even if the upload progress never
        // reached its total.
        Delivered = true;
        // A reply that says up front it is too large is refused before any of it is read.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // The header may be missing; take() then finds the size by counting.
        if (length.isValid() && length.toLongLong() > limit)
            giveUp(tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        idle.start();
        if (!receiving) {
            receiving = true;
            say(QStringLiteral("Receiving reply..."));
        }
        take();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    say(QStringLiteral("Connecting to %1...").arg(host));
    idle.start();
    armDeadline();
    // A reply that has already finished emits no further signal to quit the loop, and giveUp()
    // does nothing for it, so waiting would never end.
    if (!reply->isFinished())
        loop.exec();
    idle.stop();
    deadline.stop();
    // The handler refers to local variables of this call and must be gone before they are.
    progress.setCancelHandler(nullptr);
    // Bytes can still be unread when the reply finishes. After a time-out or a cancel the rest is
    // of no use and stays unread.
    if (reply->isOpen() && !idleOut && !deadlineOut && !cancelled)
        take();

    // Stays invalid when no status line came. This tells a missing answer from an error answer, as
    // Qt reports an error for both.
    const QVariant httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    say(QString());
    progress.end();

    // Closing flushes the file, so the caller finds the reply complete under its path.
    if (replyFile)
        replyFile->close();
    const auto dropFile = [&] {
        if (replyFile)
            replyFile->remove();
    };
    // Our own reasons come first: after abort() Qt reports merely a cancelled operation, and a
    // status may already have arrived, so the later branches would misread the case.
    if (cancelled) {
        Cancelled = true;
        fail(kCancelled, QStringLiteral("The request was cancelled."));
    } else if (idleOut) {
        fail(kTimedOut,
            QStringLiteral("The service did not answer in time: nothing came for %1 seconds (time-out).")
                .arg(secondsText(idleMsecs)));
    } else if (deadlineOut) {
        // The time is cut to whole seconds: 120345 ms reads "120 seconds".
        fail(kTimedOut,
            QStringLiteral("The service did not finish its reply in time: the request was given up after "
                           "%1 seconds (time-out).")
                .arg(secondsText(clock.elapsed() / 1000 * 1000)));
    } else if (tooLarge) {
        fail(kTooLarge, QStringLiteral("The service's reply was larger than %1 and was refused.").arg(sizeText(limit)));
    } else if (writeFailed) {
        fail(kFileUnreadable,
            QStringLiteral("The reply could not be written to the Tmp folder: %1.").arg(replyFile->errorString()));
    } else if (error != QNetworkReply::NoError && !httpStatus.isValid()) {
        // No answer at all: refused, unreachable, certificate not trusted, cut off.
        fail(int(error), noAnswerReason(error, host, errorText, certificateErrors.join(QStringLiteral("; "))));
    } else {
        // An answer, perhaps with an error status: the body is the reply either way.
        HasError = error != QNetworkReply::NoError || httpStatus.toInt() >= 400;
        // An error status leaves a Reason but keeps the body, because callers look there for the
        // service's own error text.
        if (HasError) {
            Reason = QStringLiteral("The service answered with HTTP status %1").arg(httpStatus.toInt());
            Reason += reasonPhrase.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (%1).").arg(reasonPhrase);
        }
        Response = replyFile ? replyFile->fileName() : AnsiText::Decode(body);
        return Response;
    }
    // Only calls without a usable answer get here, so no partial reply file stays behind.
    dropFile();
    return QString();
}
