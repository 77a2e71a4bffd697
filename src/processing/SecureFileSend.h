#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Sending up to six local files to an order's customer as one password-encrypted package. The
// files are copied into a package folder under <data folder>/SecPackage/, two or more are zipped
// into one archive beside that folder, the file to send is encrypted with the package cipher to
// "<file>.enc", and the package is posted to the processing service (PostSecFile, Type
// "SECTWKFILE"), which mails the recipient a link. A successful upload is noted on the order.
//
// Every stop shows its own message, leaves the main window usable and gives false; the package
// stays on disk as far as it was made, and the next send clears the package root.
namespace SecureFileSend {

inline constexpr int kMaxFiles = 6;
// Sent as FromEMail; the service sends the link from this address.
inline const QString kSupportEMail = QStringLiteral("support@tarnwick.example");

struct Request
{
    QString orderId; // may be empty: the package is then named "SecureFolder"
    QString toName;
    QString toEMail; // also the recipient's user name at the service
    QString password;
    QString confirm;
    QString message; // the comment for the recipient
    QStringList files; // full paths; empty entries are skipped
};

// Appends the order note; false when it could not be written (the appender has said why).
using NoteAppender = std::function<bool(const QString& orderId, const QString& text)>;

// What one send left behind, for the caller and the tests.
struct Outcome
{
    QString packageName; // "<order id>-MMddyyyyHHmmss"
    QString sentFile; // the archive or the single copy, before encryption
    QString encryptedFile;
};

// <data folder>/SecPackage/
QString PackageRoot();

// Deletes every file directly in folder (read-only ones too) except those ending in ".exe" in any
// case, then every subfolder with its content; a deletion that fails is skipped.
void ClearFolder(const QString& folder);

// The whole send. The note goes to appendNote after a successful upload.
bool Send(const Request& request, const NoteAppender& appendNote, Outcome* outcome = nullptr);

} // namespace SecureFileSend
