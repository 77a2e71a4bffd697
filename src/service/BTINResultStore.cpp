/*
 * Turns the service's reply into a result document and saves it with its order. ReadReply works on
 * the reply text alone, line by line, and gives a Result only if the whole payload decodes. Store
 * then sets the order to "R" and writes the document in one transaction, so neither change is
 * committed without the other. Both show their own message on failure, so a caller only has to
 * stop.
 */
#include "service/BTINResultStore.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/TextHelpers.h"
#include "app/TransactionScope.h"
#include "data/cTWK.h"
#include "validation/cValidator.h"

#include <QList>

namespace BTINResultStore {

namespace {

constexpr int kErrorNumber = 50320;

void say(const QString& text)
{
    Prompter::current().info(QString(), text);
}

QList<QByteArray> linesOf(const QByteArray& reply)
{
    QList<QByteArray> lines = reply.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// The name the service gives the result, as a name only: cleaned of what a stored text must not
// hold, and of any folder in front of it.
QString cleanDocName(QString name)
{
    // Unescaping comes first so that the cleaning also sees characters that were written as XML
    // entities.
    name = XmlUnescape(name);
    cValidator::oValidator().StripCharsDB(name);
    const qsizetype slash = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    // With no slash in the name both searches give -1, so the cut starts at 0 and keeps the whole
    // name; otherwise only the part after the last slash remains.
    return name.mid(slash + 1).trimmed();
}

} // namespace

std::optional<Result> ReadReply(const QByteArray& reply)
{
    const QList<QByteArray> lines = linesOf(reply);

    // Only the first 16 lines are searched for the file name, which keeps the search out of a long
    // payload. They are joined without breaks, so an element spread over several lines reads as
    // one.
    QByteArray header;
    for (qsizetype i = 0; i < lines.size() && i < 16; ++i)
        header += lines[i];

    // The Base64 lines between the SubmittedFile tags; text beside a tag on its line counts.
    QList<QByteArray> payload;
    bool started = false;
    for (const QByteArray& line : lines) {
        if (!started) {
            const qsizetype at = line.indexOf("<SubmittedFile>");
            if (at < 0)
                continue;
            started = true;
            // Text in front of the opening tag is dropped and text after it is the first piece of
            // the payload.
            const QByteArray rest = line.mid(at + qstrlen("<SubmittedFile>")).trimmed();
            if (!rest.isEmpty())
                payload.append(rest);
            continue;
        }
        const qsizetype end = line.indexOf("</SubmittedFile>");
        // On the closing line only the text before the tag belongs to the payload, and reading
        // stops there, so whatever follows in the reply is ignored.
        const QByteArray part = (end < 0 ? line : line.left(end)).trimmed();
        if (!part.isEmpty())
            payload.append(part);
        if (end >= 0)
            break;
    }
    if (!started) {
        Prompter::current().error(QStringLiteral("ImportBTINResult()"),
            QStringLiteral("Import BTIN File Error: %1-The reply holds no result file.").arg(kErrorNumber));
        return std::nullopt;
    }

    Result result;
    // Each line by itself, as it was written: a line that is not Base64 refuses the whole result.
    for (const QByteArray& line : payload) {
        // Decoding line by line allows padding at the end of every line: "QQ==" and "Qg==" give A
        // and B, whereas joined into one text the padding in the middle would be an error.
        QByteArray::FromBase64Result decoded
            = QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            say(QStringLiteral("Failed to convert file from Base64 to Binary! Please try again!"));
            return std::nullopt;
        }
        result.Document += *decoded;
        StatusReporter::current().ProcessEvents();
    }
    // Tags with nothing between them leave the payload empty, so the loop above never runs and the
    // result is refused here.
    if (result.Document.isEmpty()) {
        say(QStringLiteral("Failed to load Response doc into DB stream. Please try again."));
        return std::nullopt;
    }
    result.DocName = cleanDocName(GetTagValue(QString::fromLatin1(header), QStringLiteral("RealFileName")));
    return result;
}

bool Store(const QString& companyID, const QString& orderID, const Result& result)
{
    cTWK& twk = cTWK::Instance();
    DbConnection& db = *twk.Connection();
    DbError error;
    // The transaction opens before the order is read, so the reading and both writes belong
    // together; every early return below leaves without a commit.
    TransactionScope tx(db, &error);
    if (!tx.ok()) {
        say(QStringLiteral("Failed to update order data. Please try again."));
        return false;
    }

    const QString now = Clock::stamp();
    std::optional<cTWKBTINResults> current = twk.GetTWKBTINResult(companyID, orderID);
    // A record with an empty OrderID is treated like no record: there is no order to update.
    if (!current || current->OrderID.isEmpty()) {
        say(QStringLiteral("Failed to update order data. Please try again."));
        return false;
    }
    // The record as read is kept beside the changed copy because CompareAndUpdate takes both.
    cTWKBTINResults retrieved = *current;
    retrieved.RecvDate = now;
    retrieved.Status = QStringLiteral("R");
    if (!twk.CompareAndUpdate(*current, retrieved, RecordKind::BTINResults, true)) {
        say(QStringLiteral("Failed to update order data. Please try again."));
        return false;
    }

    cTWKBTINResultDocs doc;
    doc.OrderID = orderID;
    doc.CompanyID = companyID;
    doc.DocName = result.DocName;
    doc.XMLSourceDoc = result.Document;
    doc.WhoStamp = twk.CurrentUser.UserID;
    doc.DateStamp = now;

    // A result fetched again (its order listed again by the service) replaces the stored one.
    std::optional<QSqlQuery> stored
        = db.select({QStringLiteral("SELECT * FROM \"BTINResultDocs\" WHERE \"CompanyID\" = ? AND \"OrderID\" = ?"),
                        {companyID, orderID.toLongLong()}},
            &error);
    bool written = false;
    // There are three cases: a stored row is updated, no row leads to an insert, and a failed
    // query does neither, leaving written false so that the message below is shown.
    if (stored && stored->next()) {
        cTWKBTINResultDocs before = cTWK::GetTWKBTINResultDoc(*stored);
        // The row has been copied into before, so the query is released ahead of the write.
        stored.reset();
        written = twk.CompareAndUpdate(before, doc, RecordKind::BTINResultDoc, true);
    } else if (stored) {
        stored.reset();
        written = twk.Insert(doc, RecordKind::BTINResultDoc, true);
    }
    if (!written) {
        say(QStringLiteral("Unable to insert XML Doc into DB. Please try again."));
        return false;
    }
    // Until this succeeds neither the "R" status nor the document is final, so a failed commit is
    // reported like a failed write.
    if (!tx.commit(&error)) {
        say(QStringLiteral("Unable to insert XML Doc into DB. Please try again."));
        return false;
    }
    return true;
}

} // namespace BTINResultStore
