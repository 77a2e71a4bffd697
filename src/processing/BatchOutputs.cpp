#include "processing/BatchOutputs.h"

#include "app/CommonDialogs.h"
#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Desktop.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "fire/BatchFileName.h"
#include "fire/cFIREFormat.h"
#include "processing/BatchMembers.h"
#include "processing/BatchStore.h"
#include "xml/mXMlGen.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlQuery>

namespace BatchOutputs {
namespace {

const QString kNotCopy = QStringLiteral("(R.\"CorrectedReturn\" IS NULL OR R.\"CorrectedReturn\" NOT IN ('G', 'C'))");

// The file stays where it was written: the operator is told so, and what the batch lacks.
void QuantityNotRecorded(const QString& what, const QStringList& files, int quantity, const QString& why)
{
    QStringList shown;
    for (const QString& file : files)
        shown << QDir::toNativeSeparators(file);
    const QString written = shown.size() == 1
        ? QStringLiteral("The %1 %2 was written, but its").arg(what, shown.first())
        : QStringLiteral("The %1s %2 were written, but their").arg(what, shown.join(QStringLiteral(" and ")));
    Prompter::current().warning(QString(),
        QStringLiteral("%1 quantity processed (%2) was not recorded on the batch: %3")
            .arg(written)
            .arg(quantity)
            .arg(why));
}

// The FIRE files a run wrote, each with the upload type the FIRE system must be given for it.
QStringList FireFileLines(const cFIREFormat& fire)
{
    QStringList lines;
    if (!fire.originalFile().isEmpty())
        lines << QStringLiteral("Upload as an Original File: ") + QDir::toNativeSeparators(fire.originalFile());
    if (!fire.correctionFile().isEmpty())
        lines << QStringLiteral("Upload as a Correction File: ") + QDir::toNativeSeparators(fire.correctionFile());
    return lines;
}

} // namespace

bool GenerateFireFile(DbConnection& db, const QString& batchId, const QList<BatchMember>& members,
    const FireTransmitter& transmitter, int* payees)
{
    StatusReporter& status = StatusReporter::current();
    const BatchKind& kind = BatchKind::Fire();
    if (!BatchMembers::RefuseCancelled(db, members, QStringLiteral("no IRS Spec File was written"))) {
        status.SetStatusText(QString());
        Prompter::current().info(QString(), kind.specFailure);
        return false;
    }
    cFIREFormat fire(db, transmitter);
    if (!fire.ProcessSpecFile(OrderNumbers(members), batchId)) {
        status.SetStatusText(QString());
        Prompter::current().info(QString(), kind.specFailure);
        return false;
    }
    if (payees)
        *payees = fire.RecipProc;
    status.SetStatusText(QString());
    QString why;
    const QStringList files = FireFileLines(fire);
    if (!BatchStore::UpdateQtyProc(db, kind, batchId, fire.RecipProc, &why)) {
        QStringList written {fire.originalFile(), fire.correctionFile()};
        written.removeAll(QString());
        QuantityNotRecorded(QStringLiteral("IRS Spec File"), written, fire.RecipProc, why);
        return false;
    }
    Prompter::current().info(QString(), kind.specSuccess + QStringLiteral("\n\n") + files.join(u'\n'));
    return true;
}

bool GeneratePMFile(DbConnection& db, const QString& batchId, const QList<BatchMember>& members)
{
    const BatchKind& kind = BatchKind::PrintMail();
    StatusReporter& status = StatusReporter::current();
    TransmittalFile file;
    const bool written
        = BatchMembers::RefuseCancelled(db, members, QStringLiteral("no PM XML File was written"))
        && GeneratePMXMLFile(BareOrderList(members), BatchFileNamePart(batchId), false, file);
    status.SetStatusText(QString());
    if (!written) {
        Prompter::current().info(QString(), kind.specFailure);
        return false;
    }
    QString why;
    if (!BatchStore::UpdateQtyProc(db, kind, batchId, file.RecipientCount, &why)) {
        QuantityNotRecorded(QStringLiteral("PM XML File"), {file.FileName}, file.RecipientCount, why);
        return false;
    }
    Prompter::current().info(QString(), kind.specSuccess);
    return true;
}

QString GenerateReport(DbConnection& db, const QString& batchId, const QList<BatchMember>& members)
{
    Prompter& prompter = Prompter::current();
    StatusReporter& status = StatusReporter::current();
    const auto fail = [&](const QString& message) {
        if (!message.isEmpty())
            prompter.info(QString(), message);
        status.SetStatusText(QString());
        prompter.info(QString(), QStringLiteral("Unable to Generate Report!"));
        return QString();
    };
    bool idsOk = false;
    const QList<qint64> ids = OrderNumbers(members, &idsOk);
    if (ids.isEmpty() || !idsOk)
        return fail(QString());
    const QString folder = BrowseForFolder(QStringLiteral("Select Report Output Directory"));
    if (folder.isEmpty())
        return fail(QString());

    QVariantList binds;
    for (qint64 id : ids)
        binds << QString::number(id); // TWKOrderID is stored as text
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
    QByteArray text = "OrderID,CompanyID,BatchID,FormID,Count\r\n";
    int count = 0;
    while (q->next()) {
        QStringList fields;
        for (int i = 0; i < 5; ++i)
            fields << q->value(i).toString();
        text += fields.join(u',').toLatin1() + "\r\n";
        ++count;
    }
    if (count == 0)
        return fail(QStringLiteral("No Records to Export!"));

    const QString path = QDir(folder).filePath(
        QStringLiteral("TWK-PM-Report-") + BatchFileNamePart(batchId) + u'-' + Clock::current().now().toString(QStringLiteral("yyyyMMddHHmmss"))
        + QStringLiteral(".csv"));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        return fail(QStringLiteral("The report %1 could not be written: %2").arg(QDir::toNativeSeparators(path), out.errorString()));
    Desktop::current().openFile(path);
    status.SetStatusText(QString());
    prompter.info(QString(), QStringLiteral("Report Generation Complete"));
    return path;
}

} // namespace BatchOutputs
