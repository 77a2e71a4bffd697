#pragma once

#include <QString>

class frmTranPrePay;
class ScreenHost;

// How the other screens (order wizard, Bulk TIN Matching, the processing side's orders) take a
// card payment of a known amount through the payments screen.
namespace PrePayWiring {

// Shows the payments screen through its navigation item and asks it for a new payment. The screen,
// or nullptr when the navigation was refused; whether the entry opened is in iEditMode (the screen
// tells the user itself when the contact block lacks a name or e-mail address).
frmTranPrePay* OpenNewPayment(ScreenHost& host);

// Shows the payments screen through its navigation item, opens a new payment and puts the amount
// into the Amount box as money text ("25" shows as 25.00). The user then types the card and
// submits. nullptr when the navigation was refused (another screen is editing) or the entry could
// not be opened (the contact block lacks a name or e-mail address; the user was told).
frmTranPrePay* TakePayment(ScreenHost& host, const QString& amount);

} // namespace PrePayWiring
