#include "data/RecipientOperations.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/EditGuard.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "data/cTWK.h"

bool RecipientOperations::OrderCompanyLocked() const
{
    return twk_.CurrentCompany.RecordType == u"ORDERP" && !twk_.SwitchOn(QStringLiteral("EditOrders"));
}

bool RecipientOperations::MayRun() const
{
    if (!EditGuard::CheckBrowsing())
        return false;
    if (OrderCompanyLocked()) {
        Prompter::current().info(QString(),
            QStringLiteral("You cannont perform functions that modify recipient record for a company of this type!"));
        return false;
    }
    return true;
}

bool RecipientOperations::MayAdjustRecipients(const QString& refusal) const
{
    if (twk_.CurrentUser.PassCheckPoint(QStringLiteral("Sys_AdjRecip")))
        return true;
    Prompter::current().info(QStringLiteral("Authorization Denied"), refusal);
    return false;
}

bool RecipientOperations::Rollback()
{
    if (!MayRun())
        return false;
    // Resetting a company's transmission state needs the right to change recipients; the built-in
    // user of an install without logins has every right.
    if (!MayAdjustRecipients(QStringLiteral("You are not authorized to modify recipients.")))
        return false;
    const bool yes = Prompter::current().yesNo(QStringLiteral("Confirm Rollback"),
        QStringLiteral("WARNING This process will mark all recipients that do NOT HAVE associated corrections to an "
                       "'untransmitted state', for the current company. Use this process only if you have been "
                       "instructed to do so by an Tarnwick support staff member."));
    return yes && RollBackUncorrected();
}

bool RecipientOperations::RollBackUncorrected()
{
    const QString companyID = twk_.CurrentCompany.CompanyID;
    if (companyID.isEmpty())
        return false;
    DbError error;
    DbConnection* db = twk_.Connection();
    if (!db)
        error = DbError::own(QStringLiteral("No database is open."));
    // One statement: it resets every row or none.
    const SqlStatement st {QStringLiteral("UPDATE \"Recipient\" SET \"EFileStatus\" = ?, \"DateStamp\" = ? WHERE "
                                          "(\"CorrectedReturn\" NOT IN ('G', 'C', 'B-G', 'B-GC') OR "
                                          "\"CorrectedReturn\" IS NULL) AND \"CompanyID\" = ?"),
        {QStringLiteral("P"), Clock::stamp(), BindText(companyID)}};
    if (!db || !db->exec(st, &error)) {
        Prompter::current().error(QStringLiteral("Roolback Error"), error.number + u':' + error.text);
        return false;
    }
    Prompter::current().info(QStringLiteral("Rollback Complete"), QStringLiteral("Rollback Complete"));
    return true;
}
