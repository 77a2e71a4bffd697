#include "app/CommonDialogs.h"

#include "app/Clock.h"
#include "app/Prompter.h"
#include "app/UserSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QSettings FolderStore()
{
    return UserSettings();
}

const QString kLastSaveFolder = QStringLiteral("Folders/LastSave");
const QString kLastFolder = QStringLiteral("Folders/LastFolder");

} // namespace

QString UserSaveFolder()
{
    const QString last = FolderStore().value(kLastSaveFolder).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void RememberUserSaveFolder(const QString& sPath)
{
    if (sPath.isEmpty())
        return;
    QSettings store = FolderStore();
    store.setValue(kLastSaveFolder, QFileInfo(sPath).absolutePath());
}

QString ShowSaveDialog(const QString& sExt, const QString& sFileName, bool bUserFolder)
{
    const QString ext = sExt.toLower();
    QString proposed = sFileName.isEmpty()
        ? QStringLiteral("File-") + Clock::current().now().toString(QStringLiteral("yyMMddHHmmss")) + u'.' + ext
        : sFileName;
    if (bUserFolder)
        proposed = QDir(UserSaveFolder()).filePath(proposed);
    const QString path = Prompter::current().saveFileName(
        QStringLiteral("Save As"), proposed, sExt + QStringLiteral(" Files (*.") + ext + u')');
    if (bUserFolder)
        RememberUserSaveFolder(path);
    return path;
}

QString BrowseForFolder(const QString& sTitle, const QString& sStart)
{
    const QString last = FolderStore().value(kLastFolder).toString();
    const QString start = !last.isEmpty() && QFileInfo(last).isDir() ? last : sStart;
    const QString folder = Prompter::current().folderName(sTitle, start);
    if (folder.isEmpty())
        return {};
    const QString clean = QDir::cleanPath(folder);
    // A write of the settings file costs a disk's flush: it is made only when the folder changed,
    // not for every file run that picks the same one again.
    if (clean != last)
        FolderStore().setValue(kLastFolder, clean);
    return clean;
}
