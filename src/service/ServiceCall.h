#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class ServiceTransport;
class SimpleElement;

// One request to the processing service, start to end: the status text and the busy main window
// for the call's life, the request sent through a ServiceTransport to the service's address with
// PageName "XMLIFACE", the reply checked in the protocol's order, and a failure told to the user
// in a plain message box (no title). A failed call changes nothing; what to store from a
// successful one is the caller's.
class ServiceCall
{
public:
    ServiceCall(QString action, QString statusText);
    ~ServiceCall();

    // Opens the message of an error reply: "Error: " (the default) or "ERROR: ".
    void setErrorPrefix(const QString& prefix);
    // The box of an unexpected error (a reply that cannot be read): its title and what precedes
    // "<number>-<description>" ("Error: " and no title unless set).
    void setUnexpectedErrorBox(const QString& title, const QString& prefix);
    // Or a box with the error icon that says only this text, without the number and description.
    void setUnexpectedErrorText(const QString& text);
    // The processing side's requests: the document carries no contact block.
    void setProcessingSide(bool processingSide);
    // Another endpoint than the service's address (blank: the service's address).
    void setURL(const QString& url);
    // The most bytes the reply may hold (0: the transport's default for a text or a file reply).
    void setMaxReplyBytes(qint64 bytes);

    // Text reply. True when the reply passed every check; false after the failure message was
    // shown (transport error with its reason, empty, no <TWKDoc>, not well-formed, <Error>). With a filePath the
    // request goes as a multipart form with the file part XMLFile.
    bool Send(const QString& body, const QString& filePath = QString(), bool xmlDeclaration = false);
    // File reply. True when the saved reply passed the file checks; ReplyFile() is its path. A
    // failed call removes the file.
    bool SendForFile(const QString& body);

    // A value of the reply: the document element's grandchildren, names compared upper-cased, the
    // last occurrence wins; fallback when absent.
    QString Value(const QString& name, const QString& fallback = QString()) const;
    // One level deeper: one map per item element, keys upper-cased.
    QList<QHash<QString, QString>> Items(const QStringList& names) const;
    // The document element of a text reply that passed (null otherwise).
    const SimpleElement* Root() const { return root_.get(); }
    QString ReplyText() const { return replyText_; }
    QString ReplyFile() const { return replyFile_; }
    // The failure message that was shown; empty after a success.
    QString Message() const { return message_; }
    // The user cancelled the request.
    bool Cancelled() const { return cancelled_; }
    // The request document as it was sent (for the caller's own records; holds no token).
    QString RequestText() const { return requestText_; }

private:
    QString document(const QString& body, bool xmlDeclaration) const;
    void show(const QString& text, const QString& title = QString());
    // How every call starts: the last call's results gone, the request document made from the body
    // and the transport addressed to the service.
    void begin(ServiceTransport& transport, const QString& body, bool xmlDeclaration);
    // A failure of the transport itself (no answer, an error status, cancelled): told with its
    // reason. True when there was one.
    bool transportFailed(const ServiceTransport& transport, const QByteArray& body);

    QString action_;
    QString statusText_;
    QString errorPrefix_ = QStringLiteral("Error: ");
    QString unexpectedTitle_;
    QString unexpectedPrefix_ = QStringLiteral("Error: ");
    QString unexpectedText_;
    bool processingSide_ = false;
    QString url_;
    qint64 maxReplyBytes_ = 0;
    bool cancelled_ = false;
    std::shared_ptr<SimpleElement> root_;
    QString replyText_;
    QString replyFile_;
    QString message_;
    QString requestText_;
};
