#pragma once

#include <QString>

class cTWK;

// The bulk operations of the Database menu's Recipients submenu on the active company's
// recipients, and the guards they share with the other screens that change recipients in bulk.
class RecipientOperations
{
public:
    explicit RecipientOperations(cTWK& twk)
        : twk_(twk)
    { }

    // A company made from an imported service order may only be changed while the EditOrders
    // switch is "Y" (a missing row counts as off).
    bool OrderCompanyLocked() const;

    // The guards of every item of the submenu, in order: browse state, then the company's type.
    // Shows the refusal and gives false.
    bool MayRun() const;

    // The right to create, edit, delete and correct recipients ("Sys_AdjRecip"): without it the
    // refusal is shown, titled "Authorization Denied", and the answer is false.
    bool MayAdjustRecipients(const QString& refusal) const;
    // The refusal of every command that changes a recipient as it stands (Edit, Mark Corrected,
    // Zero as Corrected).
    static constexpr const char* kEditRefusal = "You are not authorized to edit recipients.";

    // Asks, then resets the active company's recipients that are neither correction copies nor
    // corrected records to pending transmission, with the time of the rollback as their DateStamp.
    // Gives true when the rows were reset.
    bool Rollback();
    // The reset itself, without asking. Nothing happens without an active company.
    bool RollBackUncorrected();

private:
    cTWK& twk_;
};
