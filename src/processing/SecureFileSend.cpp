/*
 * Packs up to six files for a customer, encrypts them under the request's password and posts the
 * result to the processing service. Send checks the request first, then clears the package root,
 * copies the files into a new folder, zips them when there are two or more, encrypts the one file
 * that results, uploads it and has the note appended. The Outcome gathers the names along the way:
 * sentFile is first the copy, then the archive if one is made, and the encrypted file's name is
 * built from it.
 */
#include "processing/SecureFileSend.h"

#include "app/AppGlobals.h"
#include "app/Cipher.h"
#include "app/Clock.h"
#include "app/DataFolder.h"
#include "app/OwnerOnly.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/cZip.h"
#include "data/cTWK.h"
#include "processing/OrderImportSteps.h"
#include "service/ServiceCall.h"
#include "service/ServiceProtocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SecureFileSend {

namespace {

void Say(const QString& text)
{
    Prompter::current().info(QString(), text);
}

// A step that failed where no check foresees it (the package folder or a copy cannot be made):
// said as the fatal error it is, and the package folder, with what was copied into it so far,
// removed. Nothing else of the package exists yet.
void Fatal(const QString& packageFolder)
{
    Prompter::current().error(QString(), QStringLiteral("Fatal Error submitting file...."));
    if (QFileInfo(packageFolder).isDir())
        QDir(packageFolder).removeRecursively();
}

QString Stamp()
{
    return Clock::current().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString RequestBody(const Request& r, const QString& realFileName, qint64 fileSize)
{
    using ServiceProtocol::Element;
    return Element(QStringLiteral("ToEMail"), r.toEMail) + Element(QStringLiteral("ToName"), r.toName)
        + Element(QStringLiteral("FromEMail"), kSupportEMail)
        + Element(QStringLiteral("FromName"), QStringLiteral("Support"))
        + Element(QStringLiteral("UserName"), r.toEMail) + Element(QStringLiteral("Password"), r.password)
        + Element(QStringLiteral("RealFileName"), realFileName)
        + Element(QStringLiteral("Type"), QStringLiteral("SECTWKFILE")) + Element(QStringLiteral("DateAdded"), Stamp())
        + Element(QStringLiteral("Purged"), QStringLiteral("N"))
        + Element(QStringLiteral("FileSize"), QString::number(fileSize))
        + Element(QStringLiteral("UserComment"), r.message) + Element(QStringLiteral("OrderID"), r.orderId)
        + Element(QStringLiteral("WhoStamp"), cTWK::Instance().CurrentUser.UserID)
        + Element(QStringLiteral("DateStamp"), Stamp());
}

} // namespace

// The trailing slash belongs to the result: Send appends the package name to it directly.
QString PackageRoot()
{
    return QDir(sDataFolder).filePath(QStringLiteral("SecPackage")) + QLatin1Char('/');
}

void ClearFolder(const QString& folder)
{
    QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        if (file.fileName().endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            continue;
        QFile f(file.absoluteFilePath());
        // Windows refuses to delete a read-only file, so the owner's write permission is added
        // first.
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
        f.remove();
    }
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& sub : folders) {
        if (sub.isSymLink())
            QFile::remove(sub.absoluteFilePath()); // the link only, never what it points at
        else
            QDir(sub.absoluteFilePath()).removeRecursively();
    }
}

bool Send(const Request& request, const NoteAppender& appendNote, Outcome* outcome)
{
    const QString root = PackageRoot();
    // The root is expected to exist already; without it the send stops here, before anything is
    // cleared or copied.
    if (!QFileInfo(root).isDir()) {
        Say(QStringLiteral("SecPackage Dir does not exist!"));
        return false;
    }
    if (request.password.isEmpty()) {
        Say(QStringLiteral("Password must be specified."));
        return false;
    }
    if (request.confirm != request.password) {
        Say(QStringLiteral("Password and confirm password must match."));
        return false;
    }
    // The order id names the package folder: only an order number may, never a path.
    if (!request.orderId.isEmpty() && !OrderImportSteps::OrderIdValid(request.orderId))
        return false;
    // Each file is copied into the package under its own name: two of one name would leave one out.
    QStringList names;
    // Only the first six entries count, and an empty one takes up a place: one empty entry
    // followed by six paths leaves the sixth path out. The copy loop below applies the same limit.
    for (const QString& path : request.files.mid(0, kMaxFiles)) {
        // Folders do not tell files apart here: a/form.pdf and b/form.pdf both give form.pdf, and
        // the send is refused.
        const QString name = QFileInfo(path).fileName();
        if (path.isEmpty())
            continue;
        if (names.contains(name)) {
            Say(QStringLiteral("Two of the files are named %1: rename one and send again.").arg(name));
            return false;
        }
        names << name;
    }
    // The previous package goes only after the checks above have passed, so a request refused by
    // them leaves it on disk.
    ClearFolder(root);

    BusyGuard busy;
    // Changed on a copy, since the request is const. The name filled in for an empty id is also
    // what goes out as OrderID and what appendNote receives.
    Request r = request;
    if (r.orderId.isEmpty())
        r.orderId = QStringLiteral("SecureFolder");
    Outcome done;
    // Order id 1234 sent on March 5, 2024 at 14:07:09 gives "1234-03052024140709".
    done.packageName = r.orderId + QLatin1Char('-') + Clock::current().now().toString(QStringLiteral("MMddyyyyHHmmss"));
    // The copies hold the customer's files in the clear (TINs) until the next Send clears them:
    // the package folder and every copy are the owner's only, whatever the source's mode.
    const QString folder = root + done.packageName + QLatin1Char('/');
    if (!DataFolder::makeOwnerOnly(folder)) {
        Fatal(folder);
        return false;
    }

    int count = 0;
    for (const QString& path : r.files.mid(0, kMaxFiles)) {
        if (path.isEmpty())
            continue;
        // A file can vanish after it was chosen. Unlike a failed copy, this stop keeps the folder
        // and the copies made so far, until a later send clears the root.
        if (!QFileInfo(path).isFile()) {
            Say(QStringLiteral("File no longer exists!"));
            return false;
        }
        const QString copy = folder + QFileInfo(path).fileName();
        // QFile::copy does not overwrite, so a file already at the target would make it fail.
        QFile::remove(copy);
        if (!QFile::copy(path, copy) || !OwnerOnly::Restrict(copy)) {
            Fatal(folder);
            return false;
        }
        // Each pass replaces the name, so this value lasts only when a single file is sent; with
        // more, the archive takes its place.
        done.sentFile = copy;
        ++count;
    }

    if (count >= 2) {
        cZip zip;
        // The archive lies beside the folder, not in it, so the "*" below cannot pick up the
        // archive itself.
        zip.setZipFile(root + done.packageName + QStringLiteral(".zip"));
        // The zip gets no encryption of its own: the step after it encrypts a single copy and an
        // archive alike.
        zip.setEncrypt(false);
        zip.setAddComment(false);
        zip.setBasePath(folder);
        zip.ClearFileSpecs();
        zip.AddFileSpec(QStringLiteral("*"));
        zip.setStoreFolderNames(true);
        zip.setRecurseSubDirs(false);
        busy.status(QStringLiteral("Zipping files..."));
        zip.Zip();
        if (!zip.Success()) {
            Say(QStringLiteral("Failed to zip file. Please try again!"));
            return false;
        }
        done.sentFile = zip.ZipFile();
    }

    done.encryptedFile = done.sentFile + QStringLiteral(".enc");
    // sentFile is still empty when every entry was blank, so a request without files ends here
    // with the same message as a failed encryption.
    if (done.sentFile.isEmpty() || !EncryptPackageFile(done.sentFile, done.encryptedFile, r.password)) {
        Say(QStringLiteral("Unable to encrypt file, please try again."));
        return false;
    }
    // Handed over before the upload, so the caller has the names even if the upload or the note
    // fails; an earlier stop leaves the caller's Outcome untouched.
    if (outcome)
        *outcome = done;

    ServiceCall call(QStringLiteral("PostSecFile"), QStringLiteral("Sending file for processing"));
    call.setProcessingSide(true);
    call.setUnexpectedErrorText(QStringLiteral("Fatal Error submitting file...."));
    // The body carries the name and size of the file before encryption, while the file uploaded is
    // the ".enc" one.
    if (!call.Send(
            RequestBody(r, QFileInfo(done.sentFile).fileName(), QFileInfo(done.sentFile).size()), done.encryptedFile))
        return false;

    const QString note = QStringLiteral("Secure order file [") + done.packageName
        + QStringLiteral("] submitted succesfully to customer ") + r.toEMail
        + QStringLiteral(". For your refernce the base order file encrypted is [")
        + QDir::toNativeSeparators(done.sentFile) + QStringLiteral("].");
    // The package is already at the service here, so false from the appender does not mean that
    // nothing was sent.
    if (appendNote && !appendNote(r.orderId, note))
        return false; // the appender has said why
    busy.status(QString());
    Say(QStringLiteral("Secure file transmission complete!"));
    return true;
}

} // namespace SecureFileSend
