#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The program's HTTP(S) client for the processing service: one request at a time, synchronous for
// its caller while window events keep running, with the transfer window shown meanwhile (through
// TransferProgress, whose Cancel aborts the request). Every request gets a client of its own. The
// service's certificate is always verified; the CA file of the settings adds to the trusted
// authorities.
//
// Nothing the service sends is taken without bounds: a reply larger than its limit is cut off and
// refused, a request that goes without progress for the idle time-out is given up, and so is one
// that is not over by its deadline, however it trickles, or by its ceiling, however long the idle
// time-out is set.
//
// The transport says nothing to the user: the wording of every failure belongs to the callers,
// which find why the request failed in Reason.
class ServiceTransport
{
public:
    ServiceTransport();
    ~ServiceTransport();

    QString URL;
    QString PageName;
    QString Action;
    // The reply body goes to a file in the data folder's Tmp folder (owner-only), and Response
    // (and the result of the send) is that file's path.
    bool ResponseAsFileName = false;
    // The most bytes the reply body may hold; 0 for the default of its kind (kTextReplyLimit, or
    // kFileReplyLimit for a reply taken as a file). Never above kFileReplyLimit.
    qint64 MaxReplyBytes = 0;
    // The whole call's ceiling: CeilingBaseMsecs, and a second more for every
    // CeilingFloorBytesPerSecond bytes of the request and of the most its reply may hold. Unlike
    // the deadline it does not grow with the idle time-out. Tests shorten it.
    qint64 CeilingBaseMsecs = kCeilingBaseMsecs;
    qint64 CeilingFloorBytesPerSecond = kSlowestBytesPerSecond;
    // The reply body (or its file's path). After a request that could not be made at all:
    // "<error number>: <description>", and the send returned an empty text.
    QString Response;
    // The latest request failed: it could not be made or was given up, or the service answered
    // with an error status (then Response holds whatever body came with it, up to its limit).
    bool HasError = false;
    // Why the latest request failed, in words a user can act on; empty after a success.
    QString Reason;
    // The request reached the service whole (it answered, or the upload was complete) before the
    // failure; false when nothing can have been taken by it.
    bool Delivered = false;
    // The user cancelled the latest request.
    bool Cancelled = false;

    // A plain GET of URL.
    QString GetPageData();
    // A form POST of ServerToken, PageName, Action and XMLReq, in this order.
    QString SendString(const QString& sString);
    // The same four fields as a multipart form, then the file part XMLFile with the file's
    // contents, read from disk as it is sent.
    QString SendFile(const QString& sXMlReq, const QString& sFile);

    // The error number of a request that found the file to send unreadable.
    static constexpr int kFileUnreadable = 1001;
    // The error number of a request that went past the idle time-out or its deadline.
    static constexpr int kTimedOut = 1002;
    // The error number of a reply larger than its limit.
    static constexpr int kTooLarge = 1003;
    // The error number of a request the user cancelled.
    static constexpr int kCancelled = 1004;

    // A text reply holds at most this many bytes.
    static constexpr qint64 kTextReplyLimit = qint64(4) << 20;
    // No reply, whatever the call, holds more than this many bytes.
    static constexpr qint64 kFileReplyLimit = qint64(1) << 30;
    // The slowest transfer a deadline allows for: bytes per second.
    static constexpr qint64 kSlowestBytesPerSecond = 16 * 1024;
    // The longest a whole request may take so far: twice the idle time-out, and a second more for
    // every kSlowestBytesPerSecond bytes moved (sent and received). A transfer that keeps up that
    // pace is never cut; one that trickles is given up.
    static qint64 DeadlineMsecs(qint64 idleMsecs, qint64 bytesMoved);
    // The client's own time-out for a whole call: 1,200 seconds.
    static constexpr qint64 kCeilingBaseMsecs = 1200 * 1000;
    // The longest a whole request may take, whatever else: baseMsecs, and a second for every
    // floorBytesPerSecond bytes of the request and of the reply's limit.
    static qint64 CeilingMsecs(qint64 baseMsecs, qint64 floorBytesPerSecond, qint64 requestBytes, qint64 replyLimit);

private:
    // requestBytes: the size of what is sent, for the ceiling.
    QString run(
        qint64 requestBytes, const std::function<QNetworkReply*(QNetworkAccessManager&, QNetworkRequest&)>& start);
    void fail(int number, const QString& description);
};
