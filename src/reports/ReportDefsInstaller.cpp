#include "reports/ReportDefsInstaller.h"

#include "app/DataFolder.h"
#include "reports/ReportOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList ReportDefsInstaller::ShippedFiles()
{
    return QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
}

QStringList ReportDefsInstaller::Install(const QString& reportDefsFolder, QStringList* errors)
{
    QList<GeneratedReportDefinition> files;
    for (const QString& name : ShippedFiles())
        files.append({name, [name] {
                          QFile f(QStringLiteral(":/reports/") + name);
                          return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                      }});
    files += GeneratedReportDefinitions();
    return Install(reportDefsFolder, files, errors);
}

QStringList ReportDefsInstaller::Install(const QString& reportDefsFolder,
                                         const QList<GeneratedReportDefinition>& files, QStringList* errors)
{
    QStringList written;
    const QDir dir(reportDefsFolder);
    if (!DataFolder::makeOwnerOnly(dir.path())) {
        if (errors)
            *errors << QStringLiteral("The folder '%1' cannot be made.").arg(dir.path());
        return written;
    }
    for (const GeneratedReportDefinition& g : files) {
        const QString path = dir.filePath(g.fileName);
        if (QFileInfo::exists(path))
            continue;
        QString error;
        if (WriteReportFile(path, g.make(), &error))
            written << path;
        else if (errors)
            *errors << error;
    }
    return written;
}
