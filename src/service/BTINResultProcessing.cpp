/*
 * Walks the stored result text of one order and matches each line to its recipient. Process and
 * Export both run through EachFound, which loads the lines, looks up the recipients and hands each
 * pair to a callback; they differ in the filter, the callback and the closing message. Failures go
 * through Fail, which shows the message and returns false, so returning its value both reports the
 * error and stops the walk. The walk does not test the order's status, so CheckRetrieved is for
 * the caller to use beforehand.
 */
#include "service/BTINResultProcessing.h"

#include "app/AnsiText.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/FieldCipher.h"
#include "data/RowReader.h"
#include "data/cTWK.h"

#include <QIODevice>

namespace {

// The number our own refusals carry in the failure message.
constexpr int kErrorNumber = 50310;

const QString kFailureTitle = QStringLiteral("cmdProcess_Click()");

// A CSV field in double quotes, a quote inside it doubled.
QString quoted(QString value)
{
    // Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
    // too: Al "Bo" Day becomes "Al ""Bo"" Day".
    value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

BTINResultProcessing::BTINResultProcessing(const QString& companyID, const QString& orderID)
    : companyID_(companyID)
    , orderID_(orderID)
{ }

QString BTINResultProcessing::GetResultCodeText(const QString& code)
{
    // A code is the position of its text in this list, so the order of the entries must not
    // change, and a new entry also needs the upper bound below raised.
    static const QStringList texts = {
        QStringLiteral("Good Match"),
        QStringLiteral("TIN Missing"),
        QStringLiteral("TIN Not Issued"),
        QStringLiteral("Name/TIN Do not match IRS Records"),
        QStringLiteral("Invalid TIN Matching Request"),
        QStringLiteral("Duplicate TIN Matching Request"),
        QStringLiteral("Matched on SSN"),
        QStringLiteral("Matched on EIN"),
        QStringLiteral("Matched on EIN and SSN"),
    };
    // Only a single digit from 0 to 8 passes, which keeps the index inside the nine texts: "7"
    // gives entry 7, "Matched on EIN", while "9", "10" and an empty code give the empty text.
    if (code.size() != 1 || code[0] < u'0' || code[0] > u'8')
        return QString();
    return texts.at(code[0].unicode() - u'0');
}

bool BTINResultProcessing::IsMatch(const QString& code)
{
    // The comparison is exact, so an empty or unknown code counts as unmatched and Process lists
    // its recipient with an empty Problem.
    return code == u"0" || code == u"6" || code == u"7" || code == u"8";
}

bool BTINResultProcessing::CheckRetrieved(const QString& status)
{
    if (status == u"R")
        return true;
    Prompter::current().info(QString(),
        QStringLiteral("In order to process a Bulk TIN File, the system first needs to retrieve it. Please click on "
                       "'Import Available Results' button first, and try again."));
    return false;
}

bool BTINResultProcessing::Fail(const QString& description)
{
    Prompter::current().error(
        kFailureTitle, QStringLiteral("Process Bulk TIN Error: %1-%2").arg(kErrorNumber).arg(description));
    return false;
}

bool BTINResultProcessing::LoadLines(QList<Line>& lines)
{
    DbConnection* db = cTWK::Instance().Connection();
    DbError error;
    std::optional<QSqlQuery> q
        = db->select({QStringLiteral("SELECT * FROM \"BTINResultDocs\" WHERE \"OrderID\" = ? AND \"CompanyID\" = ?"),
                         {orderID_.toLongLong(), companyID_}},
            &error);
    if (!q)
        return Fail(error.text);
    if (!q->next())
        return Fail(QStringLiteral("The stored result of order %1 cannot be found.").arg(orderID_));
    const cTWKBTINResultDocs doc = cTWK::GetTWKBTINResultDoc(*q);
    // A row without a document decodes to empty text, which yields no lines; the run then
    // completes with nothing listed.
    const QString text = AnsiText::Decode(doc.XMLSourceDoc.value_or(QByteArray()));
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Lines may end in CR LF or LF alone. A CR left in place would stay on the code, and "0"
        // with a CR after it would no longer count as a match.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.contains(QLatin1Char(',')))
            continue;
        // Further fields are ignored: "B7|12,3,x" gives the account "B7|12" and the code "3".
        lines.append({line.section(QLatin1Char(','), 0, 0), line.section(QLatin1Char(','), 1, 1)});
    }
    return true;
}

bool BTINResultProcessing::Lookup(const QString& account, Row& row, bool& found)
{
    found = false;
    const qsizetype bar = account.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return Fail(QStringLiteral("The result account '%1' names no recipient.").arg(account));
    const QString batchID = account.left(bar);
    // Anything after a second bar is dropped, so "B7|12|x" still gives batch "B7" and Seq 12.
    const QString seqText = account.mid(bar + 1).section(QLatin1Char('|'), 0, 0);
    bool isNumber = false;
    const int seq = seqText.trimmed().toInt(&isNumber);
    // toInt gives 0 for text that is no number; without this check such an account would be looked
    // up as Seq 0.
    if (!isNumber)
        return Fail(QStringLiteral("The result account '%1' names no recipient.").arg(account));

    DbError error;
    // The account does not carry the FormID, so it is read from the row found. Correction copies
    // are left out by the same condition that LoadRecipientCount uses.
    std::optional<QSqlQuery> q = cTWK::Instance().Connection()->select(
        {QStringLiteral("SELECT \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"TaxID\", \"Name1\", \"Encrypted\" "
                        "FROM \"Recipient\" WHERE \"CompanyID\" = ? AND \"BatchID\" = ? AND \"Seq\" = ? "
                        "AND (\"CorrectedReturn\" NOT IN ('G', 'C') OR \"CorrectedReturn\" IS NULL)"),
            {companyID_, batchID, seq}},
        &error);
    if (!q)
        return Fail(error.text);
    // A recipient that is gone is not an error: found stays false, and EachFound moves on to the
    // next line.
    if (!q->next())
        return true;
    const RowReader r(q->record());
    row.CompanyID = r.Text(QStringLiteral("CompanyID"));
    row.FormID = r.Text(QStringLiteral("FormID"));
    row.BatchID = r.Text(QStringLiteral("BatchID"));
    row.Seq = r.Text(QStringLiteral("Seq"));
    row.TaxID = r.Text(QStringLiteral("TaxID"));
    row.Name1 = r.Text(QStringLiteral("Name1"));
    const FieldCipher* cipher = cTWK::Instance().RecipientCipher();
    // The flag is kept per row, so enciphered and plain recipients can stand side by side; a row
    // without "Y" is taken as stored.
    if (cipher && r.Text(QStringLiteral("Encrypted")) == u"Y") {
        row.TaxID = cipher->Decrypt(row.TaxID).value_or(row.TaxID);
        row.Name1 = cipher->Decrypt(row.Name1).value_or(row.Name1);
    }
    found = true;
    return true;
}

bool BTINResultProcessing::EachFound(
    bool mismatchesOnly, const std::function<bool(const Line&, const Row&)>& take, const QString& done)
{
    bool ok = true;
    {
        // The inner block ends the busy state before the closing message is shown.
        BusyGuard busy(QStringLiteral("Processing result for order %1...").arg(orderID_));
        QList<Line> lines;
        ok = LoadLines(lines);
        for (const Line& line : std::as_const(lines)) {
            if (!ok)
                break;
            // Matches are skipped before the lookup, so a matched line with a malformed account
            // does not stop Process, although it does stop Export.
            if (mismatchesOnly && IsMatch(line.code))
                continue;
            Row row;
            bool found = false;
            ok = Lookup(line.account, row, found);
            if (ok && found)
                ok = take(line, row);
            StatusReporter::current().ProcessEvents();
        }
    }
    if (ok)
        Prompter::current().info(QString(), done);
    return ok;
}

bool BTINResultProcessing::Process(QList<Row>& rows)
{
    rows.clear();
    return EachFound(
        true,
        [&rows](const Line& line, const Row& found) {
            // Lookup leaves Problem empty, so the text for the code is filled in on a copy of the
            // row.
            Row row = found;
            row.Problem = GetResultCodeText(line.code);
            rows.append(row);
            return true;
        },
        QStringLiteral("Processing Complete!"));
}

bool BTINResultProcessing::Export(QIODevice& out)
{
    return EachFound(
        false,
        [this, &out](const Line& line, const Row& row) {
            const QString csv = row.TaxID + QLatin1Char(',') + quoted(row.Name1) + QLatin1Char(',')
                + quoted(GetResultCodeText(line.code));
            // write returns -1 on failure; Fail then shows the device's error and its false ends
            // the walk.
            return out.write(AnsiText::Encode(csv) + "\r\n") >= 0 || Fail(out.errorString());
        },
        QStringLiteral("Export Complete!"));
}
