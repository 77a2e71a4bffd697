#include "app/UpdateChecker.h"

#include "app/Desktop.h"
#include "app/ProgramVersion.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <optional>

namespace {

const QString kUpdateQuestion = QStringLiteral(
    "An updated version of Tarnwick is available. Would you like to download the update? Selecting yes will "
    "terminate tarnwick.");

const QString kCheckFailed = QStringLiteral("Unable to check for updates. Please try again.");

} // namespace

UpdateChecker::UpdateChecker(QString versionUrl, QString downloadUrl)
    : versionUrl_(std::move(versionUrl))
    , downloadUrl_(std::move(downloadUrl))
    , network_(new QNetworkAccessManager)
{
    // The page opened when no offered address is taken is reached over https as well.
    QUrl fallback(downloadUrl_);
    if (fallback.scheme() == QLatin1String("http")) {
        fallback.setScheme(QStringLiteral("https"));
        downloadUrl_ = fallback.toString();
    }
}

UpdateChecker::~UpdateChecker()
{
    delete network_;
}

QString UpdateChecker::FetchLatestVersion(QString* error)
{
    QNetworkRequest request {QUrl(versionUrl_)};
    request.setTransferTimeout(timeoutMsecs_);
    QNetworkReply* reply = network_->get(request);
    // A version reply is a line. A server that sends more, or takes longer than the time-out in
    // all, is cut off: neither its body nor its pace decides how long the check runs.
    reply->setReadBufferSize(kMaxReplyBytes + 1);
    QByteArray body;
    QString failure;
    const auto stop = [&](const QString& why) {
        if (failure.isEmpty())
            failure = why;
        reply->abort();
    };
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(
        &deadline, &QTimer::timeout, &loop, [&] { stop(QStringLiteral("The update server did not answer in time.")); });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->read(kMaxReplyBytes + 1 - body.size());
        if (body.size() > kMaxReplyBytes)
            stop(QStringLiteral("The update server's reply is too long."));
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxReplyBytes)
            stop(QStringLiteral("The update server's reply is too long."));
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        deadline.start(timeoutMsecs_);
        loop.exec();
    }
    if (failure.isEmpty() && reply->error() == QNetworkReply::NoError) {
        body += reply->read(kMaxReplyBytes + 1 - body.size());
        if (body.size() > kMaxReplyBytes)
            failure = QStringLiteral("The update server's reply is too long.");
    } else if (failure.isEmpty()) {
        failure = QString::number(int(reply->error())) + QStringLiteral(": ") + reply->errorString();
    }
    reply->deleteLater();
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return {};
    }
    return QString::fromUtf8(body);
}

bool UpdateChecker::CheckForUpdates(bool bSupressWindow)
{
    StatusReporter& status = StatusReporter::current();
    status.SetStatusText(QStringLiteral("Checking For Updates..."));
    if (!bSupressWindow)
        status.EnableMainForm(false);
    const auto finish = [&](bool result) {
        status.SetStatusText(QString());
        if (!bSupressWindow)
            status.EnableMainForm(true);
        return result;
    };

    QString error;
    const QString reply = FetchLatestVersion(&error);
    checkFailed_ = !error.isEmpty();
    if (checkFailed_) {
        if (!bSupressWindow)
            Prompter::current().info(QString(), kCheckFailed + QStringLiteral("\r\n\r\n") + error);
        return finish(false);
    }
    if (reply.trimmed().isEmpty())
        return finish(false);

    QString version = reply.trimmed();
    QString address;
    const qsizetype colon = reply.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        version = reply.left(colon).trimmed();
        address = reply.mid(colon + 1).trimmed();
    }
    if (!IsNewerVersion(version, ProgramVersion::text()))
        return finish(false);
    if (IsTrustedDownload(address, versionUrl_))
        downloadUrl_ = address;
    return finish(true);
}

void UpdateChecker::CheckAndOffer()
{
    if (!CheckForUpdates(false)) {
        // A check that could not be made has said so; it tells nothing about updates.
        if (checkFailed_)
            return;
        Prompter::current().info(QString(), QStringLiteral("No updates currently available at this time."));
        return;
    }
    OfferDownload();
}

bool UpdateChecker::OfferDownload()
{
    if (!Prompter::current().yesNo(QString(), kUpdateQuestion))
        return false;
    // The program ends even when the desktop cannot open the page.
    Desktop::current().openUrl(downloadUrl_);
    Desktop::current().terminate(0);
    return true;
}

QList<qint64> UpdateChecker::VersionParts(const QString& text)
{
    QList<qint64> parts;
    qint64 current = 0;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            current = qMin<qint64>(current * 10 + c.digitValue(), 1'000'000'000'000);
        } else if (c == QLatin1Char('.')) {
            parts << current;
            current = 0;
        } else {
            break;
        }
    }
    parts << current;
    return parts;
}

bool UpdateChecker::IsNewerVersion(const QString& offered, const QString& current)
{
    const QList<qint64> a = VersionParts(offered);
    const QList<qint64> b = VersionParts(current);
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

bool UpdateChecker::IsTrustedDownload(const QString& address, const QString& versionUrl)
{
    const QUrl offered(address, QUrl::StrictMode);
    const QUrl home(versionUrl);
    return offered.isValid() && offered.scheme() == QLatin1String("https") && !offered.host().isEmpty()
        && offered.userInfo().isEmpty() && offered.host() == home.host();
}
