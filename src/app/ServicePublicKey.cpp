#include "app/ServicePublicKey.h"

#include "app/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ServicePublicKey {
namespace {

const QString kFileName = QStringLiteral("public.key");
const char* const kVariable = "TARNWICK_SERVICE_PUBLIC_KEY";

QString programFolder()
{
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
    if (!named.isEmpty())
        return {named};
    QStringList out {QDir(sKeyFolder).filePath(kFileName)};
    if (!sProgramFolder.isEmpty()) {
        const QDir program(sProgramFolder);
        out << program.filePath(kFileName) << program.filePath(QStringLiteral("../share/tarnwick/") + kFileName);
    }
    return out;
}

QString Find(const QString& sKeyFolder, const QString& sProgramFolder)
{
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
    const QString head = QStringLiteral("The processing service's public key (public.key) was not found, so no order can "
                                        "be sealed: nothing was quoted, sent or marked.\r\n\r\n");
    if (!named.isEmpty())
        return head + QStringLiteral("TARNWICK_SERVICE_PUBLIC_KEY names the file '%1', which does not exist. "
                                     "Correct the variable, or put the public.key your processing service gave you there.")
                          .arg(native(named));
    QString places = QStringLiteral("Put the public.key your processing service gave you into the data folder '%1'")
                         .arg(native(sKeyFolder));
    if (!sProgramFolder.isEmpty())
        places += QStringLiteral(" or beside the program in '%1'").arg(native(sProgramFolder));
    return head + places
        + QStringLiteral(", or name its file in the environment variable TARNWICK_SERVICE_PUBLIC_KEY.");
}

bool Available(const QString& sKeyFolder)
{
    if (!Find(sKeyFolder).isEmpty())
        return true;
    Prompter::current().info(QString(), MissingMessage(sKeyFolder, programFolder()));
    return false;
}

} // namespace ServicePublicKey
