#pragma once

#include <QByteArray>
#include <QString>

// Turning an order's stored document (its TWKXMLDocs row, still encrypted) back into plain files
// in a folder the operator picks: the order document itself (Export XML) or the file the
// customer attached to an Excel or Bulk TIN order (Save Attachment).
//
// The customer names the attachment, so the name is reduced to a bare file name before it
// touches the file system, and a file that could run code (a program, a script, a document with
// macros; told by its name and by its content) is never opened: it is saved and its folder is
// shown instead. Every stop shows its message and gives false; the main window is usable again.
namespace OrderAttachments {

inline const QString kExecutableWarning = QStringLiteral(
    "WARNING THE FILE ATTACHMENT IS AN EXECUTABLE FILE. DO NOT OPEN. Proceed with EXTREME CAUTION, this may be a "
    "security break-in attempt. Contact your support person before doing anything with it.");

// The customer's name as a bare file name: no folders, no drive, no control characters, never
// "." or ".."; "attachment" when nothing is left.
QString SafeFileName(const QString& docName);

// Whether a file could run code when opened: by its name's ending or by what its bytes begin
// with (programs, scripts, documents carrying macros).
bool CouldRunCode(const QString& fileName, const QByteArray& head);

// The order's stored document, still encrypted, written to workingCopy (its folder made when
// missing); the customer's name for it through docName. False after a message when the order has
// none or it cannot be written.
bool ReadStoredDocument(const QString& orderId, const QString& workingCopy, QString* docName);

// The stored document of the order decrypted into folder as "<order id>-MMddyyyyHHmmss.xml",
// then the folder is shown. Gives the written file's path through written.
bool ExportXML(const QString& orderId, const QString& orderType, const QString& folder, QString* written = nullptr);

// The attachment of an EXCEL or BTIN order saved into folder under its safe name (a file of that
// name already there is kept, and the new one is refused). Opened when harmless; otherwise
// renamed with ".danger" appended, warned about, and its folder shown.
bool SaveAttachment(
    const QString& orderId, const QString& orderType, const QString& folder, QString* written = nullptr);

} // namespace OrderAttachments
