/*
 * Composes a mail from parts held in a map and sends it through a step-by-step SMTP dialogue.
 * DispatchMessage() connects, waits for the greeting, then sends one command at a time and goes on
 * only after the expected code. Incoming data reaches onReadyRead(), which reduces each finished
 * reply to its code in lastReply_; WaitForReply() watches that field while waitFor() turns a local
 * event loop. Progress is announced by classStateChanged. A missing or unexpected reply ends in
 * ResetState(), which also discards the composed message.
 */
#include "app/cSMTPClient.h"

#include "app/Clock.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <cmath>

namespace {

// Used by WaitForReply() when no response timeout was set.
constexpr int kDefaultResponseSeconds = 15;
constexpr int kSendWaitMsecs = 30000;
// A reply line is a code and a short text; a server that sends more without a line end is not
// one to wait for.
constexpr qsizetype kMaxReplyLine = 4096;

const QString kFrom = QStringLiteral("From");
const QString kTo = QStringLiteral("To");
const QString kSubject = QStringLiteral("Subject");
const QString kBody = QStringLiteral("Body");
const QString kAttachments = QStringLiteral("Attachments");

// A value that goes into a header line or a command must stay on that line: a typed line break
// would otherwise start a header or an SMTP command of the sender's choosing.
QString oneLine(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// A file name as a quoted MIME parameter: on one line, and no quote or backslash that would end
// the quoted text early.
QString headerParameter(const QString& name)
{
    QString value = oneLine(name);
    // The name a"b\c.pdf becomes a'b_c.pdf.
    value.replace(QLatin1Char('"'), QLatin1Char('\''));
    value.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return value;
}

// The address inside angle brackets when the value has them, else the value itself.
QString bareAddress(const QString& value)
{
    const qsizetype open = value.indexOf(QLatin1Char('<'));
    // The search starts after the opening bracket. In "N <x>" open is 2 and close is 4, so one
    // character from position 3 is taken: "x".
    const qsizetype close = value.indexOf(QLatin1Char('>'), open + 1);
    if (open >= 0 && close > open)
        return value.mid(open + 1, close - open - 1).trimmed();
    return value.trimmed();
}

// "Tue, 15 Jan 2013 10:30:00 +0000": English names whatever the user's language.
QString mailDate(const QDateTime& at)
{
    const QLocale c = QLocale::c();
    const int offset = at.offsetFromUtc() / 60;
    // The sign is taken apart from the digits, which use the absolute value: an offset of -210
    // minutes gives "-", 210 / 60 = 3 and 210 % 60 = 30, so "-0330".
    const QChar sign = offset < 0 ? QLatin1Char('-') : QLatin1Char('+');
    return c.toString(at, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + sign
        + QStringLiteral("%1%2")
              .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
              .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
}

QString contentTypeFor(const QString& path)
{
    const QString upper = path.toUpper();
    if (upper.endsWith(QLatin1String("PDF")))
        return QStringLiteral("application/pdf");
    if (upper.endsWith(QLatin1String("JPG")) || upper.endsWith(QLatin1String("JPEG")))
        return QStringLiteral("image/jpeg");
    if (upper.endsWith(QLatin1String("GIF")))
        return QStringLiteral("image/gif");
    // Any other ending is labelled as plain text.
    return QStringLiteral("text/plain");
}

} // namespace

cSMTPClient::cSMTPClient(QObject* parent)
    : QObject(parent)
    , socket_(new QTcpSocket(this))
{
    // What a reply may hold waits in the socket at most this long; the rest stays with the peer.
    socket_->setReadBufferSize(kMaxReplyLine * 4);
    connect(socket_, &QTcpSocket::readyRead, this, &cSMTPClient::onReadyRead);
}

cSMTPClient::~cSMTPClient()
{
    // The socket is a child object, deleted by QObject's destructor after this class's own members
    // are gone, so the connection is dropped while they still exist.
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->abort();
}

bool cSMTPClient::setMailItem(const QString& key, const QString& value)
{
    // Presence of the entry counts, not its text: a part set to an empty string is also taken
    // until ResetState().
    if (HasMailItem(key))
        return false;
    mailData_.insert(key, value);
    return true;
}

bool cSMTPClient::MsgFromAddress(const QString& address)
{
    return setMailItem(kFrom, address.trimmed());
}

bool cSMTPClient::MsgToAddress(const QString& address)
{
    return setMailItem(kTo, address.trimmed());
}

bool cSMTPClient::MsgSubject(const QString& subject)
{
    return setMailItem(kSubject, subject);
}

bool cSMTPClient::MsgBody(const QString& body)
{
    return setMailItem(kBody, body);
}

QString cSMTPClient::CurrentClassState() const
{
    switch (state_) {
    case ClassState::Connecting:
        return QStringLiteral("Connecting");
    case ClassState::Connected:
        return QStringLiteral("Connected");
    case ClassState::FailedConnect:
        return QStringLiteral("FailedConnect");
    case ClassState::TransmittingData:
        return QStringLiteral("TransmittingData");
    case ClassState::Failed:
        return QStringLiteral("Failed");
    case ClassState::Success:
        return QStringLiteral("Success");
    }
    return {};
}

void cSMTPClient::setState(ClassState state)
{
    // Stored before the signal, so a slot that asks for the state gets the new one. The signal is
    // sent even when the state stays the same.
    state_ = state;
    emit classStateChanged(CurrentClassState());
}

bool cSMTPClient::MsgAttachFile(const QString& path, const QString& encodeMethod)
{
    const QString method
        = encodeMethod.toUpper() == QLatin1String("UUENCODE") ? QStringLiteral("UUENCODE") : QStringLiteral("BASE64");
    // Opened here for both methods, because UUEncodeFile() has no way to report a file it cannot
    // read.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The first attachment fixes the boundary. Later ones and MessageText() use the same text, so
    // it must not change until the message is reset.
    if (boundary_.isEmpty())
        CreateBoundary();

    QString piece;
    if (method == QLatin1String("UUENCODE")) {
        piece = UUEncodeFile(path);
    } else {
        const QString name = headerParameter(QFileInfo(path).fileName());
        // boundary_ already holds the two leading dashes of a delimiter line.
        piece = boundary_ + QLatin1Char('\n');
        piece += QStringLiteral("Content-Type: ") + contentTypeFor(path) + QStringLiteral(";\n");
        piece += QStringLiteral(" name=\"") + name + QStringLiteral("\"\n");
        piece += QStringLiteral("Content-Transfer-Encoding: base64\n");
        piece += QStringLiteral("Content-Disposition: inline;\n");
        piece += QStringLiteral(" filename=\"") + name + QStringLiteral("\"\n\n");
        const QByteArray encoded = bytes.toBase64();
        // MIME allows at most 76 characters on an encoded line. A file of 100 bytes encodes to 136
        // characters, which makes lines of 76 and 60.
        for (qsizetype at = 0; at < encoded.size(); at += 76)
            piece += QString::fromLatin1(encoded.mid(at, 76)) + QLatin1Char('\n');
    }
    // Attachments add up in one entry, so they bypass setMailItem(), which would refuse the second
    // file.
    mailData_[kAttachments] = mailData_.value(kAttachments) + piece + QLatin1Char('\n');
    return true;
}

void cSMTPClient::CreateBoundary()
{
    // Gives an even number from 0 to 144; those below 100 are then raised, so 10 becomes 18283.
    int a = 2 * int(std::nearbyint(QRandomGenerator::global()->generateDouble() * 72));
    if (a < 100)
        a += 18273;
    const QDateTime now = Clock::current().now();
    QString stamp = now.toString(QStringLiteral("yy")) + QString::number(now.date().dayOfYear())
        + now.toString(QStringLiteral("MMddHHmmss"));
    // Drops the zeros that a two-digit year such as 05 puts in front. For 15 January 2013,
    // 10:30:00, the stamp is "13", "15" and "0115103000" joined, and nothing is dropped.
    while (stamp.size() > 1 && stamp.startsWith(QLatin1Char('0')))
        stamp.remove(0, 1);
    boundary_ = QStringLiteral("--========") + QString::number(a) + stamp;
}

QString cSMTPClient::UUEncodeFile(const QString& path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QString out = QStringLiteral("begin 664 ") + oneLine(QFileInfo(path).fileName()) + QLatin1Char('\n');
    // Zero becomes a backquote instead of a blank, so no encoded character is a space that could
    // be lost at a line end. The values 1 to 63 map to the codes 33 to 95.
    const auto sixBits = [](int v) { return QChar(v == 0 ? 96 : 32 + v); };
    // Each line carries up to 45 bytes: 100 bytes give 100 / 45 + 1 = 3 lines, of 45, 45 and 10.
    const qsizetype lines = bytes.size() / 45 + 1;
    for (qsizetype line = 0; line < lines; ++line) {
        QByteArray chunk = bytes.mid(line * 45, 45);
        // The length must be taken before the padding below, as it tells a decoder how many bytes
        // are real. Ten bytes give code 42, "*", although twelve are encoded.
        out += QChar(chunk.isEmpty() ? 96 : 32 + int(chunk.size()));
        while (chunk.size() % 3 != 0)
            chunk.append(' ');
        for (qsizetype i = 0; i < chunk.size(); i += 3) {
            // char may be signed; without the conversion, bytes from 128 up could turn negative
            // and spoil the arithmetic.
            const int b1 = quint8(chunk[i]);
            const int b2 = quint8(chunk[i + 1]);
            const int b3 = quint8(chunk[i + 2]);
            // Three bytes are split into four groups of six bits. "Cat" is 67, 97, 116, which
            // gives 16, 54, 5 and 52, and so "0V%T".
            out += sixBits(b1 / 4);
            out += sixBits((b1 % 4) * 16 + b2 / 16);
            out += sixBits((b2 % 16) * 4 + b3 / 64);
            out += sixBits(b3 % 64);
        }
        out += QLatin1Char('\n');
    }
    // A line of length zero marks the end of the data before "end".
    out += QStringLiteral("`\nend\n");
    return out;
}

QByteArray cSMTPClient::MessageText() const
{
    const bool attached = HasMailItem(kAttachments);
    QString text;
    text += QStringLiteral("From: ") + oneLine(mailData_.value(kFrom)) + QLatin1Char('\n');
    text += QStringLiteral("User-Agent: QLSupportTool 1.0\n");
    text += QStringLiteral("X-Accept-Language: en-us, en\n");
    text += QStringLiteral("MIME-Version: 1.0\n");
    text += QStringLiteral("Subject: ") + oneLine(mailData_.value(kSubject)) + QLatin1Char('\n');
    text += QStringLiteral("Date: ") + mailDate(Clock::current().now()) + QLatin1Char('\n');
    text += QStringLiteral("To: ") + oneLine(mailData_.value(kTo)) + QLatin1Char('\n');
    if (attached) {
        text += QStringLiteral("Content-Type: multipart/mixed;\n");
        // The header names the boundary without the two dashes that each delimiter line puts in
        // front of it.
        text += QStringLiteral(" boundary=\"") + boundary_.mid(2) + QStringLiteral("\"\n");
    } else {
        text += QStringLiteral("Content-Type: text/plain; charset=\"us-ascii\"\n");
    }
    // The empty line separates the headers from the body.
    text += QLatin1Char('\n');

    if (attached) {
        text += QStringLiteral("This is a multi-part message in MIME format.\n");
        text += boundary_ + QLatin1Char('\n');
        text += QStringLiteral("Content-Type: text/plain; charset=ISO-8859-1; format=flowed\n");
        text += QStringLiteral("Content-Transfer-Encoding: 7bit\n\n");
        text += mailData_.value(kBody) + QStringLiteral("\n\n");
        text += mailData_.value(kAttachments);
        // Two more dashes after the boundary mark the end of the last part.
        text += boundary_ + QStringLiteral("--\n");
    } else {
        text += mailData_.value(kBody) + QLatin1Char('\n');
    }

    // On the wire every line ends in CR LF, whatever the typed body used, and a line that begins
    // with a dot gets a second one so that it cannot end the message early.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF pairs are already single LFs here. Replacing lone CRs first would turn each pair into
    // two line ends.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One final LF is dropped because split() would make an empty last line of it; the return puts
    // a line end back. "a\n.b\n" leaves as "a", "..b", each ended by CR LF.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.startsWith(QLatin1Char('.')))
            line.prepend(QLatin1Char('.'));
    }
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

bool cSMTPClient::DispatchMessage()
{
    if (!OpenConnection())
        return false;
    // Events are handled during the waits, and a second call made meanwhile would abort this
    // connection, so run one dispatch at a time.
    SendMail();
    return true;
}

bool cSMTPClient::OpenConnection()
{
    setState(ClassState::Connecting);
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->abort();
    replyBuffer_.clear();
    lastReply_.clear();
    socket_->connectToHost(serverAddress_, quint16(serverPort_));
    // The result is not needed: a failed connection shows up as a missing greeting below. With a
    // timeout of 0, the wait for the greeting covers the connecting as well.
    if (socketTimeout_ > 0)
        waitFor(
            [this] {
                const auto state = socket_->state();
                return state == QAbstractSocket::ConnectedState || state == QAbstractSocket::UnconnectedState;
            },
            socketTimeout_ * 1000);

    if (!WaitForReply(QStringLiteral("220"))) {
        setState(ClassState::Failed);
        ResetState();
        return false;
    }
    // The greeting was received, but the connection has closed since.
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        setState(ClassState::FailedConnect);
        ResetState();
        return false;
    }
    setState(ClassState::Connected);
    step_ = 0;
    return true;
}

QString cSMTPClient::heloName() const
{
    const QString from = mailData_.value(kFrom);
    if (from.contains(QLatin1Char('"'))) {
        const QString display = from.section(QLatin1Char('"'), 1, 1);
        // With a quoted display name, the text between the first two quotes is used if it has at
        // least three characters. Without quotes, the part before "@" is used.
        return display.size() >= 3 ? display : QStringLiteral("EmailAgent");
    }
    return from.section(QLatin1Char('@'), 0, 0);
}

QString cSMTPClient::mailFromAddress() const
{
    return bareAddress(mailData_.value(kFrom));
}

QStringList cSMTPClient::recipients() const
{
    const QString to = mailData_.value(kTo);
    QChar separator;
    // A comma anywhere makes it the separator; semicolons count only when there is none.
    if (to.contains(QLatin1Char(',')))
        separator = QLatin1Char(',');
    else if (to.contains(QLatin1Char(';')))
        separator = QLatin1Char(';');
    if (separator.isNull())
        return {bareAddress(to)};
    QStringList out;
    for (const QString& part : to.split(separator)) {
        // Blank pieces are skipped, so "a,,b," gives two recipients.
        if (!part.trimmed().isEmpty())
            out << bareAddress(part);
    }
    return out;
}

void cSMTPClient::SendMail()
{
    const auto command = [this](int step, const QString& text, const QString& reply) {
        step_ = step;
        SendCommand(oneLine(text).toLatin1() + "\r\n");
        // Both tests are needed: SendCommand() reports data that did not leave in time only
        // through the state.
        return WaitForReply(reply) && state_ != ClassState::Failed;
    };

    setState(ClassState::TransmittingData);
    if (!command(1, QStringLiteral("HELO ") + heloName(), QStringLiteral("250")))
        return;
    if (!command(2, QStringLiteral("MAIL FROM:<") + mailFromAddress() + QLatin1Char('>'), QStringLiteral("250")))
        return;
    // One refused recipient ends the whole mail, and no text is sent to the others.
    for (const QString& recipient : recipients()) {
        if (!command(3, QStringLiteral("RCPT TO:<") + recipient + QLatin1Char('>'), QStringLiteral("250")))
            return;
    }
    if (!command(4, QStringLiteral("DATA"), QStringLiteral("354")))
        return;

    step_ = 5;
    // MessageText() ends with CR LF, so the dot stands alone on its line and closes the text. This
    // bypasses the command helper, whose oneLine() would flatten the line ends.
    SendCommand(MessageText() + ".\r\n");
    if (!WaitForReply(QStringLiteral("250")) || state_ == ClassState::Failed)
        return;

    // Success requires the 221 as well as the 250 for the text.
    if (!command(6, QStringLiteral("QUIT"), QStringLiteral("221")))
        return;
    socket_->disconnectFromHost();
    setState(ClassState::Success);
}

void cSMTPClient::SendCommand(const QByteArray& text)
{
    // Cleared before the write, so that the previous reply is not taken for this one. Clearing
    // after the wait below could lose an answer that arrived during it.
    lastReply_.clear();
    if (text.isEmpty())
        return;
    socket_->write(text);
    waitFor([this] { return socket_->bytesToWrite() == 0 || socket_->state() == QAbstractSocket::UnconnectedState; },
        kSendWaitMsecs);
    // Bytes still queued mean that the time ran out or the connection closed with data unsent.
    if (socket_->bytesToWrite() > 0)
        setState(ClassState::Failed);
}

bool cSMTPClient::WaitForReply(const QString& code)
{
    if (responseTimeout_ == 0)
        responseTimeout_ = kDefaultResponseSeconds;
    // A known reply out of turn keeps the wait going (and so fails at the deadline); any other code
    // is a refusal and ends it at once.
    waitFor(
        [this, &code] {
            // While 250 is awaited, "550" ends the wait at once and "220" lets it go on. A closed
            // connection ends it too, once no partial line is left.
            return lastReply_ == code || (!lastReply_.isEmpty() && !IsKnownReply(lastReply_))
                || (socket_->state() == QAbstractSocket::UnconnectedState && replyBuffer_.isEmpty());
        },
        responseTimeout_ * 1000);
    if (lastReply_ == code)
        return true;
    setState(ClassState::Failed);
    // This clears the mail parts as well, so after a failure the message must be composed again.
    ResetState();
    return false;
}

bool cSMTPClient::IsKnownReply(const QString& code)
{
    return code == QLatin1String("220") || code == QLatin1String("221") || code == QLatin1String("250")
        || code == QLatin1String("354");
}

void cSMTPClient::onReadyRead()
{
    if (socket_->state() != QAbstractSocket::ConnectedState)
        return;
    // A reply can arrive in pieces. An unfinished line stays in the buffer until its LF comes.
    replyBuffer_ += socket_->readAll();
    qsizetype end;
    while ((end = replyBuffer_.indexOf('\n')) >= 0) {
        const QString line = QString::fromLatin1(replyBuffer_.left(end)).trimmed();
        replyBuffer_.remove(0, end + 1);
        // "250-..." lines continue a reply; the line with a blank after the code ends it.
        if (line.size() > 3 && line.at(3) == QLatin1Char('-'))
            continue;
        if (!line.isEmpty())
            lastReply_ = line.left(3);
    }
    if (replyBuffer_.size() > kMaxReplyLine) {
        // Nothing of it is kept; the wait for the reply ends with the connection.
        replyBuffer_.clear();
        socket_->abort();
    }
}

bool cSMTPClient::waitFor(const std::function<bool()>& done, int msecs)
{
    // One deadline covers the whole wait; the timer is restarted with what remains, so frequent
    // socket signals cannot prolong it.
    QDeadlineTimer deadline(msecs);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Queued connections let onReadyRead() finish before the loop quits, so done() sees the new
    // reply. A direct quit() outside exec() would have no effect.
    const QList<QMetaObject::Connection> wakeups = {
        connect(socket_, &QTcpSocket::readyRead, &loop, &QEventLoop::quit, Qt::QueuedConnection),
        connect(socket_, &QTcpSocket::bytesWritten, &loop, &QEventLoop::quit, Qt::QueuedConnection),
        connect(socket_, &QTcpSocket::connected, &loop, &QEventLoop::quit, Qt::QueuedConnection),
        connect(socket_, &QTcpSocket::disconnected, &loop, &QEventLoop::quit, Qt::QueuedConnection),
        connect(socket_, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit, Qt::QueuedConnection),
    };
    // Tested before the loop first runs, so a condition that already holds returns without
    // handling events.
    while (!done() && !deadline.hasExpired()) {
        timer.start(int(qMax<qint64>(1, deadline.remainingTime())));
        loop.exec();
    }
    for (const auto& c : wakeups)
        disconnect(c);
    // Asked once more, so a condition met right at the deadline still counts.
    return done();
}

void cSMTPClient::ResetState()
{
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->abort();
    lastReply_.clear();
    replyBuffer_.clear();
    // An empty boundary makes the next MsgAttachFile() create a new one.
    boundary_.clear();
    mailData_.clear();
}
