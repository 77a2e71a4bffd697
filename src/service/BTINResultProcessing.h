#pragma once

#include <QList>
#include <QString>
#include <functional>

class QIODevice;

// Working on the stored Bulk TIN Matching result of one order of a company: listing the recipients
// whose TIN did not match, and exporting every result of the order as CSV. Nothing here writes to
// the database; a Recipient row is never changed by a result.
//
// The stored result is a text of lines "<BatchID>|<Seq>,<code>", the account being the one the
// request file carried for the recipient. A line without "," is not a result line.
class BTINResultProcessing
{
public:
    // One recipient whose result is listed.
    struct Row
    {
        QString CompanyID;
        QString FormID;
        QString BatchID;
        QString Seq;
        QString TaxID; // in clear, also when the row is stored enciphered
        QString Name1;
        QString Problem;
    };

    BTINResultProcessing(const QString& companyID, const QString& orderID);

    // The text of an IRS result code; the empty text for a code outside the table.
    static QString GetResultCodeText(const QString& code);
    // Codes 0, 6, 7 and 8: the TIN matched.
    static bool IsMatch(const QString& code);

    // The order's result must have been retrieved (status "R"); otherwise the user is told to
    // import it first and this gives false.
    static bool CheckRetrieved(const QString& status);

    // The recipients of the unmatched results, in result order. False, after the message, when the
    // stored result cannot be read or a line of it names no recipient; rows holds what was listed
    // before that line.
    bool Process(QList<Row>& rows);
    // One CSV line per result whose recipient is found, matched or not: the TaxID, the name and
    // the result text, quoted. False, after the message, as for Process; the lines before stay.
    bool Export(QIODevice& out);

private:
    struct Line
    {
        QString account;
        QString code;
    };
    bool LoadLines(QList<Line>& lines);
    // The recipient of an account; false (failure set) when the account is not "<BatchID>|<Seq>"
    // with a whole-number Seq or the lookup fails. found is false for a recipient that is gone.
    bool Lookup(const QString& account, Row& row, bool& found);
    bool Fail(const QString& description);
    // Hands each result line whose recipient is found to take, in result order, under the busy
    // state (matches too unless mismatchesOnly). False when a step failed (after its message) or
    // take returned false; then "done" is not said.
    bool EachFound(bool mismatchesOnly, const std::function<bool(const Line&, const Row&)>& take, const QString& done);

    QString companyID_;
    QString orderID_;
};
