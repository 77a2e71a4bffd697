#include "app/CommonDialogs.h"

#include "app/Clock.h"
#include "app/Prompter.h"

#include <QDir>

QString ShowSaveDialog(const QString& sExt, const QString& sFileName)
{
    const QString ext = sExt.toLower();
    const QString proposed = sFileName.isEmpty()
        ? QStringLiteral("File-") + Clock::current().now().toString(QStringLiteral("yyMMddHHmmss")) + u'.' + ext
        : sFileName;
    return Prompter::current().saveFileName(
        QStringLiteral("Save As"), proposed, sExt + QStringLiteral(" Files (*.") + ext + u')');
}

QString BrowseForFolder(const QString& sTitle)
{
    const QString folder = Prompter::current().folderName(sTitle, QString());
    return folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}
