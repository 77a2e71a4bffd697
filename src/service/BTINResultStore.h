#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A Bulk TIN Matching result as the service sends it, and its storing. The reply is a document
// whose header names the result file (RealFileName) and whose SubmittedFile element holds the
// result in Base64 lines.
//
// The file name is only ever stored as the document's name, cleaned; it never becomes a path.
// A payload that is not clean Base64 is refused before anything is written.
namespace BTINResultStore {

struct Result
{
    QString DocName;
    QByteArray Document;
};

// The result a reply carries. nullopt after the message when there is no SubmittedFile element,
// the payload is not Base64 or it decodes to nothing.
std::optional<Result> ReadReply(const QByteArray& reply);

// The order's result stored and its BTINResults row at "R" with RecvDate now, in one transaction:
// nothing of it is written when any step fails (false after the message). A result stored before
// for the order is replaced, never added a second time.
bool Store(const QString& companyID, const QString& orderID, const Result& result);

} // namespace BTINResultStore
