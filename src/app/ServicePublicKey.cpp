/*
 * Finds the public key file that orders are sealed with and, when there is none, lets the user
 * choose one to copy into the key folder. Every search goes through Candidates, so the environment
 * variable overrides the folders in the same way everywhere. Available ties the parts together: it
 * searches, explains what is missing, offers a file dialog and hands the choice to Install.
 * Install tries the key on a staged copy and gives it the final name only after a trial seal has
 * succeeded.
 */
#include "app/ServicePublicKey.h"

#include "app/CipherError.h"
#include "app/KeyPair.h"
#include "app/OwnerOnly.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace ServicePublicKey {
namespace {

const QString kFileName = QStringLiteral("public.key");
const char* const kVariable = "TARNWICK_SERVICE_PUBLIC_KEY";
// A public key in PEM form is under 1 KB; a file far larger is no key and is not read whole.
constexpr qint64 kMaxKeyFileSize = 64 * 1024;

QString programFolder()
{
    // Without an application object there is no program folder to ask for; the empty text makes
    // Candidates and MissingMessage leave that folder out.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

} // namespace

QStringList Candidates(const QString& sKeyFolder, const QString& sProgramFolder)
{
    const QString named = qEnvironmentVariable(kVariable);
    // A set variable is the whole list, so a wrong path in it is reported as missing and not
    // hidden by a key found elsewhere.
    if (!named.isEmpty())
        return {named};
    QStringList out {QDir(sKeyFolder).filePath(kFileName)};
    if (!sProgramFolder.isEmpty()) {
        const QDir program(sProgramFolder);
        // For a program in /usr/bin the second path leads to /usr/share/tarnwick/public.key. Find
        // cleans the ".." out of the path it returns.
        out << program.filePath(kFileName) << program.filePath(QStringLiteral("../share/tarnwick/") + kFileName);
    }
    return out;
}

QString Find(const QString& sKeyFolder, const QString& sProgramFolder)
{
    // Only a regular file, or a link to one, counts; a folder named public.key is passed over.
    // What the file holds is not looked at here.
    for (const QString& path : Candidates(sKeyFolder, sProgramFolder))
        if (QFileInfo(path).isFile())
            return QDir::cleanPath(path);
    return QString();
}

QString Find(const QString& sKeyFolder)
{
    return Find(sKeyFolder, programFolder());
}

QString MissingMessage(const QString& sKeyFolder, const QString& sProgramFolder)
{
    const QString named = qEnvironmentVariable(kVariable);
    const QString head
        = QStringLiteral("The processing service's public key (public.key) was not found, so no order can "
                         "be sealed: nothing was quoted, sent or marked.\r\n\r\n");
    if (!named.isEmpty())
        return head
            + QStringLiteral("TARNWICK_SERVICE_PUBLIC_KEY names the file '%1', which does not exist. "
                             "Correct the variable, or put the public.key your processing service gave you there.")
                  .arg(native(named));
    QString places = QStringLiteral("Put the public.key your processing service gave you into the data folder '%1'")
                         .arg(native(sKeyFolder));
    if (!sProgramFolder.isEmpty())
        places += QStringLiteral(" or beside the program in '%1'").arg(native(sProgramFolder));
    return head + places
        + QStringLiteral(", or name its file in the environment variable TARNWICK_SERVICE_PUBLIC_KEY.");
}

QString OfferText()
{
    return QStringLiteral("\r\n\r\nDo you wish to choose the public.key file now? Tarnwick copies it into the data "
                          "folder for you.");
}

bool Available(const QString& sKeyFolder)
{
    if (!Find(sKeyFolder).isEmpty())
        return true;
    Prompter& say = Prompter::current();
    const QString missing = MissingMessage(sKeyFolder, programFolder());
    // The variable names the one file looked at: a copy elsewhere would not be found.
    if (!qEnvironmentVariableIsEmpty(kVariable)) {
        say.info(QString(), missing);
        return false;
    }
    // Declining the question or cancelling the dialog gives false and leaves the key folder as it
    // was.
    if (!say.yesNo(QString(), missing + OfferText()))
        return false;
    const QString chosen = say.openFileName(QStringLiteral("Select The Processing Service's Public Key"),
        QDir::homePath(), QStringLiteral("Public Key (public.key);;Key Files (*.key);;All Files (*)"));
    // Install writes to the first place Candidates lists when the variable is unset, so the next
    // Find meets the new key first.
    return !chosen.isEmpty() && Install(chosen, sKeyFolder);
}

bool Install(const QString& sChosen, const QString& sKeyFolder)
{
    Prompter& say = Prompter::current();
    const QString target = QDir(sKeyFolder).filePath(kFileName);
    // Returns false so that each refusal below can be a single return statement.
    const auto refuse = [&](const QString& why) {
        say.info(QString(), QStringLiteral("The file '%1' %2 Nothing was copied.").arg(native(sChosen), why));
        return false;
    };
    const QString notAKey = QStringLiteral("is not the processing service's public key: a public.key holds one "
                                           "public key in PEM form (\"-----BEGIN PUBLIC KEY-----\").");
    QFile in(sChosen);
    if (!QFileInfo(sChosen).isFile() || !in.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("cannot be read."));
    // Asking for one byte more than the limit tells a file of exactly 65536 bytes, which passes,
    // from a longer one, which comes back as 65537 and is refused.
    const QByteArray bytes = in.read(kMaxKeyFileSize + 1);
    if (bytes.isEmpty() || bytes.size() > kMaxKeyFileSize)
        return refuse(notAKey);
    // Anything of that name stops the copy, a folder included, although Find would not count a
    // folder as a key.
    if (QFileInfo::exists(target))
        return refuse(QStringLiteral("cannot take the place of '%1', which is there already.").arg(native(target)));

    // The very bytes that are checked are the ones that take the name, owner-only from the start.
    QTemporaryFile staged(target + QStringLiteral(".XXXXXX"));
    // The staged file becomes the key itself, so it must outlive this object. In return, each
    // failure path below has to remove it by hand.
    staged.setAutoRemove(false);
    const auto cannotWrite = [&] {
        // Taken before the removal, which can replace the error text.
        const QString why = staged.errorString();
        staged.remove();
        say.error(
            QString(), QStringLiteral("The public key could not be written to '%1': %2").arg(native(target), why));
        return false;
    };
    // The order matters: access is restricted while the file is still empty, and the flush brings
    // out a write error, such as a full disk, before the key is tried.
    if (!staged.open() || !OwnerOnly::Restrict(staged) || staged.write(bytes) != bytes.size() || !staged.flush())
        return cannotWrite();
    staged.close();
    try {
        // A trial run whose result is dropped: only whether it throws counts. It reads the staged
        // file by name, which is why the file was flushed and closed first.
        KeyPair::seal(staged.fileName(), QByteArrayLiteral("a transmittal key"));
    } catch (const CipherError&) {
        staged.remove();
        // A public key in PEM form that cannot seal is refused for what it is, not taken for no key.
        const std::optional<KeyPair::PublicKeyInfo> key = KeyPair::publicKeyInfo(bytes);
        if (!key)
            return refuse(notAKey);
        if (key->type.compare(QLatin1String("RSA"), Qt::CaseInsensitive) != 0)
            return refuse(QStringLiteral("holds a public key of the type %1, which cannot seal a transmittal key: the "
                                         "processing service's public key is an RSA key of %2 bits.")
                              .arg(key->type)
                              .arg(KeyPair::kBits));
        return refuse(
            QStringLiteral("holds an RSA public key of only %1 bits, too small to seal a transmittal key: the "
                           "processing service's public key has %2 bits.")
                .arg(key->bits)
                .arg(KeyPair::kBits));
    }
    // The staged file lies in the key folder, so this is a rename within one folder, and the final
    // name never shows a half-written key.
    if (!staged.rename(target))
        return cannotWrite();
    StatusReporter::current().SetStatusText(
        QStringLiteral("The processing service's public key was copied to '%1'.").arg(native(target)));
    return true;
}

} // namespace ServicePublicKey
