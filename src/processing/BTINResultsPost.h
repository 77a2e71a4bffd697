#pragma once

#include <QString>
#include <functional>

// Posting an IRS Bulk TIN result back to the customer of the order it was requested for. The
// result file lies in the work folder of its request run, named like the request file
// ("<order id>BTIN<stamp>..."). It is joined with the run's set-aside lines into
// "<base>.final.txt", reduced to "account,code" lines in <data folder>/Tmp/BTINOUT/<order id><stamp>.txt,
// uploaded for the customer (PostSecFile, Type "BTIN") and noted on the order.
//
// A file belongs to an order when its own name begins with the order id directly followed by
// "BTIN": the result of order 1234 is never taken for order 234. Folder names may hold dots.
namespace BTINResultsPost {

struct Order
{
    QString orderId;
    QString orderType;
    QString customerId; // the customer's user id at the service, also its e-mail address
};

// Appends the order note; false when it could not be written (the appender has said why).
using NoteAppender = std::function<bool(const QString& orderId, const QString& text)>;

// The work files of a result file: the base is its folder and its name up to the first ".".
QString BaseOf(const QString& resultFile);

// The whole posting; every stop shows its message and gives false. resultsFile receives the
// customer's file's path once it is named (it stays after a failed upload).
bool Post(
    const Order& order, const QString& resultFile, const NoteAppender& appendNote, QString* resultsFile = nullptr);

} // namespace BTINResultsPost
