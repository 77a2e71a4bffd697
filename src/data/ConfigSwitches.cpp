/*
 * Keeps the table of configuration switches and flips one of them on request. Choose turns away a
 * request made during editing, for an index it does not handle, or from a user without the needed
 * right. It then takes the opposite of the stored state as the new one and runs the checks
 * particular to that switch. Encryption returns early because its bulk run writes the row itself;
 * the others end in one shared store of "Y" or "N". The Outcome tells the caller the resulting
 * state.
 */
#include "data/ConfigSwitches.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "data/Authorize.h"
#include "data/DefaultSwitches.h"
#include "data/EncryptionSwitch.h"
#include "data/cTWK.h"

#include <array>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

const QString kMaskTaxIDHelp = QStringLiteral(
    "Prints a recipient's SSN, ITIN or ATIN as its last four digits (XXX-XX-1234) on the copies the recipient "
    "keeps of the 1098, 1099 and 5498 forms: Copy B, the 1099-B and 1099-R instruction pages, the 1099-R's "
    "Copy C and the 1099-LTC insured's Copy C. Every other copy shows the whole number: the copies for the "
    "filer and for a state (Copy 1 and Copy 2), an EIN or a number of unknown type, and every copy of the "
    "1042-S, 1097-BTC, 1098-C, W-2G, 3921 and 3922. The Recipient report masks every number.");

// Rows are found by position, so their order must match the index constants of ConfigSwitches: a
// row moved without its constant would make Choose apply one switch's checks and store another's
// row.
const std::array<ConfigSwitches::Switch, ConfigSwitches::Count>& table()
{
    static const std::array<ConfigSwitches::Switch, ConfigSwitches::Count> switches {{
        {QStringLiteral("Enable Recipient Autofill"), QStringLiteral("AutoFill"),
            QStringLiteral("Default for autofill of manage recipients."), true},
        {QStringLiteral("Enable Hot Keys"), QStringLiteral("HotKeys"),
            QStringLiteral("Default for enabling HotKeys throughout system."), true},
        {QStringLiteral("Enable W-2G Mode"), QStringLiteral("GamblingMode"),
            QStringLiteral("Gambling Mode Configuration Option."), true},
        {QStringLiteral("Enable 1098-C Mode"), QStringLiteral("1098CMode"), QStringLiteral("1098-C Mode Configuration"),
            true},
        {QStringLiteral("Enable Encryption"), EncryptionSwitch::kSwitchRow,
            QStringLiteral("Encrypt Recipient TaxID Configuration Option."), true},
        {QStringLiteral("Mask Recipient TaxID"), QStringLiteral("MaskTaxID"),
            QStringLiteral("Mask TaxID Configuration Option."), true, kMaskTaxIDHelp},
        {QStringLiteral("Enable Multi-User"), QStringLiteral("EnableMultiUser"),
            QStringLiteral("Multi-User Environment Configuration Option."), false},
        {QStringLiteral("Enable Order Edit"), QStringLiteral("EditOrders"), QString(), false},
    }};
    return switches;
}

// The argument is the state being switched to, not the current one. Lines are broken by hand and
// joined with CR LF; an empty QString makes a blank line.
QString encryptionQuestion(bool turningOn)
{
    const QStringList lines = turningOn
        ? QStringList {QStringLiteral("WARNING!!! "),
            QStringLiteral("Enabling encryption will encrypt the Name, Address, "
                           "and TaxID of "),
            QStringLiteral("the recipients stored within the Tarnwick Database. "
                           "You will be"),
            QStringLiteral("prompted to enter a password following this message. "
                           "This password"),
            QStringLiteral("will be required each time you open Tarnwick while "
                           "encryption"),
            QStringLiteral("is enabled. "), QString(), QStringLiteral("Are you sure you wish to continue?")}
        : QStringList {QStringLiteral("WARNING!!! "),
            QStringLiteral("This will disable the current encryption. Once "
                           "disabled no database"),
            QStringLiteral("level encryption of your recipient data will be "
                           "provided."),
            QString(), QStringLiteral("Are you sure you wish to continue?")};
    return lines.join(kCrLf);
}

// A switch that changes stored data (encryption), what every user's printed copies show (the mask)
// or who may log in (multi-user) is for a user who may adjust the defaults. The others only change
// how the screens behave for whoever turns them on.
bool NeedsAdjDefaults(int index)
{
    return index == ConfigSwitches::Encryption || index == ConfigSwitches::MaskTaxID
        || index == ConfigSwitches::MultiUser;
}

} // namespace

const ConfigSwitches::Switch& ConfigSwitches::At(int index)
{
    // The cast turns a negative index into a huge one, so at() throws for -1 just as it does for
    // Count.
    return table().at(static_cast<size_t>(index));
}

bool ConfigSwitches::IsOn(int index) const
{
    return twk_.SwitchOn(At(index).defaultID);
}

ConfigSwitches::Outcome ConfigSwitches::Choose(int index)
{
    Prompter& p = Prompter::current();
    if (iEditMode != EditModeBrowse) {
        p.info(QString(),
            QStringLiteral("You cannot set a configuration option while working on a Company, or "
                           "Recipient record.\nPlease finish your work and try again."));
        return Outcome::Unchanged;
    }
    // The order-edit item only shows the switch as start-up found it.
    if (index < 0 || index >= Count || index == EditOrders)
        return Outcome::Unchanged;
    // Asked before any switch-specific prompt, so a refused user never gets as far as the
    // encryption warning.
    if (NeedsAdjDefaults(index) && !Authorize(QStringLiteral("Gen_AdjDefaults"), AdjDefaultsRefusal()))
        return Outcome::Unchanged;

    // The target state comes from the stored value: a switch now on gives false here, and "N" is
    // stored below.
    const bool on = !IsOn(index);
    switch (index) {
    case GamblingMode:
        // W-2G and 1098-C modes exclude each other, so each case looks at the other's switch. With
        // 1098-C on, choosing W-2G ends here and neither row changes.
        if (IsOn(Mode1098C)) {
            p.info(QString(),
                QStringLiteral("You cannot set W-2G Mode while in 1098-C Mode. Please disable 1098-C Mode "
                               "first."));
            return Outcome::Unchanged;
        }
        break;
    case Mode1098C:
        if (IsOn(GamblingMode)) {
            p.info(QString(),
                QStringLiteral("You cannot set 1098-C Mode while in W-2G mode. Please disable W-2G mode "
                               "first."));
            return Outcome::Unchanged;
        }
        break;
    case Encryption:
        // The bulk run writes the switch with the rows, in its own transaction.
        if (!p.yesNo(QString(), encryptionQuestion(on)) || !EncryptionSwitch(twk_).SetEncryptionMode(on ? 1 : 0))
            return Outcome::Unchanged;
        // Returning here skips the Store below, which would write the switch a second time, apart
        // from the encrypted or decrypted rows.
        return on ? Outcome::On : Outcome::Off;
    case MultiUser:
        // Only turning off is blocked: while RequireAuth is on, multi-user has to stay on. Turning
        // on is never refused here.
        if (!on && twk_.SwitchOn(QStringLiteral("RequireAuth"))) {
            p.info(QString(),
                QStringLiteral("You must first disable authentication in the 'Database->Setup Multi-User "
                               "Environment Screen'.")
                    + kCrLf
                    + QStringLiteral("Please also note that if you are using a shared JET database, you "
                                     "should copy the database")
                    + kCrLf + QStringLiteral("back to it's default location.") + kCrLf);
            return Outcome::Unchanged;
        }
        // Only a reminder; the switch is stored below once the message returns.
        if (on)
            p.info(QString(),
                QStringLiteral("Please make sure you navigate to 'Config->Setup Multi User Environment' "
                               "and follow the steps outlined."));
        break;
    // Autofill, hot keys and the TaxID mask need no further check; the order-edit index has
    // already returned above.
    default:
        break;
    }
    const Switch& s = At(index);
    // A failed store reports Unchanged, so the caller does not show a state that was not saved.
    if (!DefaultSwitches::Store(s.defaultID, on ? QStringLiteral("Y") : QStringLiteral("N"), s.description, true))
        return Outcome::Unchanged;
    return on ? Outcome::On : Outcome::Off;
}
