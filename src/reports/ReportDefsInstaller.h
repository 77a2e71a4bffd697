#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A definition file the program makes rather than ships (the per-year recipient copy files).
struct GeneratedReportDefinition
{
    QString fileName;                  // "RecipientForms2012.xml"
    std::function<QByteArray()> make;  // the file's bytes
};

// The generated definitions the installer writes (GeneratedReportDefs.cpp lists them).
QList<GeneratedReportDefinition> GeneratedReportDefinitions();

// Puts the report definitions into the data folder's ReportDefs folder: every shipped file
// (resources/reports/, built in as ":/reports/") and every generated one, each only when the file
// is missing there. A file already present stays as it is.
class ReportDefsInstaller
{
public:
    // The folder with or without its trailing "/". Gives the files written; failures go to errors
    // (one line per file) and do not stop the others.
    static QStringList Install(const QString& reportDefsFolder, QStringList* errors = nullptr);
    // The same for a given list of files.
    static QStringList Install(const QString& reportDefsFolder, const QList<GeneratedReportDefinition>& files,
                               QStringList* errors = nullptr);
    // The names of the definition files the program ships.
    static QStringList ShippedFiles();
};
