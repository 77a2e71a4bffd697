#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A definition file the program makes rather than ships (the per-year recipient copy files).
struct GeneratedReportDefinition
{
    QString fileName; // "RecipientForms2012.xml"
    std::function<QByteArray()> make; // the file's bytes
};

// The generated definitions the installer writes (GeneratedReportDefs.cpp lists them).
QList<GeneratedReportDefinition> GeneratedReportDefinitions();

// Puts the report definitions into the data folder's ReportDefs folder: every shipped file
// (resources/reports/, built in as ":/reports/") and every generated one. What it wrote is recorded
// there, file by file, by the SHA-256 of its bytes (kInstalledList), so that a later version of the
// program can tell its own earlier copy from a file the user or support changed:
// - a missing file is written;
// - a file still as the program wrote it (its recorded hash, or for a folder from before the record
//   was kept, the hash of a copy an earlier version wrote) is replaced when the program's own
//   definitions differ from it;
// - a changed file is kept as it is, and named once in the notices, with how to get the current one.
class ReportDefsInstaller
{
public:
    // The record of what was installed, in the ReportDefs folder.
    static constexpr const char* kInstalledList = "Installed.txt";

    struct Outcome
    {
        QStringList written; // paths written (new and replaced files)
        QStringList kept; // paths of changed files kept although the program's own differ
        QStringList errors; // one line per file that could not be written
        QString notice; // what to tell the user now (empty: nothing); each kept file is told once

        // The errors in words for the user: what could not be written and what that means.
        QString Failure() const;
    };

    // The folder with or without its trailing "/".
    static Outcome Install(const QString& reportDefsFolder);
    // The same for a given list of files. programStamp names the program build that installs: when
    // the list records the same one, the definitions were checked against it already and only
    // missing files are made (making the per-year copy files takes a while).
    static Outcome Install(const QString& reportDefsFolder, const QList<GeneratedReportDefinition>& files,
        const QString& programStamp = {});
    // The names of the definition files the program ships.
    static QStringList ShippedFiles();
    // The SHA-256 (lower-case hex) of a definition file's bytes, as the record keeps it.
    static QString Hash(const QByteArray& bytes);
};
