#pragma once

#include <QList>
#include <functional>
#include <map>

struct RecipientSearchKey;

class ScreenHost;
class frmSysRecipients;
class frmSysValRecipients;

// What the main window and the other screens reach of the recipients screen: the Recipients
// submenu's operations, and the hand-over of Validate Recipients' findings for correction.
namespace RecipientsWiring {

// The recipients screen of the host, shown through its navigation item; nullptr when refused.
// handOver: the caller lists recipients of its own right after, so a first showing lists nothing.
frmSysRecipients* Show(ScreenHost& host, bool handOver = false);
// Shows the recipients screen listing exactly the found recipients (none: the screen as it is).
void CorrectRecipients(ScreenHost& host, const QList<RecipientSearchKey>& keys);
// The Recipients submenu's operations that belong to the recipients screen, by menu index: [0]
// apply account numbers (its own dialog over the host's window), [2] zero the listed recipients as
// corrections.
std::map<int, std::function<void()>> MenuOperations(ScreenHost& host);
void JoinValidation(frmSysValRecipients& validation);

} // namespace RecipientsWiring
