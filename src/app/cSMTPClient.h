#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

class QTcpSocket;

// Sends one e-mail, optionally with attached files, to an SMTP server over plain TCP, without
// authentication. The whole conversation runs inside DispatchMessage(), which keeps the event loop
// turning while it waits on the server, so the windows stay responsive; the caller reads the
// outcome from CurrentClassState() afterwards.
//
// Calling order: the server settings, "From", "To", "Subject" and "Body" (each once), optionally
// MsgAttachFile() per file, DispatchMessage(), CurrentClassState(). ResetState() before composing
// the next message on the same client.
class cSMTPClient : public QObject
{
    Q_OBJECT

public:
    enum class ClassState
    {
        Connecting,
        Connected,
        FailedConnect,
        TransmittingData,
        Failed,
        Success
    };

    explicit cSMTPClient(QObject* parent = nullptr);
    ~cSMTPClient() override;

    void setServerAddress(const QString& address) { serverAddress_ = address; }
    void setServerPort(int port) { serverPort_ = port; }
    // Seconds the connection attempt may take; 0 does not wait for the connection at all.
    void setSocketTimeout(int seconds) { socketTimeout_ = seconds; }
    // Seconds to wait for each reply; 0 becomes 15 the first time a reply is awaited.
    void setResponseTimeout(int seconds) { responseTimeout_ = seconds; }
    int responseTimeout() const { return responseTimeout_; }
    // Kept with the other settings; the wait for each send to leave is 30 seconds regardless.
    void setSendTimeout(int seconds) { sendTimeout_ = seconds; }

    // Each part of the mail can be set once per message; a second call is refused (false).
    bool MsgFromAddress(const QString& address);
    bool MsgToAddress(const QString& address);
    bool MsgSubject(const QString& subject);
    bool MsgBody(const QString& body);
    // Adds one file, encoded "BASE64" (a MIME part) or "UUENCODE" (inside the text part). Any other
    // method, or none, means "BASE64". False when the file cannot be read.
    bool MsgAttachFile(const QString& path, const QString& encodeMethod = QString());

    const QMap<QString, QString>& CurrentMailData() const { return mailData_; }
    QString CurrentClassState() const;
    ClassState classState() const { return state_; }
    // The step of the conversation: 0 greeting, 1 HELO, 2 MAIL FROM, 3 RCPT TO, 4 DATA, 5 text, 6 QUIT.
    int CurrentSMTPState() const { return step_; }

    void CreateBoundary();
    QString boundary() const { return boundary_; }

    // Runs the whole conversation. False when no connection was made; otherwise true, and the
    // outcome is in CurrentClassState().
    bool DispatchMessage();
    // Clears the message (and closes the socket) so that the client takes a new one. The state and
    // the step keep their values until the next DispatchMessage().
    void ResetState();

    // The file in uuencode form, lines ended by LF.
    static QString UUEncodeFile(const QString& path);

    // The message as it goes out after DATA, before the terminating dot: CR LF line ends,
    // leading dots doubled.
    QByteArray MessageText() const;

signals:
    void classStateChanged(const QString& state);

private:
    bool OpenConnection();
    void SendMail();
    void SendCommand(const QByteArray& text);
    bool WaitForReply(const QString& code);
    static bool IsKnownReply(const QString& code);
    bool HasMailItem(const QString& key) const { return mailData_.contains(key); }
    bool setMailItem(const QString& key, const QString& value);
    void setState(ClassState state);
    void onReadyRead();
    // Runs the event loop until done() holds, the socket signals an end, or msecs pass.
    bool waitFor(const std::function<bool()>& done, int msecs);
    QString heloName() const;
    QString mailFromAddress() const;
    QStringList recipients() const;

    QTcpSocket* socket_;
    QString serverAddress_;
    int serverPort_ = 25;
    int socketTimeout_ = 0;
    int responseTimeout_ = 0;
    int sendTimeout_ = 0;
    QMap<QString, QString> mailData_;
    ClassState state_ = ClassState::Connecting;
    int step_ = 0;
    QString lastReply_;
    QByteArray replyBuffer_;
    QString boundary_;
};
