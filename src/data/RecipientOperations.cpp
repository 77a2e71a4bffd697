#include "data/RecipientOperations.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/EditGuard.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "app/TransactionScope.h"
#include "data/FiledPayees.h"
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
    // One transaction: every row is reset, and what the ledger of filed payees holds of them goes
    // (they are to be sent again), or nothing is.
    const SqlStatement st {QStringLiteral("UPDATE \"Recipient\" SET \"EFileStatus\" = ?, \"DateStamp\" = ? WHERE "
                                          "(\"CorrectedReturn\" NOT IN ('G', 'C', 'B-G', 'B-GC') OR "
                                          "\"CorrectedReturn\" IS NULL) AND \"CompanyID\" = ?"),
        {QStringLiteral("P"), Clock::stamp(), BindText(companyID)}};
    const auto reset = [&] {
        TransactionScope tx(*db, &error);
        return tx.ok() && db->exec(FiledPayees::RolledBack(companyID), &error) && db->exec(st, &error)
            && tx.commit(&error);
    };
    if (!db || !reset()) {
        Prompter::current().error(QStringLiteral("Roolback Error"), error.number + u':' + error.text);
        return false;
    }
    Prompter::current().info(QStringLiteral("Rollback Complete"), QStringLiteral("Rollback Complete"));
    return true;
}
