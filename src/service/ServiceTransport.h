#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The program's HTTP(S) client for the processing service: one request at a time, synchronous for
// its caller while window events keep running, with the transfer window shown meanwhile (through
// TransferProgress). Every request gets a client of its own. The service's certificate is always
// verified; the CA file of the settings adds to the trusted authorities.
//
// The transport says nothing to the user: the wording of every failure belongs to the callers.
class ServiceTransport
{
public:
    ServiceTransport();
    ~ServiceTransport();

    QString URL;
    QString PageName;
    QString Action;
    // The reply body goes to a file in the data folder's Tmp folder, and Response (and the result
    // of the send) is that file's path.
    bool ResponseAsFileName = false;
    // The reply body (or its file's path). After a request that could not be made at all:
    // "<error number>: <description>", and the send returned an empty text.
    QString Response;
    // The latest request failed: it could not be made, or the service answered with an error
    // status (then Response holds whatever body came with it).
    bool HasError = false;

    // A plain GET of URL.
    QString GetPageData();
    // A form POST of ServerToken, PageName, Action and XMLReq, in this order.
    QString SendString(const QString& sString);
    // The same four fields as a multipart form, then the file part XMLFile with the file's
    // contents, read from disk as it is sent.
    QString SendFile(const QString& sXMlReq, const QString& sFile);

    // The error number of a request that found the file to send unreadable.
    static constexpr int kFileUnreadable = 1001;
    // The error number of a request that went past the time-out.
    static constexpr int kTimedOut = 1002;

private:
    QString run(const std::function<QNetworkReply*(QNetworkAccessManager&, QNetworkRequest&)>& start);
    void fail(int number, const QString& description);
};
