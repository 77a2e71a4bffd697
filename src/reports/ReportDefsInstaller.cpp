#include "reports/ReportDefsInstaller.h"

#include "app/DataFolder.h"
#include "reports/ReportOutput.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Copies that versions of the program wrote before the installed list was kept: such a file is the
// program's own, not a changed one, and is brought up to date like any recorded file.
struct EarlierCopy
{
    std::string_view fileName;
    std::string_view sha256;
};
constexpr EarlierCopy kEarlierCopies[] = {
    {"TWKReports.xml", "95382a87a04513bddc94ecae8507ac3703a7c4f5460d4739c1bfe04e589624df"},
    {"TWKReports.xml", "3412ce5084f16db7872b5a31c030a656715af6d2c831d0f8ea65c33b6ad643e0"},
    {"TWKReports.xml", "3078f9f1dd0c6d73b0b8459cd23a332f3ec220e1dbae3c4891308602f95a3c71"},
    {"TWKReports.xml", "89387f8855696a53f1e92c2723720414ce9d3d1c2b96d98df756461dfd9c6121"},
    {"TWKReports.xml", "c5829c987c85624bce7a21551989672f11d6c9279977b6eb4feb09fd4d76d63c"},
    {"TWKReports.xml", "64e591ddc42ee1548f66347df75f4f1e421ceac060090085295e974f7fe60ab6"},
    {"RecipientForms2009.xml", "fb3e082011f9f95e1ae0034a5da70158fc9a573a3f3dfabdcc050f2c3b283dc9"},
    {"RecipientForms2010.xml", "6511075bf786b23d78a26b702224043aee5cd37f7ac30691f9c99932a28fa9e5"},
    {"RecipientForms2011.xml", "c0ac5c46c94e604a2c0ef46adaaa53ba2495fead69a919799c7e0013c398626f"},
    {"RecipientForms2012.xml", "d5c6d339aefbd03446f0cd771c246bc9ae54145be6f21823e6f3de3635594c7d"},
};

bool EarlierCopyOf(const QString& fileName, const QString& hash)
{
    return std::any_of(std::begin(kEarlierCopies), std::end(kEarlierCopies), [&](const EarlierCopy& c) {
        return QLatin1StringView(c.fileName.data(), qsizetype(c.fileName.size())) == fileName
            && QLatin1StringView(c.sha256.data(), qsizetype(c.sha256.size())) == hash;
    });
}

// The installed list: per file the hash of the bytes written, and the hash of the program's own
// definitions the user was last told about while a changed file was kept.
struct InstalledList
{
    QMap<QString, QString> installed;
    QMap<QString, QString> told;
    // The program that last brought the folder up to date: while it runs again, its definitions are
    // those already checked, and only a missing file is made.
    QString program;

    static InstalledList Read(const QString& path)
    {
        InstalledList list;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return list;
        // A definition folder holds a handful of files: a larger list is no list of ours.
        const QByteArray text = f.read(64 * 1024);
        for (const QByteArray& raw : text.split('\n')) {
            const QList<QByteArray> parts = raw.trimmed().split(' ');
            if (parts.size() != 3 || parts[1].size() != 64)
                continue;
            const QString name = QString::fromUtf8(parts[2]);
            if (parts[0] == "installed")
                list.installed.insert(name, QString::fromLatin1(parts[1]));
            else if (parts[0] == "told")
                list.told.insert(name, QString::fromLatin1(parts[1]));
            else if (parts[0] == "program")
                list.program = QString::fromLatin1(parts[1]);
        }
        return list;
    }

    QByteArray Text() const
    {
        QByteArray text
            = "# The report definitions the program wrote into this folder, by the SHA-256 of their bytes.\n"
              "# A file whose bytes still match is replaced when the program's own definitions change;\n"
              "# a file changed here is kept.\n";
        for (auto it = installed.cbegin(); it != installed.cend(); ++it)
            text += "installed " + it.value().toLatin1() + ' ' + it.key().toUtf8() + '\n';
        for (auto it = told.cbegin(); it != told.cend(); ++it)
            text += "told " + it.value().toLatin1() + ' ' + it.key().toUtf8() + '\n';
        if (!program.isEmpty())
            text += "program " + program.toLatin1() + " -\n";
        return text;
    }
};

std::optional<QString> FileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

QString KeptNotice(const QStringList& paths)
{
    QString names;
    for (const QString& p : paths)
        names += QStringLiteral("\n    ") + QDir::toNativeSeparators(p);
    return (paths.size() == 1 ? QStringLiteral("This report definition file was changed on this computer:")
                              : QStringLiteral("These report definition files were changed on this computer:"))
        + names
        + QStringLiteral(
            "\n\nThe program's own definitions have changed since, but a changed file is kept as it is, so "
            "forms and reports printed with it may not show the current layout. To use the current "
            "definitions, rename or delete the file and start Tarnwick again: the program then writes "
            "its current copy. This is said once for each change of the program's definitions.");
}

} // namespace

QString ReportDefsInstaller::Outcome::Failure() const
{
    return QStringLiteral("The report definitions could not all be brought up to date:\n    ")
        + errors.join(QStringLiteral("\n    "))
        + QStringLiteral(
            "\n\nForms and reports may print with an older layout, or not at all, until they are. Tarnwick "
            "tries again at its next start.");
}

QStringList ReportDefsInstaller::ShippedFiles()
{
    return QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
}

QString ReportDefsInstaller::Hash(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

ReportDefsInstaller::Outcome ReportDefsInstaller::Install(const QString& reportDefsFolder)
{
    QList<GeneratedReportDefinition> files;
    for (const QString& name : ShippedFiles())
        files.append({name, [name] {
                          QFile f(QStringLiteral(":/reports/") + name);
                          return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                      }});
    files += GeneratedReportDefinitions();
    // The running program file as it stands: another build or version makes the definitions anew
    // and compares them; the same one again only fills in what is missing.
    QString stamp;
    if (QCoreApplication::instance()) {
        const QFileInfo program(QCoreApplication::applicationFilePath());
        stamp = Hash(program.absoluteFilePath().toUtf8() + ' ' + QByteArray::number(program.size()) + ' '
            + QByteArray::number(program.lastModified().toMSecsSinceEpoch()));
    }
    return Install(reportDefsFolder, files, stamp);
}

ReportDefsInstaller::Outcome ReportDefsInstaller::Install(
    const QString& reportDefsFolder, const QList<GeneratedReportDefinition>& files, const QString& programStamp)
{
    Outcome out;
    const QDir dir(reportDefsFolder);
    if (!DataFolder::makeOwnerOnly(dir.path())) {
        out.errors << QStringLiteral("The folder '%1' cannot be made.").arg(dir.path());
        return out;
    }
    const QString listPath = dir.filePath(QLatin1String(kInstalledList));
    InstalledList list = InstalledList::Read(listPath);
    const QByteArray before = list.Text();
    QStringList toTell;
    const bool checkedBefore = !programStamp.isEmpty() && list.program == programStamp;
    for (const GeneratedReportDefinition& g : files) {
        const QString path = dir.filePath(g.fileName);
        if (checkedBefore && QFileInfo::exists(path))
            continue;
        const QByteArray bytes = g.make();
        const QString current = Hash(bytes);
        if (QFileInfo::exists(path)) {
            const std::optional<QString> onDisk = FileHash(path);
            if (onDisk == current) {
                list.installed.insert(g.fileName, current);
                continue;
            }
            const QString recorded = list.installed.value(g.fileName);
            const bool ours = onDisk && (recorded.isEmpty() ? EarlierCopyOf(g.fileName, *onDisk) : recorded == *onDisk);
            if (!ours) {
                // Changed here. While the program's own is still what it wrote, the change is simply the
                // user's; once its own differs, the user learns that the file holds an older layout.
                if (recorded != current) {
                    out.kept << path;
                    if (list.told.value(g.fileName) != current) {
                        toTell << path;
                        list.told.insert(g.fileName, current);
                    }
                }
                continue;
            }
        }
        QString error;
        if (WriteReportFile(path, bytes, &error)) {
            out.written << path;
            list.installed.insert(g.fileName, current);
            list.told.remove(g.fileName);
        } else {
            out.errors << error;
        }
    }
    if (out.errors.isEmpty())
        list.program = programStamp;
    if (list.Text() != before) {
        QString error;
        if (!WriteReportFile(listPath, list.Text(), &error))
            out.errors << error;
    }
    if (!toTell.isEmpty())
        out.notice = KeptNotice(toTell);
    return out;
}
