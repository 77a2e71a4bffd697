/*
 * Produces the request file of one order in a fixed chain: check the type and id, make a stamped
 * folder, fetch the stored document, decrypt it, write the request lines, then separate the
 * duplicates. Each step reads the file the step before it wrote, so their order cannot change. The
 * first failure ends the run with false. Intermediate files live in the work folder and go through
 * a scope guard, while the request stays in the run's own folder.
 */
#include "processing/BTINRequestFile.h"

#include "app/AppGlobals.h"
#include "app/Clock.h"
#include "app/DataFolder.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "processing/OrderAttachments.h"
#include "processing/OrderImportSteps.h"
#include "processing/mTWKProcessing.h"
#include "service/cBTINFormat.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

namespace BTINRequestFile {

namespace {

QString Stamp()
{
    // 15 January 2013 at 10:30:00 gives 01152013103000. The value is read anew at each call, so
    // two names of one run can differ by a second.
    return Clock::current().now().toString(QStringLiteral("MMddyyyyHHmmss"));
}

bool Fail(const QString& text)
{
    Prompter::current().info(QString(), text);
    return false;
}

} // namespace

bool Generate(const QString& orderId, const QString& orderType, QString* requestFile)
{
    const QString type = orderType.toUpper();
    if (type != QLatin1String("BTIN") && type != QLatin1String("SOFTWARE"))
        return Fail(QStringLiteral("Invalid Order Type. Order Type must be BTIN"));
    // The order id names folders and files: only an order number may, never a path.
    if (!OrderImportSteps::OrderIdValid(orderId))
        return false;
    BusyGuard busy(QStringLiteral("Extracting, decrypting, and generating BTIN file..."));
    const QString folder = sDataFolder + QStringLiteral("BTINProc/") + orderId + QLatin1Char('-') + Stamp();
    if (!QDir().mkpath(folder))
        return Fail(QStringLiteral("Error: the folder ") + folder + QStringLiteral(" could not be made."));
    const QString work = DataFolder::workFolder();
    if (work.isEmpty())
        return Fail(DataFolder::NoWorkFolder());
    const QString tmp = work + orderId + QLatin1Char('-');
    const QString decrypted = tmp + Stamp() + QStringLiteral("-decrypted.xml");
    const QString workingCopy = tmp + Stamp() + QStringLiteral(".xml.enc");
    // The name must begin with the order id directly followed by BTIN, because
    // BTINResultsPost::Post matches a result file to its order by that prefix.
    const QString request
        = folder + QLatin1Char('/') + orderId + QStringLiteral("BTIN") + Stamp() + QStringLiteral(".txt");
    // The stored order's working copy and its deciphered document (TINs and names in the clear)
    // are gone when the run ends, however it ends.
    const auto removeWorkingFiles = qScopeGuard([&] {
        // Write permission is added first because Windows refuses to delete a read-only file. A
        // file that was never made is simply not removed.
        for (const QString& path : {workingCopy, decrypted}) {
            QFile file(path);
            file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
            file.remove();
        }
    });
    QString docName;
    if (!OrderAttachments::ReadStoredDocument(orderId, workingCopy, &docName))
        return false;
    if (!DecryptOrderFile(workingCopy, decrypted, GetProcessingKey()))
        return Fail(QStringLiteral("Failed to Decrypt XML Order File. Please try again."));
    cBTINFormat format;
    if (!format.GenBTINFileFromXML(decrypted, request))
        return Fail(QStringLiteral("Failed to generate Bulk TIN Submission form. Please try again."));
    // The path is handed out before the duplicates step, so the caller has it even when that step
    // fails and the result is false.
    if (requestFile)
        *requestFile = request;
    if (!format.ExtractDuplicates(request))
        return Fail(QStringLiteral("Failed to extract duplicates."));
    busy.status(QString());
    Prompter::current().info(QString(), QStringLiteral("BTIN File Generation Complete!"));
    return true;
}

} // namespace BTINRequestFile
