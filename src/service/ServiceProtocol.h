#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;
class SimpleElement;

// The service's protocol: request documents, the XMLReq field, the checks every caller makes on a
// reply, with their messages, and the reading of reply values.
namespace ServiceProtocol {

// The customer side's request: "<TWKDoc><Registration>", the contact block of the registration,
// "</Registration>", body and "</TWKDoc>"; the XML declaration first when xmlDeclaration.
QString RequestDocument(const QString& body, bool xmlDeclaration = false);
// The processing side's request: "<TWKDoc>", body and "</TWKDoc>", no contact block.
QString ProcessingDocument(const QString& body);
// "<name>" + the value escaped + "</name>": every value that goes into a request goes through it.
QString Element(const QString& name, const QString& value);
// The XMLReq field: the request's Windows-1252 bytes in Base64, one line.
QByteArray EncodeXMLReq(const QString& request);

// The messages of the checks.
inline const QString kUnableToIssue = QStringLiteral("Unable to issue transaction. Please try again.");
inline const QString kNoResponse = QStringLiteral("Failed to get response within time alloted. Please try again.");
inline const QString kNoTWKDoc = QStringLiteral("Failed to get TWKDoc declaration. Invalid file. Please try again");
inline const QString kErrorInFile = QStringLiteral("Error found in response. Please try again:");
// How a failed request ends its message: whether the service can have taken any of it.
inline const QString kNothingSent = QStringLiteral("Nothing was sent or marked.");
inline const QString kNothingMarked
    = QStringLiteral("Nothing was marked here; the service may have received the request.");

// The longest line a reply taken as a file may hold, in bytes; its lines are read one at a time.
constexpr qint64 kMaxReplyLine = qint64(1) << 20;

// The message of a request that failed in the transport or got an error status:
// kUnableToIssue, why (the transport's reason, then the service's own error text when the body
// carries one), and whether anything was sent.
QString TransportFailure(const QString& reason, const QByteArray& body, bool delivered);
// The service's own words in an error body: "<code>-<text>" of a TWKDoc error reply, or a short
// plain text; empty for anything else (an HTML page, a long or binary body).
QString ServiceErrorText(const QByteArray& body);
// Reads the next line of a reply (its CR LF taken off). False, with the line empty, when the line
// is longer than kMaxReplyLine bytes; the reading then stops.
bool ReadReplyLine(QIODevice& in, QByteArray* line);

// The outcome of the checks on a text reply.
struct TextReply
{
    // The message of the check that failed; empty when the reply passed every check.
    QString message;
    // The reply could not be read as a document (not well-formed, or an error reply without its
    // parts): the caller reports it as an unexpected error, with its own box.
    bool unexpected = false;
    // The document element of a reply that passed.
    std::shared_ptr<SimpleElement> root;
};

// Checks a text reply in their order: transport error, empty, no "<TWKDoc>", not well-formed,
// "<Error>". errorPrefix opens the message of an error reply ("Error: " or "ERROR: ").
TextReply CheckTextReply(
    bool hasError, const QString& returned, const QString& errorPrefix = QStringLiteral("Error: "));
// Checks a reply taken as a file: transport error, no path, then the scan of its first ten lines
// for "<Error>" and "<TWKDoc>". The message of the check that failed, or empty.
QString CheckFileReply(bool hasError, const QString& path);
// The scan of a reply taken as a file, on its bytes.
QString CheckFileReplyHead(QIODevice& reply);

// A value of a value reply: the grandchildren of the document element, names compared
// upper-cased, the last occurrence wins; fallback when there is none.
QString Value(const SimpleElement& root, const QString& name, const QString& fallback = QString());
// The items one level deeper (document > group > item > value): one map per item element, of the
// wanted names (upper-cased keys) that the item holds.
QList<QHash<QString, QString>> Items(const SimpleElement& root, const QStringList& names);

} // namespace ServiceProtocol
