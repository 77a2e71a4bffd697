/*
 * Turns an order's stored, encrypted document back into files in a folder the operator chose. Both
 * entry points check the order number, write the stored bytes to a stamped copy in the work folder
 * and decrypt that copy into the chosen folder. ExportXML keeps the decrypted document and drops
 * the attachment; SaveAttachment keeps the attachment and drops the document. The customer's name
 * for it travels through docName, and SaveAttachment cleans it before the name and the leading
 * bytes decide whether the file is opened.
 */
#include "processing/OrderAttachments.h"

#include "app/AppGlobals.h"
#include "app/Clock.h"
#include "app/DataFolder.h"
#include "app/DbConnection.h"
#include "app/DbError.h"
#include "app/Desktop.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "processing/OrderImportSteps.h"
#include "processing/mTWKProcessing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace OrderAttachments {

namespace {

const QString kDecryptFailed = QStringLiteral("Failed to Decrypt XML Order File. Please try again.");
const QString kWorking = QStringLiteral("Extracting, decrypting, and opening attachment");

void Say(const QString& text)
{
    Prompter::current().info(QString(), text);
}

QString Stamp()
{
    return Clock::current().now().toString(QStringLiteral("MMddyyyyHHmmss"));
}

// Programs, scripts and documents that can carry macros, by their ending.
bool RiskyEnding(const QString& fileName)
{
    // Built once and kept in lower case, because the ending is lowered before the lookup. Only the
    // part after the last dot counts: "list.xls.EXE" gives "exe" and is risky, while a name
    // without a dot never is.
    static const QStringList endings {QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),
        QStringLiteral("cmd"), QStringLiteral("pif"), QStringLiteral("scr"), QStringLiteral("msi"),
        QStringLiteral("msp"), QStringLiteral("dll"), QStringLiteral("cpl"), QStringLiteral("hta"),
        QStringLiteral("jar"), QStringLiteral("js"), QStringLiteral("jse"), QStringLiteral("vbs"),
        QStringLiteral("vbe"), QStringLiteral("wsf"), QStringLiteral("wsh"), QStringLiteral("ps1"),
        QStringLiteral("psm1"), QStringLiteral("lnk"), QStringLiteral("reg"), QStringLiteral("sh"),
        QStringLiteral("bash"), QStringLiteral("py"), QStringLiteral("pl"), QStringLiteral("rb"), QStringLiteral("run"),
        QStringLiteral("bin"), QStringLiteral("appimage"), QStringLiteral("desktop"), QStringLiteral("deb"),
        QStringLiteral("rpm"), QStringLiteral("xlsm"), QStringLiteral("xltm"), QStringLiteral("xlam"),
        QStringLiteral("xlsb"), QStringLiteral("xla"), QStringLiteral("docm"), QStringLiteral("dotm"),
        QStringLiteral("pptm"), QStringLiteral("potm"), QStringLiteral("ppam"), QStringLiteral("ppsm")};
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && endings.contains(fileName.mid(dot + 1).toLower());
}

// What the bytes are, whatever the name says: a program, a script, or an office document
// holding a macro project.
bool RiskyContent(const QByteArray& head)
{
    // The ELF mark is written as two joined literals because a hex escape takes in every hex digit
    // after it: "\x7FELF" would read the E as part of the number.
    if (head.startsWith("MZ")
        || head.startsWith("\x7F"
                           "ELF")
        || head.startsWith("#!") || head.startsWith("\xCA\xFE\xBA\xBE") || head.startsWith("\xCF\xFA\xED\xFE")
        || head.startsWith("\xCE\xFA\xED\xFE"))
        return true;
    // A macro project is stored as "vbaProject.bin" in the newer documents and as a "_VBA_PROJECT"
    // stream (names in UTF-16) in the older compound ones.
    if (head.contains("vbaProject.bin"))
        return true;
    // QByteArrayLiteral takes its length from the array, so the zero bytes stay in: twelve
    // characters make 24 bytes. Passed as a plain C string, the text would end at the first zero,
    // leaving just "_".
    const QByteArray wide = QByteArrayLiteral("_\0V\0B\0A\0_\0P\0R\0O\0J\0E\0C\0T\0");
    return head.contains(wide) || head.contains("_VBA_PROJECT");
}

QByteArray Head(const QString& path)
{
    // Reads at most 1 << 20 bytes, 1,048,576, so a huge attachment is not loaded whole.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(1 << 20) : QByteArray();
}

void RemoveAlways(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return;
    // Windows refuses to delete a read-only file, so the owner's write permission is added first.
    f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
    f.remove();
}

} // namespace

QString SafeFileName(const QString& docName)
{
    QString name = docName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // With no slash, lastIndexOf gives -1 and mid(0) keeps the whole name; the colon line works
    // alike. "C:\docs\list.xls" becomes "list.xls", and so does "C:list.xls".
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    QString clean;
    for (const QChar c : name)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            clean += c;
    clean = clean.trimmed();
    // Windows drops trailing dots from a file name, and RiskyEnding would find nothing after the
    // last one. "setup.exe." is therefore cut to "setup.exe", and ".." shrinks to nothing and
    // becomes "attachment".
    while (clean.endsWith(QLatin1Char('.')))
        clean.chop(1);
    return clean.isEmpty() || clean == QLatin1String(".") ? QStringLiteral("attachment") : clean;
}

bool ReadStoredDocument(const QString& orderId, const QString& workingCopy, QString* docName)
{
    QDir().mkpath(QFileInfo(workingCopy).path());
    cTWK& twk = cTWK::Instance();
    DbError error;
    std::optional<QSqlQuery> q = twk.Connection()->select(
        {QStringLiteral("SELECT * FROM \"TWKXMLDocs\" WHERE \"OrderID\" = ?"), {orderId.toLongLong()}}, &error);
    if (!q || !q->next()) {
        Say(QStringLiteral("The order ") + orderId + QStringLiteral(" has no stored document."));
        return false;
    }
    // docName is filled before the file is written, so it may be set even when the result is
    // false; it must not be null.
    const cTWKXMLDocs doc = cTWK::GetTWKXMLDoc(*q);
    *docName = doc.DocName;
    if (!doc.WriteToFile(workingCopy)) {
        Say(QStringLiteral("The order document could not be written to ") + workingCopy + QStringLiteral("."));
        return false;
    }
    return true;
}

bool CouldRunCode(const QString& fileName, const QByteArray& head)
{
    // Either sign is enough: a program renamed to "list.xls" is caught by its bytes, and a batch
    // file, which has no mark of its own, by its ending.
    return RiskyEnding(fileName) || RiskyContent(head);
}

namespace {

// The order's stored document written into the work folder, still encrypted: its path there, and
// the customer's name for it through docName. nullopt after a message when there is no work
// folder or no document.
std::optional<QString> WorkingCopy(const QString& orderId, QString* docName)
{
    const QString work = DataFolder::workFolder();
    if (work.isEmpty()) {
        Say(DataFolder::NoWorkFolder());
        return std::nullopt;
    }
    // The parts are joined without a separator, so the work folder's path has to end in one.
    const QString workingCopy = work + orderId + QLatin1Char('-') + Stamp() + QStringLiteral(".xml.enc");
    if (!ReadStoredDocument(orderId, workingCopy, docName))
        return std::nullopt;
    return workingCopy;
}

} // namespace

bool ExportXML(const QString& orderId, const QString& orderType, const QString& folder, QString* written)
{
    // The order id names files: only an order number may, never a path.
    if (folder.isEmpty() || !OrderImportSteps::OrderIdValid(orderId))
        return false;
    BusyGuard busy(kWorking);
    const QString target = QDir(folder).filePath(orderId + QLatin1Char('-') + Stamp() + QStringLiteral(".xml"));
    QString docName;
    const std::optional<QString> workingCopy = WorkingCopy(orderId, &docName);
    if (!workingCopy)
        return false;
    const QString key = GetProcessingKey();
    // The type picks the decryption: "Excel" in whatever case takes the attachment route, all
    // others, BTIN included, the plain one. SaveAttachment uses the attachment route for both.
    const bool excel = orderType.toUpper() == QLatin1String("EXCEL");
    const bool ok
        = excel ? DecryptOrderAttachment(*workingCopy, target, key) : DecryptOrderFile(*workingCopy, target, key);
    if (!ok) {
        Say(kDecryptFailed);
        return false;
    }
    // Only the order document leaves: an attachment decoded on the way never lands in the folder.
    RemoveAlways(target + QStringLiteral(".attachment"));
    RemoveAlways(*workingCopy);
    if (written)
        *written = target;
    // The export never writes the attachment, so there is nothing to rename; the operator is still
    // told what the order carries.
    if (docName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        Prompter::current().error(QString(), kExecutableWarning);
    Desktop::current().openFile(folder);
    Say(QStringLiteral("Decryption Complete!"));
    return true;
}

bool SaveAttachment(const QString& orderId, const QString& orderType, const QString& folder, QString* written)
{
    const QString type = orderType.toUpper();
    if (type != QLatin1String("EXCEL") && type != QLatin1String("BTIN")) {
        Say(QStringLiteral("Invalid Order Type. Order Type must be Excel or BTIN"));
        return false;
    }
    if (folder.isEmpty() || !OrderImportSteps::OrderIdValid(orderId))
        return false;
    BusyGuard busy(kWorking);
    const QString document = QDir(folder).filePath(orderId + QLatin1Char('-') + Stamp() + QStringLiteral(".xml"));
    QString docName;
    const std::optional<QString> workingCopy = WorkingCopy(orderId, &docName);
    if (!workingCopy)
        return false;
    if (!DecryptOrderAttachment(*workingCopy, document, GetProcessingKey())) {
        Say(kDecryptFailed);
        return false;
    }
    // Here the order document is only a by-product, and the encrypted copy has served its purpose;
    // the decoded attachment stays for the rename below.
    RemoveAlways(document);
    RemoveAlways(*workingCopy);

    // The attachment is looked for at the document's path plus ".attachment". For a customer's
    // name of "C:\in\list.xlsm" the cleaned name is "list.xlsm", its ending is risky, and the file
    // ends up as "list.xlsm.danger".
    const QString decoded = document + QStringLiteral(".attachment");
    const QString name = SafeFileName(docName);
    const bool risky = CouldRunCode(name, Head(decoded));
    QString saved = QDir(folder).filePath(name);
    if (risky)
        saved += QStringLiteral(".danger");
    // An existing file is left as it is, and the decoded attachment is deleted so that a refused
    // save leaves no stray file in the folder.
    if (QFileInfo::exists(saved) || !QFile::rename(decoded, saved)) {
        RemoveAlways(decoded);
        Say(QStringLiteral("Error: the attachment could not be saved as ") + saved
            + QStringLiteral("; a file of that name may already be there."));
        return false;
    }
    if (written)
        *written = saved;
    if (risky) {
        // Saved under a name no program claims, and only its folder is shown.
        QFile::setPermissions(saved, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Prompter::current().error(QString(), kExecutableWarning);
        Desktop::current().openFile(folder);
    } else {
        Desktop::current().openFile(saved);
    }
    Say(QStringLiteral("Decryption Complete!"));
    return true;
}

} // namespace OrderAttachments
