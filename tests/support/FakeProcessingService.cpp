/*
 * Plays an HTTPS order service inside the test's own process: it assembles each request, decodes
 * its form fields and XML, records it, and answers with built-in behaviour or with what the test
 * scripted. A request goes from onConnection() to read(), Incoming::body(), decode() and answer(),
 * and the chosen fault either replaces the answer or damages it. Orders, results and the request
 * log live in Impl and carry over between requests, so a later list or fetch reflects earlier
 * submissions. use() points the program here through a global and two environment variables, and
 * the destructor puts them back.
 */
#include "support/FakeProcessingService.h"

#include "app/AnsiText.h"
#include "app/AppGlobals.h"
#include "app/TextHelpers.h"
#include "service/ServiceSettings.h"
#include "support/TestCertificate.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Keys are slow to make; every service of a test run shares the same two certificates.
const TestCertificate& trustedCertificate()
{
    static const TestCertificate cert = TestCertificate::make("127.0.0.1");
    return cert;
}

// Made for the same address as the trusted one but never written to the CA file, so a client has
// the issuer to object to, not the host name.
const TestCertificate& untrustedCertificate()
{
    static const TestCertificate cert = TestCertificate::make("127.0.0.1");
    return cert;
}

// The key is read as an elliptic-curve key in PEM form, so TestCertificate has to supply that
// kind.
QSslConfiguration serverConfiguration(const TestCertificate& cert)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(cert.certificatePem, QSsl::Pem));
    tls.setPrivateKey(QSslKey(cert.keyPem, QSsl::Ec, QSsl::Pem));
    // The client is not asked for a certificate; only the server has to prove who it is.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

using Pairs = QList<std::pair<QString, QString>>;

// Two decimals and a dot in any locale: 5 gives 5.00.
QString money(double value)
{
    return QString::number(value, 'f', 2);
}

// Printing and TIN checks are charged per recipient, secure delivery once per order. Ten
// recipients with all three cost 10.00 + 7.50 + 1.00 + 5.00 = 23.50; no recipients with secure
// delivery still cost 5.00.
QString quote(int recipients, bool printMail, bool bulkTIN, bool secureFile)
{
    double price = recipients * 1.00;
    if (printMail)
        price += recipients * 0.75;
    if (bulkTIN)
        price += recipients * 0.10;
    if (secureFile)
        price += 5.00;
    return money(price);
}

QString tag(const QString& xml, const char* name)
{
    return GetTagValue(xml, QString::fromLatin1(name));
}

// Every line ends with CRLF, the last one too. 60 bytes encode to 80 characters and make a line of
// 76 and one of 4; empty content gives no line at all.
QByteArray base64Lines(const QByteArray& content)
{
    const QByteArray encoded = content.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// One HTTP request as it arrives, possibly in many pieces.
struct Incoming
{
    QByteArray buffer;
    // Index just past the blank line after the headers; -1 until that line has arrived, which is
    // also what makes body() read the headers only once.
    qsizetype headerEnd = -1;
    QByteArray head;
    // Stays -1 when the header is absent or not a number; body() then takes the length as 0.
    qsizetype contentLength = -1;
    bool chunked = false;
    // Set before the reply is written: one connection gets one answer, whatever else arrives on
    // it.
    bool answered = false;

    // The name must be given in lower case, since only the name in the request is lowered. The
    // first matching line wins, trimming takes off the CR left by the split, and an absent header
    // gives an empty value.
    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }

    // The whole body once it is complete.
    std::optional<QByteArray> body()
    {
        if (headerEnd < 0) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return std::nullopt;
            // The blank line's four bytes are skipped, so the body starts here.
            headerEnd = end + 4;
            head = buffer.left(end);
            bool ok = false;
            contentLength = header("content-length").toLongLong(&ok);
            if (!ok)
                contentLength = -1;
            chunked = header("transfer-encoding").toLower().contains("chunked");
        }
        // Chunked framing goes before any Content-Length. No position is kept between calls: each
        // new piece of data starts the walk again at the first chunk, and out is given back only
        // when the closing chunk is there.
        if (chunked) {
            QByteArray out;
            qsizetype at = headerEnd;
            for (;;) {
                const qsizetype lineEnd = buffer.indexOf("\r\n", at);
                if (lineEnd < 0)
                    return std::nullopt;
                bool ok = false;
                // The size is hexadecimal and may carry an extension after a semicolon: 1a;x=y
                // means 26 bytes.
                const qsizetype size = buffer.mid(at, lineEnd - at).split(';').first().trimmed().toLongLong(&ok, 16);
                // An unreadable size counts as a complete, empty body, so the request is answered
                // instead of waiting for data that would not help.
                if (!ok)
                    return QByteArray();
                // The zero chunk ends the body. What follows it is not waited for; read() takes it
                // in later and ignores it.
                if (size == 0)
                    return out;
                // One CRLF follows the size and another the data. A chunk of 5 bytes whose size
                // line ends at index 1 needs 1 + 2 + 5 + 2 = 10 bytes in the buffer, and the next
                // chunk starts at 10.
                if (buffer.size() < lineEnd + 2 + size + 2)
                    return std::nullopt;
                out += buffer.mid(lineEnd + 2, size);
                at = lineEnd + 2 + size + 2;
            }
        }
        // A request without a length, such as a plain GET, is complete as soon as its headers are.
        const qsizetype length = contentLength < 0 ? 0 : contentLength;
        if (buffer.size() - headerEnd < length)
            return std::nullopt;
        return buffer.mid(headerEnd, length);
    }
};

// Takes the quoted value that follows the key: with name="XMLFile"; filename="a.xml", name gives
// XMLFile and filename gives a.xml. A key that is not there gives an empty value.
QByteArray dispositionValue(const QByteArray& disposition, const QByteArray& key)
{
    const QByteArray marker = key + "=\"";
    const qsizetype at = disposition.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype start = at + marker.size();
    return disposition.mid(start, disposition.indexOf('"', start) - start);
}

} // namespace

// The service's whole state, together with the steps that answer a request. Nothing here is reset
// between requests, so a test that needs a fresh start needs a new service.
struct FakeProcessingService::Impl
{
    QSslServer server;
    quint16 port = 0;
    // While refused, the program is sent to a port held bound with nothing listening on it: a
    // connection there is refused, and no other process can take the port meanwhile. (Closing the
    // server and listening again on its port could find the port taken by then, by any socket of the
    // machine, and the requests would go astray.)
    int refusingSocket = -1;
    // Zero until holdRefusingPort() has run, so that has to happen before an address is built
    // under Fault::Refused.
    quint16 refusingPort = 0;
    QTemporaryDir dir;
    // Lies inside dir and is removed with it, so the path is good only while the service lives.
    QString caPath;
    Fault fault = Fault::None;
    bool keepUploads = true;
    int trickleMsecs = 2000;
    // Body bytes handed to the sockets by the two streaming faults, over all connections. The
    // client may have received fewer, and the opening tag is not counted.
    qint64 streamed = 0;
    QList<Request> log;
    // Scripted answers by action. Replies are text, encoded on the way out; handlers return the
    // exact bytes to send and win over a reply for the same action.
    QHash<QString, QString> replies;
    QHash<QString, std::function<QByteArray(const Request&)>> handlers;
    // read() keeps a reference to an entry while it answers; a std::map leaves that reference
    // valid when other connections are added.
    std::map<QTcpSocket*, Incoming> incoming;

    QString amountDue = QStringLiteral("0.00");
    bool declineCards = false;
    // Shared by prepayments and submissions, so the two never get the same number. The first order
    // is 1000, with the confirmation number CONF1000.
    int nextOrderId = 1000;
    // Numbers only the results that arrive through PostSecFile; addBTINResult() brings its own
    // file ids.
    int nextFileId = 1;
    // Orders taken through the service, never removed: the duplicate check and orders() look here.
    QList<Order> accepted;
    // Orders waiting to be fetched. SetPOrders takes them out; addPendingOrder() adds to this list
    // alone.
    QList<Order> pending;
    QStringList retrievedOrderIds;
    // A finished result for a customer. Once retrieved it is no longer listed, but its content can
    // still be fetched.
    struct BTINResult
    {
        QString orderId, fileId, realFileName;
        QByteArray content;
        bool retrieved = false;
    };
    QList<BTINResult> results;
    QList<Request> emails;
    QList<Request> secureFiles;

    // True once use() has run: the values below are then the ones from before it, and the
    // destructor has something to restore.
    bool hadUse = false;
    QString previousUrl;
    QByteArray previousCa;
    // qgetenv gives an empty value for an unset variable as well as an empty one; the flag tells
    // them apart, so that restoring does not set what was unset.
    bool hadCa = false;
    QByteArray previousUrlSetting;
    bool hadUrlSetting = false;

    ~Impl()
    {
        // Sockets still open (a request left unanswered) go first, while what they refer to exists.
        for (auto& [socket, unused] : incoming) {
            // abort() can emit disconnected, whose handler erases the entry from the map this loop
            // is walking. The connections are therefore cut first.
            QObject::disconnect(socket, nullptr, nullptr, nullptr);
            socket->abort();
            delete socket;
        }
        incoming.clear();
        if (refusingSocket >= 0)
            ::close(refusingSocket);
    }

    // A port of 127.0.0.1 bound by a socket that never listens, taken once.
    void holdRefusingPort()
    {
        if (refusingSocket >= 0)
            return;
        // Close-on-exec keeps a program started by the test from inheriting the socket and holding
        // the port after the service is gone.
        refusingSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed, so the port is 0 and the system picks a free one; getsockname() then tells
        // which.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (refusingSocket < 0 || ::bind(refusingSocket, reinterpret_cast<sockaddr*>(&address), size) != 0
            || ::getsockname(refusingSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            qFatal("the fake service could not hold a port to refuse connections on");
        refusingPort = ntohs(address.sin_port);
    }

    // The real server goes on listening under Fault::Refused; only the address given to the
    // program changes.
    quint16 addressedPort() const { return fault == Fault::Refused ? refusingPort : port; }

    void onConnection()
    {
        // One signal may stand for several waiting connections, so all of them are taken.
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            incoming[socket] = Incoming {};
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            // The entry goes before the socket does, so the map never holds a deleted socket for
            // the destructor to touch.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                incoming.erase(socket);
                socket->deleteLater();
            });
            // The handshake may have brought the request along before anyone was listening.
            if (socket->bytesAvailable() > 0)
                read(socket);
        }
    }

    // Runs for each piece that arrives. Until the body is complete it only collects; then it
    // decodes, records and answers once.
    void read(QTcpSocket* socket)
    {
        Incoming& in = incoming[socket];
        in.buffer += socket->readAll();
        // The bytes were still read above, so what a client sends after its request does not pile
        // up in the socket.
        if (in.answered)
            return;
        std::optional<QByteArray> body = in.body();
        if (!body)
            return;
        in.answered = true;
        const QByteArray requestLine = in.head.left(in.head.indexOf("\r\n"));
        // Any other path, such as that of rawUrl(), gets an empty 200 whatever reply fault is set,
        // and is not recorded. The spaces on both sides make the path match exactly, without a
        // query.
        if (!requestLine.contains(" /index.php ")) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const QByteArray type = in.header("content-type");
        Request request = decode(type, *body);
        // Recorded before the faults are looked at, so requests() also shows a request that is
        // never answered or gets a broken reply.
        log << request;
        if (fault == Fault::Timeout)
            return; // taken, never answered
        // The streaming faults, like the ones in the first cases below, never reach answer(): no
        // order is taken and no state changes.
        if (fault == Fault::EndlessBody || fault == Fault::Trickle) {
            stream(socket);
            return;
        }
        QByteArray status = "200 OK";
        QByteArray reply;
        switch (fault) {
        case Fault::Http500:
            status = "500 Internal Server Error";
            reply = "Internal Server Error";
            break;
        case Fault::EmptyBody:
            break;
        case Fault::HtmlBody:
            reply = "<html><body><h1>Service Unavailable</h1></body></html>";
            break;
        case Fault::ErrorReply:
            reply = AnsiText::Encode(errorReply(kErrorCode, kErrorText));
            break;
        default:
            // The request is carried out first and its reply spoilt afterwards. With MalformedXml
            // an order is therefore accepted although the client cannot read the confirmation, and
            // sending it again can meet the duplicate check.
            reply = answer(request);
            if (fault == Fault::LowerCaseTags)
                reply.replace("TWKDoc", "twkdoc");
            if (fault == Fault::MalformedXml) {
                // Only the last closing tag is cut off, which leaves the document unclosed with
                // its values still in it.
                const qsizetype last = reply.lastIndexOf("</TWKDoc>");
                if (last >= 0)
                    reply.truncate(last);
            }
        }
        // Done after answer(), which needs the upload and copies it into the orders. The recorded
        // fileSize stays, so a test can still check how much came. Results and secure files keep
        // their content, because GetBTINResult has to give it back.
        if (!keepUploads) {
            log.last().file.clear();
            for (Order& o : accepted)
                o.file.clear();
            for (Order& o : pending)
                o.file.clear();
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: "
            + QByteArray::number(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply);
        // Comes last: closing may erase this connection's entry at once, and in refers to it.
        socket->disconnectFromHost();
    }

    // A body without a length that goes on until the client gives up.
    void stream(QTcpSocket* socket)
    {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n<TWKDoc>");
        if (fault == Fault::EndlessBody) {
            const QByteArray chunk(256 * 1024, 'x');
            auto* tls = qobject_cast<QSslSocket*>(socket);
            // What waits to go out: a TLS socket encrypts what it is given at once.
            const auto pending
                = [socket, tls] { return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0); };
            // Tops the socket up to 1 MiB waiting: with 768 KiB unsent one more chunk goes in and
            // the loop stops. However slowly the client reads, an endless body thus takes a
            // bounded amount of memory.
            const auto more = [this, socket, chunk, pending] {
                while (socket->state() == QAbstractSocket::ConnectedState && pending() < 1024 * 1024) {
                    socket->write(chunk);
                    streamed += chunk.size();
                }
            };
            // Each time something has gone out the socket is refilled. On a TLS socket
            // bytesWritten speaks of the plain bytes only, so the signal for encrypted bytes is
            // needed too, or the flow could stop with room left.
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            if (tls)
                QObject::connect(tls, &QSslSocket::encryptedBytesWritten, socket, more);
            more();
            return;
        }
        // A child of the socket, so the trickle ends when the socket is deleted.
        auto* timer = new QTimer(socket);
        // One byte per interval: a client that limits only the silence between bytes waits on as
        // long as the interval is shorter than its limit.
        QObject::connect(timer, &QTimer::timeout, socket, [this, socket] {
            socket->write("x");
            ++streamed;
        });
        timer->start(trickleMsecs);
    }

    // Reads a multipart or a URL-encoded form into a Request. The field names are kept in the
    // order they came, the file's included; a field that is not there leaves its member empty.
    static Request decode(const QByteArray& contentType, const QByteArray& body)
    {
        Request r;
        QHash<QString, QByteArray> values;
        if (contentType.startsWith("multipart/form-data")) {
            r.multipart = true;
            QByteArray boundary = contentType.mid(contentType.indexOf("boundary=") + 9).trimmed();
            if (boundary.startsWith('"'))
                boundary = boundary.mid(1, boundary.size() - 2);
            // With the boundary AaB each part starts at --AaB and the form ends with --AaB--.
            const QByteArray delimiter = "--" + boundary;
            qsizetype at = body.indexOf(delimiter);
            while (at >= 0) {
                const qsizetype partStart = at + delimiter.size();
                if (body.mid(partStart, 2) == "--")
                    break;
                // The CRLF before a delimiter belongs to the delimiter, not to the part. Searching
                // for both together keeps an uploaded file exact to the byte, with no line end
                // added.
                const qsizetype next = body.indexOf("\r\n" + delimiter, partStart);
                if (next < 0)
                    break;
                // Skips the CRLF that ends the delimiter line; the same two bytes come off the
                // length.
                const QByteArray part = body.mid(partStart + 2, next - partStart - 2);
                const qsizetype split = part.indexOf("\r\n\r\n");
                const QByteArray headers = part.left(split);
                const QByteArray content = part.mid(split + 4);
                QByteArray disposition;
                for (const QByteArray& line : headers.split('\n'))
                    if (line.toLower().startsWith("content-disposition:"))
                        disposition = line.trimmed();
                const QString name = QString::fromLatin1(dispositionValue(disposition, "name"));
                r.fields << name;
                if (name == QLatin1String("XMLFile")) {
                    r.file = content;
                    r.fileSize = content.size();
                    r.fileName = QString::fromUtf8(dispositionValue(disposition, "filename"));
                } else {
                    values.insert(name, content);
                }
                // Steps over the CRLF, so that at points to the dashes of the delimiter again, as
                // it did for the first part.
                at = next + 2;
            }
        } else {
            // An empty body still splits into one empty pair and gives one field with an empty
            // name; answer() knows a plain page fetch by that.
            for (const QByteArray& pair : body.split('&')) {
                const qsizetype eq = pair.indexOf('=');
                const QString name = QString::fromLatin1(pair.left(eq));
                QByteArray value = pair.mid(eq + 1);
                // Plus signs become spaces before the percent codes are decoded, because a real
                // plus arrives as %2B: a+b%2Bc gives "a b+c". The other way round would spoil the
                // plus signs of Base64 text.
                value.replace('+', ' ');
                r.fields << name;
                values.insert(name, QByteArray::fromPercentEncoding(value));
            }
        }
        r.serverToken = QString::fromLatin1(values.value(QStringLiteral("ServerToken")));
        r.pageName = QString::fromLatin1(values.value(QStringLiteral("PageName")));
        r.action = QString::fromLatin1(values.value(QStringLiteral("Action")));
        r.xmlReq = values.value(QStringLiteral("XMLReq"));
        // Decoding is strict: one character outside the alphabet leaves xml empty, and answer()
        // then refuses the request as unreadable.
        const auto decoded = QByteArray::fromBase64Encoding(r.xmlReq, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            r.xml = AnsiText::Decode(*decoded);
        return r;
    }

    // An error of the service itself, sent with HTTP status 200; only Fault::Http500 changes the
    // status line.
    QString errorReply(const QString& code, const QString& text) const
    {
        return QStringLiteral("<TWKDoc><Error><ErrorCode>%1</ErrorCode><ErrorText>%2</ErrorText></Error></TWKDoc>")
            .arg(XmlEscape(code), XmlEscape(text));
    }

    // Wraps the values in one item element: Order with AMTDUE 0.00 gives AMTDUE inside Order
    // inside TWKDoc. Under MissingParts the wrapping stays well formed but is empty.
    QString valueReply(const QString& item, const Pairs& values) const
    {
        QString out = QStringLiteral("<TWKDoc><") + item + QLatin1Char('>');
        if (fault != Fault::MissingParts)
            for (const auto& [name, value] : values)
                out += QLatin1Char('<') + name + QLatin1Char('>') + XmlEscape(value) + QStringLiteral("</") + name
                    + QLatin1Char('>');
        return out + QStringLiteral("</") + item + QStringLiteral("></TWKDoc>");
    }

    // One Order element per item; no items give an empty Orders element. MissingParts keeps the
    // number of orders and drops what is in them.
    QString listReply(const QList<Pairs>& items) const
    {
        QString out = QStringLiteral("<TWKDoc><Orders>");
        for (const Pairs& item : items) {
            out += QStringLiteral("<Order>");
            if (fault != Fault::MissingParts)
                for (const auto& [name, value] : item)
                    out += QLatin1Char('<') + name + QLatin1Char('>') + XmlEscape(value) + QStringLiteral("</") + name
                        + QLatin1Char('>');
            out += QStringLiteral("</Order>");
        }
        return out + QStringLiteral("</Orders></TWKDoc>");
    }

    // Chooses the answer in a fixed order: plain page fetch, token and page check, readability,
    // the test's handler, its set reply, then the built-in behaviour. A scripted action is
    // therefore reached only by a request that would have been accepted anyway.
    QByteArray answer(const Request& r)
    {
        // A plain page fetch (no form at all) gets what the test scripted for the action "".
        if (r.fields.isEmpty() || r.fields == QStringList {QString()})
            return handlers.contains(QString()) ? handlers.value(QString())(r)
                                                : AnsiText::Encode(replies.value(QString()));
        if (r.serverToken != ServiceSettings::ServerToken() || r.pageName != QLatin1String("XMLIFACE"))
            return AnsiText::Encode(errorReply(QStringLiteral("401"), QStringLiteral("Not authorised")));
        // The Base64 text has to come as one unbroken line, and its decoded XML has to hold the
        // TWKDoc element.
        if (r.xmlReq.contains('\r') || r.xmlReq.contains('\n') || !r.xml.contains(QLatin1String("<TWKDoc>")))
            return AnsiText::Encode(errorReply(QStringLiteral("400"), QStringLiteral("The request is not readable")));
        if (handlers.contains(r.action))
            return handlers.value(r.action)(r);
        if (replies.contains(r.action))
            return AnsiText::Encode(replies.value(r.action));
        const QString& a = r.action;
        if (a == QLatin1String("GetBTINResult"))
            return btinResultFile(r);
        // GetOrder has two forms. With PrePay set to Y it asks for a prepayment's record, which
        // textAnswer() gives; otherwise it asks for the order's file, whose raw bytes must not
        // pass through a QString.
        if (a == QLatin1String("GetOrder") && tag(r.xml, "PrePay") != QLatin1String("Y"))
            return orderFile(r);
        return AnsiText::Encode(textAnswer(r));
    }

    QString textAnswer(const Request& r)
    {
        const QString& a = r.action;
        const QString& x = r.xml;
        if (a == QLatin1String("CalcAmtDue"))
            return valueReply(QStringLiteral("Order"), {{QStringLiteral("AMTDUE"), amountDue}});
        // A missing or unreadable number of recipients counts as 0, and an option is on only when
        // its value is exactly Y.
        if (a == QLatin1String("PriceQuote"))
            return valueReply(QStringLiteral("Order"),
                {{QStringLiteral("PRICE"),
                    quote(tag(x, "NumRecipients").toInt(), tag(x, "PrintMail") == QLatin1String("Y"),
                        tag(x, "BulkTIN") == QLatin1String("Y"), tag(x, "SecureFileDeliv") == QLatin1String("Y"))}});
        if (a == QLatin1String("PrePayment"))
            return prePayment(r);
        if (a == QLatin1String("OrderSub"))
            return orderSub(r);
        if (a == QLatin1String("ListBTINPOrders")) {
            QList<Pairs> items;
            for (const BTINResult& result : results)
                if (!result.retrieved)
                    items << Pairs {{QStringLiteral("ORDERID"), result.orderId},
                        {QStringLiteral("FILEID"), result.fileId},
                        {QStringLiteral("TTLPRICES"), QStringLiteral("0.00")}};
            return listReply(items);
        }
        // Skipping results already marked makes a second call for the same one report 0 processed,
        // where the first reported 1.
        if (a == QLatin1String("SetBTINOrder")) {
            int marked = 0;
            for (BTINResult& result : results)
                if (result.orderId == tag(x, "OrderID") && result.fileId == tag(x, "FileID") && !result.retrieved) {
                    result.retrieved = true;
                    ++marked;
                }
            return valueReply(QStringLiteral("Result"), {{QStringLiteral("NumProcessed"), QString::number(marked)}});
        }
        if (a == QLatin1String("ListPOrders")) {
            QList<Pairs> items;
            for (const Order& o : pending)
                items << Pairs {{QStringLiteral("ORDERID"), o.orderId},
                    {QStringLiteral("SUBMISSIONTYPE"), o.submissionType}, {QStringLiteral("TTLPRICES"), o.price},
                    {QStringLiteral("NUMPAYEES"), tag(o.xml, "NumRecipients")},
                    {QStringLiteral("WHOSTAMP"), tag(o.xml, "EmailAddr")},
                    {QStringLiteral("DATESTAMP"), QStringLiteral("2013-01-15 10:30:00")}};
            return listReply(items);
        }
        // Only the PrePay form gets this far. Accepted orders are searched as well as pending
        // ones, so a prepayment is still found after SetPOrders has taken it off the waiting list.
        if (a == QLatin1String("GetOrder")) {
            for (const Order& o : accepted + pending)
                if (o.orderId == tag(x, "OrderID"))
                    return valueReply(QStringLiteral("PrePayment"), prepaymentRecord(o));
            return errorReply(QStringLiteral("404"), QStringLiteral("No such order"));
        }
        // Takes the order off the waiting list only; orders() still has it. An unknown id, or one
        // already taken off, reports 0 and is not noted as retrieved.
        if (a == QLatin1String("SetPOrders")) {
            const QString id = tag(x, "OrderID");
            const qsizetype before = pending.size();
            pending.removeIf([&](const Order& o) { return o.orderId == id; });
            const qsizetype marked = before - pending.size();
            if (marked)
                retrievedOrderIds << id;
            return valueReply(QStringLiteral("Result"), {{QStringLiteral("NumProcessed"), QString::number(marked)}});
        }
        if (a == QLatin1String("SendEM")) {
            emails << r;
            return valueReply(QStringLiteral("Result"), {{QStringLiteral("Status"), QStringLiteral("Sent")}});
        }
        // Every posted file is kept for secureFiles(). One of type BTIN also becomes a result that
        // ListBTINPOrders shows from then on, under the next free file id.
        if (a == QLatin1String("PostSecFile")) {
            secureFiles << r;
            // A result waits for the customer of the order it names.
            if (tag(x, "Type") == QLatin1String("BTIN"))
                results << BTINResult {
                    tag(x, "OrderID"), QString::number(nextFileId++), tag(x, "RealFileName"), r.file, false};
            return valueReply(QStringLiteral("Result"), {{QStringLiteral("Status"), QStringLiteral("Received")}});
        }
        return errorReply(QStringLiteral("400"), QStringLiteral("Unknown action"));
    }

    // A declined card leaves no order and uses up no order number. An approved one is stored with
    // its whole request, from which prepaymentRecord() later builds its reply.
    QString prePayment(const Request& r)
    {
        if (declineCards)
            return valueReply(QStringLiteral("Order"),
                {{QStringLiteral("AUTHSTATUS"), QStringLiteral("DECLINED")}, {QStringLiteral("AUTHCODE"), QString()},
                    {QStringLiteral("ORDERID"), QString()}, {QStringLiteral("CONFNUMBER"), QString()}});
        Order o;
        o.orderId = QString::number(nextOrderId++);
        o.confNumber = QStringLiteral("CONF") + o.orderId;
        // Taken as the program sent it, not worked out by quote(). The hash stays empty, so a
        // prepayment never counts as a duplicate of a submission.
        o.price = tag(r.xml, "TTLPrice");
        o.submissionType = QStringLiteral("PREPAY");
        o.xml = r.xml;
        accepted << o;
        pending << o;
        return valueReply(QStringLiteral("Order"),
            {{QStringLiteral("AUTHSTATUS"), QStringLiteral("APPROVED")},
                {QStringLiteral("AUTHCODE"), QStringLiteral("AUTH") + o.orderId},
                {QStringLiteral("ORDERID"), o.orderId}, {QStringLiteral("CONFNUMBER"), o.confNumber}});
    }

    // The service's own record of a charged prepayment (the request it took), as its GetOrder
    // reply gives it: never the request itself. The customer is the one the request's contact block
    // names: the service knows its customers by their e-mail address, so UserID and CustomerID are
    // that address. The card comes back masked to its last four digits, without its security code.
    static Pairs prepaymentRecord(const Order& o)
    {
        const QString& request = o.xml;
        const QString email = tag(request, "EmailAddr");
        // The mask is twelve X characters whatever the length of the number: one ending in 1111
        // comes back as XXXXXXXXXXXX1111.
        const QString card = tag(request, "CardNumber");
        return {{QStringLiteral("CustomerID"), email}, {QStringLiteral("UserID"), email},
            {QStringLiteral("FirstName"), tag(request, "FirstName")},
            {QStringLiteral("LastName"), tag(request, "LastName")},
            {QStringLiteral("Address1"), tag(request, "Address1")},
            {QStringLiteral("Address2"), tag(request, "Address2")}, {QStringLiteral("City"), tag(request, "City")},
            {QStringLiteral("State"), tag(request, "State")}, {QStringLiteral("ZipCode"), tag(request, "ZipCode")},
            {QStringLiteral("Country"), QStringLiteral("US")},
            {QStringLiteral("PhoneNumber"), tag(request, "TelephoneNumber")},
            {QStringLiteral("FaxNumber"), tag(request, "FaxNumber")},
            {QStringLiteral("CCFirstName"), tag(request, "ContactFirstName")},
            {QStringLiteral("CCLastName"), tag(request, "ContactLastName")},
            {QStringLiteral("CCNum"), QStringLiteral("XXXXXXXXXXXX") + card.right(4)},
            {QStringLiteral("ExpDate"), tag(request, "CardExp")}, {QStringLiteral("ResponseCode"), QStringLiteral("1")},
            {QStringLiteral("AvsCode"), QStringLiteral("Y")},
            {QStringLiteral("TransID"), QStringLiteral("TX") + o.orderId},
            {QStringLiteral("RecvDate"), QStringLiteral("2013-01-15 10:30:00")}, {QStringLiteral("Amount"), o.price}};
    }

    // Takes a submission, or recognises it as one it has. Either way the reply reads APPROVED;
    // DUPLICATE tells which it was.
    QString orderSub(const Request& r)
    {
        const QString& x = r.xml;
        const bool bulkTIN = tag(x, "BTINOrder") == QLatin1String("Y");
        const QString hash = tag(x, "OrderHash");
        auto reply = [this](const Order& o, const char* duplicate) {
            return valueReply(QStringLiteral("Order"),
                {{QStringLiteral("AUTHSTATUS"), QStringLiteral("APPROVED")},
                    {QStringLiteral("AUTHCODE"), QStringLiteral("AUTH") + o.orderId},
                    {QStringLiteral("ORDERID"), o.orderId}, {QStringLiteral("CONFNUMBER"), o.confNumber},
                    {QStringLiteral("PRICE"), o.price}, {QStringLiteral("DUPLICATE"), QString::fromLatin1(duplicate)}});
        };
        // A known hash gives back the first order with its old numbers and price, and nothing is
        // stored. An order without a hash, or one with IgnoreDupeHash set to Y, always becomes a
        // new order.
        if (tag(x, "IgnoreDupeHash") != QLatin1String("Y") && !hash.isEmpty())
            for (const Order& o : accepted)
                if (o.hash == hash)
                    return reply(o, "Y");
        Order o;
        o.orderId = QString::number(nextOrderId++);
        o.confNumber = QStringLiteral("CONF") + o.orderId;
        o.hash = hash;
        o.submissionType = bulkTIN ? QStringLiteral("BTIN") : QStringLiteral("SOFTWARE");
        // A TIN check is charged for all its recipients, other orders only for the number in
        // ChargeForRecipients. Two charged recipients with printing cost 2.00 + 1.50 = 3.50; a TIN
        // check of four costs 4.00 + 0.40 = 4.40.
        const int charged = (bulkTIN ? tag(x, "NumRecipients") : tag(x, "ChargeForRecipients")).toInt();
        o.price = quote(charged, tag(x, "PrintMail") == QLatin1String("Y"), bulkTIN,
            tag(x, "SecureFileDeliv") == QLatin1String("Y"));
        o.xml = x;
        o.file = r.file;
        o.fileName = r.fileName;
        // Two separate copies: taking the order off pending leaves the accepted one for the
        // duplicate check and for orders().
        accepted << o;
        pending << o;
        return reply(o, "N");
    }

    // Does not look at the retrieved mark, so a client can fetch the same result again after
    // SetBTINOrder.
    QByteArray btinResultFile(const Request& r)
    {
        for (const BTINResult& result : results)
            if (result.orderId == tag(r.xml, "OrderID") && result.fileId == tag(r.xml, "FileID")) {
                if (fault == Fault::MissingParts)
                    return "<TWKDoc>\r\n</TWKDoc>\r\n";
                // Either payload ends with its own line break, so the closing tag below starts a
                // new line.
                const QByteArray payload = fault == Fault::GarbageBase64
                    ? QByteArray("!!@@ this is not base64 @@!!\r\n%%%%####\r\n")
                    : base64Lines(result.content);
                return "<TWKDoc>\r\n<RealFileName>" + AnsiText::Encode(XmlEscape(result.realFileName))
                    + "</RealFileName>\r\n<SubmittedFile>\r\n" + payload + "</SubmittedFile>\r\n</TWKDoc>\r\n";
            }
        return AnsiText::Encode(errorReply(QStringLiteral("404"), QStringLiteral("No such result")));
    }

    // Searches pending orders only: once SetPOrders has marked an order, its file is answered with
    // 404.
    QByteArray orderFile(const Request& r)
    {
        for (const Order& o : pending)
            if (o.orderId == tag(r.xml, "OrderID")) {
                if (fault == Fault::MissingParts)
                    return "<TWKDoc>\r\n</TWKDoc>\r\n";
                QString tags;
                const Pairs values {{QStringLiteral("UserID"), tag(o.xml, "EmailAddr")},
                    {QStringLiteral("FirstName"), tag(o.xml, "FirstName")},
                    {QStringLiteral("LastName"), tag(o.xml, "LastName")},
                    {QStringLiteral("Address1"), tag(o.xml, "Address1")},
                    {QStringLiteral("Address2"), tag(o.xml, "Address2")}, {QStringLiteral("City"), tag(o.xml, "City")},
                    {QStringLiteral("State"), tag(o.xml, "State")}, {QStringLiteral("ZipCode"), tag(o.xml, "ZipCode")},
                    {QStringLiteral("Country"), QStringLiteral("US")},
                    {QStringLiteral("PhoneNumber"), tag(o.xml, "TelephoneNumber")},
                    {QStringLiteral("FaxNumber"), tag(o.xml, "FaxNumber")},
                    {QStringLiteral("PrintMail"), tag(o.xml, "PrintMail")},
                    {QStringLiteral("SecureFileDeliv"), tag(o.xml, "SecureFileDeliv")},
                    {QStringLiteral("DateStamp"), QStringLiteral("2013-01-15 10:30:00")},
                    {QStringLiteral("TTLPrices"), o.price}};
                for (const auto& [name, value] : values)
                    tags += QLatin1Char('<') + name + QLatin1Char('>') + value + QStringLiteral("</") + name
                        + QLatin1Char('>');
                // The tags are encoded as text, but the upload goes in byte for byte as it came.
                // With setKeepUploads(false) this part is empty.
                return "<TWKDoc>\r\n" + AnsiText::Encode(tags) + "\r\n" + o.file + "\r\n</TWKDoc>\r\n";
            }
        return AnsiText::Encode(errorReply(QStringLiteral("404"), QStringLiteral("No such order")));
    }
};

FakeProcessingService::FakeProcessingService()
    : d(std::make_unique<Impl>())
{
    d->caPath = d->dir.filePath(QStringLiteral("service-ca.pem"));
    QFile ca(d->caPath);
    // Closed when ca goes out of scope at the end of the constructor, so the file is complete
    // before a test can hand out its path.
    if (ca.open(QIODevice::WriteOnly))
        ca.write(trustedCertificate().certificatePem);
    // Set before listening, so that the first connection already finds a certificate.
    d->server.setSslConfiguration(serverConfiguration(trustedCertificate()));
    // A connection is pending once its handshake is done.
    QObject::connect(&d->server, &QTcpServer::pendingConnectionAvailable, &d->server, [this] { d->onConnection(); });
    // No port is named, so the system picks a free one; it is known only after this call.
    d->server.listen(QHostAddress::LocalHost);
    d->port = d->server.serverPort();
}

// Without a call to use() the program's settings were never touched and are left alone. Services
// used at the same time should go in the reverse order of their first use(), or one puts back the
// address of another that is already gone.
FakeProcessingService::~FakeProcessingService()
{
    if (d->hadUse) {
        sProcessingURL = d->previousUrl;
        if (d->hadCa)
            qputenv("TARNWICK_SERVICE_CA_FILE", d->previousCa);
        else
            qunsetenv("TARNWICK_SERVICE_CA_FILE");
        if (d->hadUrlSetting)
            qputenv("TARNWICK_PROCESSING_URL", d->previousUrlSetting);
        else
            qunsetenv("TARNWICK_PROCESSING_URL");
    }
}

// Depends on the fault of the moment: a copy taken before Fault::Refused is set still leads to the
// listening server.
QString FakeProcessingService::url() const
{
    return QStringLiteral("https://127.0.0.1:%1/index.php").arg(d->addressedPort());
}

QString FakeProcessingService::caFile() const
{
    return d->caPath;
}

void FakeProcessingService::use()
{
    // Only the first call saves. setFault() calls use() again, and saving then would take the
    // service's own address for the earlier one.
    if (!d->hadUse) {
        d->hadUse = true;
        d->previousUrl = sProcessingURL;
        d->hadCa = qEnvironmentVariableIsSet("TARNWICK_SERVICE_CA_FILE");
        d->previousCa = qgetenv("TARNWICK_SERVICE_CA_FILE");
        d->hadUrlSetting = qEnvironmentVariableIsSet("TARNWICK_PROCESSING_URL");
        d->previousUrlSetting = qgetenv("TARNWICK_PROCESSING_URL");
    }
    sProcessingURL = url();
    // A program started after this (start-up reads the address again) comes here too.
    qputenv("TARNWICK_PROCESSING_URL", url().toUtf8());
    qputenv("TARNWICK_SERVICE_CA_FILE", d->caPath.toLocal8Bit());
}

QList<FakeProcessingService::Request> FakeProcessingService::requests() const
{
    return d->log;
}

// Holds for every later request with this action until it is replaced. The empty action stands for
// a plain page fetch.
void FakeProcessingService::setReply(const QString& action, const QString& body)
{
    d->replies.insert(action, body);
}

// An empty function takes the handler away, and the action falls back to its set reply or the
// built-in answer.
void FakeProcessingService::setHandler(const QString& action, std::function<QByteArray(const Request&)> handler)
{
    if (handler)
        d->handlers.insert(action, std::move(handler));
    else
        d->handlers.remove(action);
}

// One fault holds at a time, and setting another replaces it. The order matters: the fault and the
// refusing port have to be in place before use() builds the address from them.
void FakeProcessingService::setFault(Fault fault)
{
    d->fault = fault;
    if (fault == Fault::Refused)
        d->holdRefusingPort();
    // Counts for connections made from now on; one already open keeps the certificate it started
    // with.
    d->server.setSslConfiguration(
        serverConfiguration(fault == Fault::UntrustedCertificate ? untrustedCertificate() : trustedCertificate()));
    // The program follows to the refusing port and back.
    if (d->hadUse)
        use();
}

// With false, the next ordinary reply also empties the files of orders stored earlier, not just
// the new one.
void FakeProcessingService::setKeepUploads(bool keep)
{
    d->keepUploads = keep;
}

QString FakeProcessingService::rawUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1/upload-raw").arg(d->addressedPort());
}

void FakeProcessingService::setAmountDue(const QString& amount)
{
    d->amountDue = amount;
}

void FakeProcessingService::setDeclineCards(bool decline)
{
    d->declineCards = decline;
}

// The ids are taken as given. If two results share both ids, GetBTINResult gives the first, while
// SetBTINOrder marks both.
void FakeProcessingService::addBTINResult(
    const QString& orderId, const QString& fileId, const QString& realFileName, const QByteArray& content)
{
    d->results << Impl::BTINResult {orderId, fileId, realFileName, content, false};
}

// Results marked by SetBTINOrder, as order id, slash, file id, such as 1000/1. Fetching the
// content alone does not count.
QStringList FakeProcessingService::retrievedBTIN() const
{
    QStringList out;
    for (const auto& result : d->results)
        if (result.retrieved)
            out << result.orderId + QLatin1Char('/') + result.fileId;
    return out;
}

QStringList FakeProcessingService::btinResults() const
{
    QStringList out;
    for (const auto& result : d->results)
        out << result.orderId + QLatin1Char('/') + result.fileId;
    return out;
}

// Prepayments and submissions in the order they were taken. A recognised duplicate adds nothing,
// and orders from addPendingOrder() are not among them.
QList<FakeProcessingService::Order> FakeProcessingService::orders() const
{
    return d->accepted;
}

// The caller fills in the order id, and the xml as well: the lists and replies read the
// recipients, names and addresses from it.
void FakeProcessingService::addPendingOrder(const Order& order)
{
    d->pending << order;
}

QStringList FakeProcessingService::retrievedOrders() const
{
    return d->retrievedOrderIds;
}

QList<FakeProcessingService::Request> FakeProcessingService::emails() const
{
    return d->emails;
}

QList<FakeProcessingService::Request> FakeProcessingService::secureFiles() const
{
    return d->secureFiles;
}

// Read when a trickle starts, so a reply already trickling keeps its pace.
void FakeProcessingService::setTrickleInterval(int msecs)
{
    d->trickleMsecs = msecs;
}

qint64 FakeProcessingService::streamedBytes() const
{
    return d->streamed;
}
