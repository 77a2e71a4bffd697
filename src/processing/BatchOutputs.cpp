/*
 * Turns a stored batch into files on disk. The FIRE and print-and-mail functions each describe
 * their file as a BatchFileRun::Files value (dialog title, file stem, suffixes, callbacks) and
 * hand it to BatchFileRun::Run, which carries out the run. The report goes its own way: it checks
 * the members, asks for a folder, collects the whole text in memory and only then creates the
 * file. In all three, the callbacks or steps work on the member list as checked against the batch,
 * and not directly on the screen's list.
 */
#include "processing/BatchOutputs.h"

#include "app/Clock.h"
#include "app/CommonDialogs.h"
#include "app/DbConnection.h"
#include "app/DbHold.h"
#include "app/Desktop.h"
#include "app/FreeFileStem.h"
#include "app/OwnerOnly.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/FieldCipher.h"
#include "data/StoredRow.h"
#include "data/cTWK.h"
#include "fire/BatchFileName.h"
#include "fire/cFIREFormat.h"
#include "processing/BatchAsShown.h"
#include "processing/BatchFiles.h"
#include "processing/BatchMembers.h"
#include "processing/StaleEdit.h"
#include "xml/mXMlGen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <functional>

namespace BatchOutputs {
namespace {

// The NULL test is needed: in SQL, NULL NOT IN ('G', 'C') is unknown, not true, so recipients
// without a value would drop out of the count. The text works only in a query that names the
// recipient table R.
const QString kNotCopy = QStringLiteral("(R.\"CorrectedReturn\" IS NULL OR R.\"CorrectedReturn\" NOT IN ('G', 'C'))");

// The FIRE files a run wrote, each with the upload type the FIRE system must be given for it.
QStringList FireFileLines(const QString& original, const QString& correction)
{
    // An empty path gives no line, so a run with only a correction file yields one line, and one
    // with neither yields an empty list.
    QStringList lines;
    if (!original.isEmpty())
        lines << QStringLiteral("Upload as an Original File: ") + QDir::toNativeSeparators(original);
    if (!correction.isEmpty())
        lines << QStringLiteral("Upload as a Correction File: ") + QDir::toNativeSeparators(correction);
    return lines;
}

} // namespace

Outcome GenerateFireFile(DbConnection& db, const QString& batchId, const QList<BatchMember>& shown,
    const FireTransmitter& transmitter, const QString& user, int* payees)
{
    // The callbacks below share this object by reference: the write callback reads back from it
    // what the writing left there. It must outlive the run, which it does because Run is called
    // before this function returns.
    cFIREFormat fire(db, transmitter);
    // While recipient encryption is on, the payees' protected fields are stored enciphered, and the
    // file takes them deciphered with the session's key.
    fire.decipherWith(cTWK::Instance().RecipientCipher());
    // The order of the suffixes matters: the callbacks take index 0 as the original file and index
    // 1 as the correction file.
    BatchFileRun::Files files {QStringLiteral("Select SpecFile Output Directory"),
        QStringLiteral("IRST-") + BatchFileNamePart(batchId),
        {QStringLiteral(".irs"), QStringLiteral("-Correction.irs")}, QStringLiteral("IRS Spec File"),
        [&](const QList<BatchMember>& members, QStringList& paths, int& count,
            QMap<qint64, cFIREFormat::FiledOrder>& filed) {
            // On failure the paths, the count and the filed orders are left as they came in.
            if (!fire.WriteSpecFiles(OrderNumbers(members), batchId, paths[0], paths[1]))
                return false;
            // The paths asked for give way to those the engine reports, so these must be read
            // after the writing.
            paths[0] = fire.originalFile();
            paths[1] = fire.correctionFile();
            count = fire.RecipProc;
            filed = fire.filed();
            return true;
        },
        [&] { return fire.TransmitterComplete(); },
        [](const QStringList& named) { return FireFileLines(named.value(0), named.value(1)); }};
    return BatchFileRun::Run(db, BatchKind::Fire(), batchId, shown, user, files, payees);
}

Outcome GeneratePMFile(DbConnection& db, const QString& batchId, const QList<BatchMember>& shown, const QString& user)
{
    // One suffix means one path, index 0. The filed-orders parameter has no name because this
    // callback leaves that map untouched.
    BatchFileRun::Files files {QStringLiteral("Select PM XML Output Directory"),
        QStringLiteral("TWK-PM-XML-") + BatchFileNamePart(batchId), {QStringLiteral(".xml")},
        QStringLiteral("PM XML File"),
        [](const QList<BatchMember>& members, QStringList& paths, int& count, QMap<qint64, cFIREFormat::FiledOrder>&) {
            TransmittalFile file;
            if (!GeneratePMXMLFileAt(BareOrderList(members), paths[0], false, file))
                return false;
            count = file.RecipientCount;
            return true;
        }};
    return BatchFileRun::Run(db, BatchKind::PrintMail(), batchId, shown, user, files);
}

// Returns early through `fail` at every refusal, so an empty result always comes with a message to
// the operator. No file exists until the rows have been read and at least one was found.
QString GenerateReport(DbConnection& db, const QString& batchId, const QList<BatchMember>& shown, bool* stale)
{
    Prompter& prompter = Prompter::current();
    StatusReporter& status = StatusReporter::current();
    // Clears the status text and returns an empty path, so that a caller can write `return
    // fail(...)`. An empty message skips the first box and shows only the general one.
    const auto fail = [&](const QString& message) {
        if (!message.isEmpty())
            prompter.info(QString(), message);
        status.SetStatusText(QString());
        prompter.info(QString(), QStringLiteral("Unable to Generate Report!"));
        return QString();
    };
    bool changed = false;
    const QString notWritten = QStringLiteral("no report was written");
    const std::optional<QList<BatchMember>> members
        = BatchAsShown::StoredAsShown(db, BatchKind::PrintMail(), batchId, shown, notWritten, &changed);
    // Set before the first return, so the caller learns of a changed batch on the refused path
    // too.
    if (stale)
        *stale = changed;
    // A cancelled order is not printed and mailed, so the report would count it wrongly.
    if (!members || !BatchMembers::RefuseCancelled(db, *members, notWritten))
        return fail(QString());
    bool idsOk = false;
    const QList<qint64> ids = OrderNumbers(*members, &idsOk);
    // An empty list must stop here, since it would make the query's IN () invalid.
    if (ids.isEmpty() || !idsOk)
        return fail(QString());
    const QString folder = BrowseForFolder(QStringLiteral("Select Report Output Directory"));
    if (folder.isEmpty())
        return fail(QString());

    QVariantList binds;
    for (qint64 id : ids)
        binds << QString::number(id); // TWKOrderID is stored as text
    // One placeholder per order: three ids give "?, ?, ?, ", and chopping the last two characters
    // leaves "?, ?, ?".
    const QString inList = QStringLiteral("?, ").repeated(ids.size()).chopped(2);
    // One line per order company and form batch that holds recipients other than correction copies.
    const SqlStatement lines {
        QStringLiteral("SELECT C.\"TWKOrderID\", C.\"CompanyID\", B.\"BatchID\", B.\"FormID\", COUNT(*) "
                       "FROM \"Company\" C JOIN \"Batch\" B ON B.\"CompanyID\" = C.\"CompanyID\" "
                       "JOIN \"Recipient\" R ON R.\"CompanyID\" = B.\"CompanyID\" AND R.\"BatchID\" = B.\"BatchID\" "
                       "AND R.\"FormID\" = B.\"FormID\" WHERE C.\"RecordType\" = 'ORDERP' AND C.\"TWKOrderID\" IN (")
            + inList + QStringLiteral(") AND ") + kNotCopy
            + QStringLiteral(" GROUP BY C.\"TWKOrderID\", C.\"CompanyID\", B.\"BatchID\", B.\"FormID\" "
                             "ORDER BY C.\"TWKOrderID\", C.\"CompanyID\", B.\"FormID\", B.\"BatchID\""),
        binds};
    DbError error;
    std::optional<QSqlQuery> q = db.select(lines, &error);
    if (!q)
        return fail(error.message());
    // The headings follow the order of the five selected columns, which the loop below copies by
    // index; change all three together.
    QByteArray text = "OrderID,CompanyID,BatchID,FormID,Count\r\n";
    int count = 0;
    while (q->next()) {
        QStringList fields;
        for (int i = 0; i < 5; ++i)
            fields << q->value(i).toString();
        text += fields.join(u',').toLatin1() + "\r\n";
        ++count;
    }
    // Checked before any file is created, so an empty result leaves nothing in the folder.
    if (count == 0)
        return fail(QStringLiteral("No Records to Export!"));

    // A report already in the folder under the name is kept: this one takes the next free name.
    const QString suffix = QStringLiteral(".csv");
    const QString wanted = QStringLiteral("TWK-PM-Report-") + BatchFileNamePart(batchId) + u'-'
        + Clock::current().now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString stem, path;
    QFile out;
    // A file made under the name between the look and the open is not replaced either: look again.
    for (int tries = 0; tries < 100 && !out.isOpen(); ++tries) {
        stem = FreeFileStem(folder, wanted, {suffix});
        path = QDir(folder).filePath(stem + suffix);
        out.setFileName(path);
        // NewOnly makes the open fail if the file exists. A failure with the file present means
        // the name was just taken, so the loop tries another; without it the cause lies elsewhere
        // and a new name would not help.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo::exists(path))
            break;
    }
    // The flush is part of the test because write may only fill a buffer, and a full disk can show
    // up first here.
    if (!out.isOpen() || out.write(text) != text.size() || !out.flush()) {
        // Copied before remove(), which clears the file's error.
        const QString why = out.errorString();
        // Only a file this call opened, and therefore created, is removed.
        if (out.isOpen())
            out.remove();
        return fail(QStringLiteral("The report %1 could not be written: %2").arg(QDir::toNativeSeparators(path), why));
    }
    // Closed first, so that the program opening the report finds it complete and released.
    out.close();
    Desktop::current().openFile(path);
    status.SetStatusText(QString());
    prompter.info(QString(),
        QStringLiteral("Report Generation Complete\n\nThe report: ") + QDir::toNativeSeparators(path)
            + BatchFileRun::KeptNote(wanted + suffix, stem + suffix));
    return path;
}

} // namespace BatchOutputs
