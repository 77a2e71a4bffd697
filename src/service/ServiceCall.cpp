/*
 * Carries one request from its body text to a checked reply. Send and SendForFile both go through
 * begin, which clears the last results and addresses the transport, then rule out a transport
 * failure before ServiceProtocol judges the reply. A text reply ends up as a parsed tree that
 * Value and Items read; a file reply ends up as a path. The setters must be called before sending,
 * and their settings stay for later calls on the same object.
 */
#include "service/ServiceCall.h"

#include "app/AnsiText.h"
#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "service/ServiceProtocol.h"
#include "service/ServiceTransport.h"
#include "xml/SimpleElement.h"

#include <QFile>

ServiceCall::ServiceCall(QString action, QString statusText)
    : action_(std::move(action))
    , statusText_(std::move(statusText))
{ }

ServiceCall::~ServiceCall() = default;

void ServiceCall::setErrorPrefix(const QString& prefix)
{
    errorPrefix_ = prefix;
}

void ServiceCall::setUnexpectedErrorBox(const QString& title, const QString& prefix)
{
    unexpectedTitle_ = title;
    unexpectedPrefix_ = prefix;
}

void ServiceCall::setUnexpectedErrorText(const QString& text)
{
    unexpectedText_ = text;
}

void ServiceCall::setProcessingSide(bool processingSide)
{
    processingSide_ = processingSide;
}

void ServiceCall::setURL(const QString& url)
{
    url_ = url;
}

void ServiceCall::setMaxReplyBytes(qint64 bytes)
{
    maxReplyBytes_ = bytes;
}

void ServiceCall::begin(ServiceTransport& transport, const QString& body, bool xmlDeclaration)
{
    // Cleared before anything can fail, so that a failed second call on the same object cannot
    // hand out the first call's values.
    root_.reset();
    replyText_.clear();
    replyFile_.clear();
    message_.clear();
    cancelled_ = false;
    requestText_ = document(body, xmlDeclaration);
    transport.URL = url_.trimmed().isEmpty() ? sProcessingURL : url_;
    transport.PageName = QStringLiteral("XMLIFACE");
    transport.Action = action_;
    transport.MaxReplyBytes = maxReplyBytes_;
}

bool ServiceCall::transportFailed(const ServiceTransport& transport, const QByteArray& body)
{
    // Recorded before the error test, so Cancelled() is right whatever the outcome.
    cancelled_ = transport.Cancelled;
    if (!transport.HasError)
        return false;
    show(ServiceProtocol::TransportFailure(transport.Reason, body, transport.Delivered));
    return true;
}

QString ServiceCall::document(const QString& body, bool xmlDeclaration) const
{
    return processingSide_ ? ServiceProtocol::ProcessingDocument(body)
                           : ServiceProtocol::RequestDocument(body, xmlDeclaration);
}

void ServiceCall::show(const QString& text, const QString& title)
{
    message_ = text;
    Prompter::current().info(title, text);
}

bool ServiceCall::Send(const QString& body, const QString& filePath, bool xmlDeclaration)
{
    BusyGuard busy(statusText_);
    ServiceTransport transport;
    begin(transport, body, xmlDeclaration);
    const QString returned
        = filePath.isEmpty() ? transport.SendString(requestText_) : transport.SendFile(requestText_, filePath);
    // The returned text goes back to bytes because TransportFailure looks for the service's own
    // words in the raw body.
    if (transportFailed(transport, AnsiText::Encode(returned)))
        return false;
    // Kept before the checks, so ReplyText() also holds a reply that is refused below.
    replyText_ = returned;

    ServiceProtocol::TextReply checked = ServiceProtocol::CheckTextReply(transport.HasError, returned, errorPrefix_);
    if (checked.unexpected) {
        // A text from setUnexpectedErrorText wins over the title and prefix of
        // setUnexpectedErrorBox.
        if (unexpectedText_.isEmpty()) {
            show(unexpectedPrefix_ + checked.message, unexpectedTitle_);
        } else {
            message_ = unexpectedText_;
            Prompter::current().error(QString(), unexpectedText_);
        }
        return false;
    }
    if (!checked.message.isEmpty()) {
        show(checked.message);
        return false;
    }
    // The tree is set only here, after every check; until then Value gives its fallback and Items
    // an empty list.
    root_ = std::move(checked.root);
    return true;
}

bool ServiceCall::SendForFile(const QString& body)
{
    BusyGuard busy(statusText_);
    ServiceTransport transport;
    begin(transport, body, false);
    // Must be set before sending: the string returned is then the saved file's path, not the reply
    // itself.
    transport.ResponseAsFileName = true;
    const QString path = transport.SendString(requestText_);
    if (transport.HasError) {
        // An error status may come with the service's own words at the head of the body.
        QByteArray head;
        // The file object lives only as long as this statement, so the file is closed before it is
        // removed below; Windows does not delete a file that is still open.
        if (QFile f(path); !path.isEmpty() && f.open(QIODevice::ReadOnly))
            head = f.read(4096);
        if (!path.isEmpty())
            QFile::remove(path);
        transportFailed(transport, head);
        return false;
    }
    const QString failure = ServiceProtocol::CheckFileReply(false, path);
    if (!failure.isEmpty()) {
        if (!path.isEmpty())
            QFile::remove(path);
        show(failure);
        return false;
    }
    // From here the file is the caller's to delete: the next call's begin forgets the path but
    // leaves the file.
    replyFile_ = path;
    return true;
}

QString ServiceCall::Value(const QString& name, const QString& fallback) const
{
    return root_ ? ServiceProtocol::Value(*root_, name, fallback) : fallback;
}

QList<QHash<QString, QString>> ServiceCall::Items(const QStringList& names) const
{
    return root_ ? ServiceProtocol::Items(*root_, names) : QList<QHash<QString, QString>>();
}
