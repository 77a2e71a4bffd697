/*
 * Checks a result file against its order, joins it with the set-aside lines, cuts each line down
 * to two fields, uploads the outcome and has a note added to the order. Post drives the whole path
 * and shows the messages, while the file helpers only report success or failure to it. The checks
 * come before any file is written, and the uploaded file is deleted last, once both the upload and
 * the note have succeeded.
 */
#include "processing/BTINResultsPost.h"

#include "app/AppGlobals.h"
#include "app/Clock.h"
#include "app/DataFolder.h"
#include "app/OwnerOnly.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "processing/OrderImportSteps.h"
#include "processing/SecureFileSend.h"
#include "service/ServiceCall.h"
#include "service/ServiceProtocol.h"
#include "service/ServiceSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

namespace BTINResultsPost {

namespace {

void Say(const QString& text)
{
    Prompter::current().info(QString(), text);
}

// What ends the posting past its checks (a short line, a file that cannot be written): an error
// under the posting's own title.
void SayFailure(const QString& text)
{
    Prompter::current().error(QStringLiteral("cmdSave_Click()"), text);
}

QString Stamp()
{
    return Clock::current().now().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
}

// The customer id serves as both the receiving address and the user name. Only the bare file name
// goes into RealFileName; the content itself is handed to the service call by path.
QString RequestBody(const Order& order, const QString& realFileName)
{
    using ServiceProtocol::Element;
    return Element(QStringLiteral("ToEMail"), order.customerId) + Element(QStringLiteral("ToName"), QString())
        + Element(QStringLiteral("FromEMail"), SecureFileSend::kSupportEMail)
        + Element(QStringLiteral("FromName"), QStringLiteral("Support"))
        + Element(QStringLiteral("UserName"), order.customerId)
        + Element(QStringLiteral("Password"), ServiceSettings::ResultPostPassword())
        + Element(QStringLiteral("RealFileName"), realFileName)
        + Element(QStringLiteral("Type"), QStringLiteral("BTIN")) + Element(QStringLiteral("DateAdded"), Stamp())
        + Element(QStringLiteral("Purged"), QStringLiteral("N"))
        + Element(QStringLiteral("UserComment"), QStringLiteral("BTIN Order"))
        + Element(QStringLiteral("OrderID"), order.orderId)
        + Element(QStringLiteral("WhoStamp"), cTWK::Instance().CurrentUser.UserID)
        + Element(QStringLiteral("DateStamp"), Stamp());
}

// An unreadable file and an empty one both give an empty array, and only `ok` tells them apart.
QByteArray ReadAll(const QString& path, bool* ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

// The result file followed by the set-aside lines, each on a line of its own.
bool WriteFinal(const QString& resultFile, const QString& dupesFile, const QString& finalFile)
{
    bool ok = false;
    QByteArray content = ReadAll(resultFile, &ok);
    if (!ok)
        return false;
    // A missing set-aside file is accepted and the result is then used alone. One that exists but
    // cannot be read fails the step, so that its lines are not dropped silently.
    if (QFileInfo::exists(dupesFile)) {
        const QByteArray dupes = ReadAll(dupesFile, &ok);
        if (!ok)
            return false;
        // Without this break the last result line and the first set-aside line would run together:
        // a;b;c;d;e and f;g;h;i;j would become one line of nine fields, with ef as its fifth
        // field.
        if (!content.isEmpty() && !content.endsWith('\n'))
            content += "\r\n";
        content += dupes;
    }
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a half-written
    // final file never appears under the real name. Access is restricted before the first byte is
    // written.
    QSaveFile out(finalFile);
    if (!out.open(QIODevice::WriteOnly) || !OwnerOnly::Restrict(out))
        return false;
    out.write(content);
    // commit also gives false when an earlier write failed, which is why the write above is not
    // tested by itself.
    return out.commit();
}

// "account,code" for every non-blank line; false with the line's number when one is short.
bool Reduce(const QByteArray& finalContent, QByteArray* out, int* badLine)
{
    const QList<QByteArray> lines = finalContent.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // Splitting at the line feed leaves the carriage return of a Windows line end behind, and
        // it would otherwise become part of the last field.
        if (line.endsWith('\r'))
            line.chop(1);
        // Content that ends in a line break yields an empty last item from the split, and it must
        // not count as a short line.
        if (line.trimmed().isEmpty())
            continue;
        // a;b;c;d;e becomes d,e because the fields count from zero. Anything after the fifth field
        // is ignored.
        const QList<QByteArray> fields = line.split(';');
        // The number counts from one and includes blank lines, so it matches what an editor shows
        // for the joined content.
        if (fields.size() < 5) {
            *badLine = static_cast<int>(i + 1);
            return false;
        }
        *out += fields[3] + ',' + fields[4] + "\r\n";
    }
    return true;
}

} // namespace

// The folder is split off first, so only dots in the file name count:
// /run.2/1234BTIN01152013103000.txt gives /run.2/1234BTIN01152013103000. A name without a dot is
// kept whole, since left() with -1 returns the entire string.
QString BaseOf(const QString& resultFile)
{
    const QFileInfo info(resultFile);
    const QString name = info.fileName();
    return info.dir().filePath(name.left(name.indexOf(QLatin1Char('.'))));
}

bool Post(const Order& order, const QString& resultFile, const NoteAppender& appendNote, QString* resultsFile)
{
    const QString type = order.orderType.toUpper();
    if (type != QLatin1String("BTIN") && type != QLatin1String("SOFTWARE")) {
        Say(QStringLiteral("Invalid Order Type. Order Type must be BTIN or Software."));
        return false;
    }
    // The order id names the results file: only an order number may, never a path.
    if (!OrderImportSteps::OrderIdValid(order.orderId))
        return false;
    if (!QFileInfo(resultFile).isFile()) {
        Say(QStringLiteral("File does not exist at specified location. Please try again."));
        return false;
    }
    BusyGuard busy(QStringLiteral("Checking file integrity..."));
    const QString name = QFileInfo(resultFile).fileName();
    // An empty id would shrink the prefix to BTIN alone and match files that belong to no
    // particular order, so it is refused here too.
    if (order.orderId.isEmpty() || !name.startsWith(order.orderId + QStringLiteral("BTIN"))) {
        Say(QStringLiteral(
            "File ID does not match order id. Please verify you have selected the proper file and try again."));
        return false;
    }
    {
        QFile f(resultFile);
        // Only the first line is examined, and it must hold exactly four semicolons. An empty file
        // gives a count of zero and is refused as well. Later lines are checked in Reduce, which
        // asks for at least five fields. The inner block closes the file before it is read again.
        if (!f.open(QIODevice::ReadOnly) || f.readLine().count(';') != 4) {
            Say(QStringLiteral("Invalid file. Each line must contain four semicolons."));
            return false;
        }
    }
    if (!name.contains(QLatin1Char('.'))) {
        Say(QStringLiteral("Improperly formatted file name"));
        return false;
    }
    const QString base = BaseOf(resultFile);
    // Only the presence of this file is tested, as a sign that the duplicates were separated in
    // this folder; its content is not read here.
    if (!QFileInfo::exists(base + QStringLiteral(".txt.clean.txt"))) {
        Say(QStringLiteral("Clean filename does not exist. Cannot proceed. Please check directory structure. "));
        return false;
    }
    const QString finalFile = base + QStringLiteral(".final.txt");
    const QString work = DataFolder::workFolder();
    if (work.isEmpty()) {
        Say(DataFolder::NoWorkFolder());
        return false;
    }
    const QString outFolder = work + QStringLiteral("BTINOUT");
    const QString outFile = outFolder + QLatin1Char('/') + order.orderId
        + Clock::current().now().toString(QStringLiteral("MMddyyyyHHmmss")) + QStringLiteral(".txt");
    // The final file holds TINs and names in the clear: gone when the post ends, however it ends.
    // The reduced results file (accounts and codes only) stays after a failed upload for a retry.
    const auto removeFinal = qScopeGuard([&] { QFile::remove(finalFile); });
    if (!WriteFinal(resultFile, base + QStringLiteral(".txt.dupes.txt"), finalFile)) {
        SayFailure(QStringLiteral("Error: the file ") + finalFile + QStringLiteral(" could not be written."));
        return false;
    }

    if (resultsFile)
        *resultsFile = outFile;
    bool ok = false;
    QByteArray reduced;
    int badLine = 0;
    if (!Reduce(ReadAll(finalFile, &ok), &reduced, &badLine)) {
        SayFailure(QStringLiteral("Error: line %1 of %2 has fewer than five fields.").arg(badLine).arg(finalFile));
        return false;
    }
    // The conditions run left to right, so access is restricted before any data is written. A
    // short write counts as a failure, and remove() then closes and deletes the file so that no
    // partial results are left for a retry.
    QFile out(outFile);
    if (!QDir().mkpath(outFolder) || !out.open(QIODevice::WriteOnly | QIODevice::Append) || !OwnerOnly::Restrict(out)
        || out.write(reduced) != reduced.size()) {
        out.remove();
        SayFailure(QStringLiteral("Error: the file ") + outFile + QStringLiteral(" could not be written."));
        return false;
    }
    // Closing flushes what Qt still holds in its buffer. The service call gets the file by its
    // path and would otherwise risk reading it incomplete.
    out.close();

    ServiceCall call(QStringLiteral("PostSecFile"), QStringLiteral("Sending file for processing...."));
    call.setProcessingSide(true);
    call.setUnexpectedErrorBox(QStringLiteral("cmdSave_Click()"), QStringLiteral("Error: "));
    if (!call.Send(RequestBody(order, QFileInfo(outFile).fileName()), outFile))
        return false;
    // The upload has already succeeded at this point, so false from here means that the note is
    // missing, not that the file was not sent. An empty appender skips the note.
    if (appendNote
        && !appendNote(order.orderId,
            QStringLiteral("BTIN Results file [") + outFile + QStringLiteral("] submitted succesfully to customer ")
                + order.customerId + QStringLiteral("."))) {
        return false; // the appender has said why
    }
    QFile::remove(outFile);
    busy.status(QString());
    Say(QStringLiteral("BTIN Results file transmission complete!"));
    return true;
}

} // namespace BTINResultsPost
