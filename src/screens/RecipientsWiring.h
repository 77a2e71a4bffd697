#pragma once

#include <QList>

struct RecipientSearchKey;

class mfrmTarnwick;
class frmSysRecipients;
class frmSysValRecipients;

// What the main window and the other screens reach of the recipients screen: the Recipients
// submenu's operations, and the hand-over of Validate Recipients' findings for correction.
namespace RecipientsWiring {

// The recipients screen of the window, shown through its navigation item; nullptr when refused.
// handOver: the caller lists recipients of its own right after, so a first showing lists nothing.
frmSysRecipients* Show(mfrmTarnwick& window, bool handOver = false);
// Shows the recipients screen listing exactly the found recipients (none: the screen as it is).
void CorrectRecipients(mfrmTarnwick& window, const QList<RecipientSearchKey>& keys);
void JoinMenus(mfrmTarnwick& window);
void JoinValidation(frmSysValRecipients& validation);

} // namespace RecipientsWiring
