/*
 * Manages user accounts, their permission rows and the processing key kept for a user. SaveUser,
 * DeleteUser and SavePermissions first ask MayAct, then write inside InOneTransaction, where work
 * that returns false ends the whole change. The processing key is a row among the defaults,
 * encrypted under its user's login password, so saving a user may also have to move, re-encrypt or
 * remove that row. cTWK holds the loaded users and defaults, and its current user is a separate
 * copy that is refreshed after a successful save.
 */
#include "data/UserAdmin.h"

#include "app/AppGlobals.h"
#include "app/Cipher.h"
#include "app/CipherError.h"
#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/KeyPair.h"
#include "app/PasswordVerifier.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "data/DefaultSwitches.h"
#include "data/cTWK.h"

#include <QDir>
#include <QFileInfo>
#include <exception>
#include <optional>

namespace {

const QString kDenied = QStringLiteral("Authorization Denied");
const QString kAdminControl = QStringLiteral("Gen_AdminControl");

void ReportDbError(const DbError& e)
{
    Prompter::current().error(QString(), e.report());
}

// Runs the work as one transaction. On any failure the loaded users, switches and the current
// user are put back as they were, so memory never shows what the database does not hold.
template<typename Work>
bool InOneTransaction(Work work)
{
    cTWK& twk = cTWK::Instance();
    DbConnection* db = twk.Connection();
    if (!db) {
        ReportDbError(DbError::own(QStringLiteral("No database is open.")));
        return false;
    }
    // Copied before the work starts, because the work changes these lists as it writes.
    const QList<cUser> users = twk.Users;
    const QList<cDefault> defaults = twk.Defaults;
    const cUser current = twk.CurrentUser;
    DbError error;
    {
        TransactionScope tx(*db, &error);
        // The order matters: the work runs only in an open transaction, and the commit comes only
        // after the work has returned true.
        if (tx.ok() && work() && tx.commit(&error))
            return true;
    }
    // tx is destroyed by now, so the message below does not keep the scope alive while it waits
    // for the user.
    twk.Users = users;
    twk.Defaults = defaults;
    twk.CurrentUser = current;
    // The error belongs to the transaction alone; work that returns false has to report its own
    // failure.
    if (error.isSet())
        ReportDbError(error);
    return false;
}

// The current user sees its own rows as they are now written (cTWK keeps the loaded users in
// step, the current user is a copy of one of them).
void RefreshCurrentUser(const QString& sOldID, const QString& sNewID)
{
    cTWK& twk = cTWK::Instance();
    // After a rename the copy still carries the old ID, so the old ID tells whose copy it is and
    // the new one finds the row.
    if (twk.CurrentUser.IsBuiltIn() || twk.CurrentUser.UserID != sOldID)
        return;
    for (const cUser& u : twk.Users)
        if (u.UserID == sNewID) {
            twk.CurrentUser = u;
            return;
        }
}

// Ignores letter case and outer blanks: "CLERK " and "clerk" are the same user.
bool SameUserID(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Removes the user's processing-key row, if any, from the table and the loaded switches.
bool DeleteProcessingKey(const QString& sUserID)
{
    cTWK& twk = cTWK::Instance();
    const cDefault stored = twk.GetDefaultObj(UserAdmin::ProcessingKeyID(sUserID));
    // An empty DefaultID means that there is no such row. That counts as success, so a user
    // without a key can still be deleted.
    if (stored.DefaultID.isEmpty())
        return true;
    DbError error;
    if (!twk.Connection()->exec(stored.Delete(), &error)) {
        ReportDbError(error);
        return false;
    }
    // The row was deleted by a direct statement and not through twk.Delete, so the loaded list has
    // to be brought in line here.
    twk.Defaults.removeIf([&](const cDefault& d) { return d.DefaultID == stored.DefaultID; });
    return true;
}

// Moves the processing-key row to the user's new ID. The key stays sealed under the same password.
bool RenameProcessingKey(const QString& sOldID, const QString& sNewID)
{
    cTWK& twk = cTWK::Instance();
    cDefault stored = twk.GetDefaultObj(UserAdmin::ProcessingKeyID(sOldID));
    // Having no key, or keeping the same ID, is no failure: a false here would end the whole save
    // of the user.
    if (stored.DefaultID.isEmpty() || sOldID == sNewID)
        return true;
    cDefault moved = stored;
    moved.DefaultID = UserAdmin::ProcessingKeyID(sNewID);
    moved.WhoStamp = twk.CurrentUser.UserID;
    moved.DateStamp = Clock::stamp();
    return twk.CompareAndUpdate(stored, moved, RecordKind::Default, true);
}

// The processing key is sealed under its user's login password, so a new password must take the
// key along in the same transaction. The old password is known only when users change their own
// (the one they logged in with); a password another user resets leaves a seal nobody can open,
// which is removed (*dropped) so that the key can be assigned again. An unchanged password keeps
// the seal as it is.
bool ResealProcessingKey(const cUser& before, const QString& sNewID, const QString& sPassword, bool* dropped)
{
    cTWK& twk = cTWK::Instance();
    // The new clear password is checked against the verifier stored before the save, so saving
    // with the same password ends here and no key is touched.
    if (PasswordVerifier::check(sPassword, before.UserPassword))
        return true;
    // Looked up under the new ID, because RenameProcessingKey has already moved the row by this
    // point in the transaction.
    cDefault stored = twk.GetDefaultObj(UserAdmin::ProcessingKeyID(sNewID));
    if (stored.DefaultID.isEmpty())
        return true;
    std::optional<QString> key;
    // sLoginPassword is the password of whoever is logged in, so it can open this key only when
    // those users edit their own account.
    const bool own
        = !twk.CurrentUser.IsBuiltIn() && twk.CurrentUser.UserID == before.UserID && !sLoginPassword.isEmpty();
    if (own) {
        try {
            key = DecryptWithKey(stored.DValue, sLoginPassword);
        } catch (const std::exception&) {
            key.reset();
        }
    }
    // Reached after another user's reset and also when the login password failed to open the key.
    // In both cases the row goes, and SaveUser tells the user through *dropped.
    if (!key) {
        *dropped = true;
        return DeleteProcessingKey(sNewID);
    }
    cDefault resealed = stored;
    try {
        resealed.DValue = EncryptWithKey(*key, sPassword);
    } catch (const std::exception&) {
        Prompter::current().error(QString(), QStringLiteral("The processing key could not be sealed."));
        return false;
    }
    resealed.WhoStamp = twk.CurrentUser.UserID;
    resealed.DateStamp = Clock::stamp();
    return twk.CompareAndUpdate(stored, resealed, RecordKind::Default, true);
}

} // namespace

// Built once, on the first call. SavePermissions walks this list, so a right added here gets its
// row for a user the next time that user's permissions are saved.
const QList<UserAdmin::PermissionRow>& UserAdmin::PermissionRows()
{
    static const QList<PermissionRow> rows {
        {kAdminControl, QStringLiteral("Allow user complete control of the entire system?")},
        {QStringLiteral("Gen_AdjUserData"),
            QStringLiteral("Allow user to create, edit, delete, and set permissions of other users?")},
        {QStringLiteral("Gen_SubmitSupport"), QStringLiteral("Allow user to submit a support inquiry?")},
        {QStringLiteral("Gen_AdjDefaults"), QStringLiteral("Allow user to modify default program settings?")},
        {QStringLiteral("Gen_AdjSelf"), QStringLiteral("Allow user edit his/her user account?")},
        {QStringLiteral("Sys_AdjCompanies"), QStringLiteral("Allow user to create, edit, and delete companies?")},
        {QStringLiteral("Sys_AdjRecip"), QStringLiteral("Allow user to create, edit, and delete recipients?")},
        {QStringLiteral("Sys_ValidRecip"), QStringLiteral("Allow user to validate recipient information?")},
        {QStringLiteral("Sys_PrintRecip"), QStringLiteral("Allow user to print recipients?")},
        {QStringLiteral("Sys_GenReports"), QStringLiteral("Allow user to generate reports?")},
        {QStringLiteral("Tran_CreateOrder"), QStringLiteral("Allow user to create orders and submit data?")},
        {QStringLiteral("Gen_SetupMulti"), QStringLiteral("Allow user to setup the multi user environment?")},
        {QStringLiteral("Sys_ImpRecips"), QStringLiteral("Allow user to import recipients?")},
    };
    return rows;
}

// Tests the rights of the current user and shows the refusal itself, so a caller just returns on
// false. sUserID matters only for Action::Edit.
bool UserAdmin::MayAct(Action action, const QString& sUserID)
{
    const cUser& me = cTWK::Instance().CurrentUser;
    auto check = [](const cUser& user, const char* right, const char* refusal) {
        if (user.PassCheckPoint(QLatin1String(right)))
            return true;
        Prompter::current().warning(kDenied, QLatin1String(refusal));
        return false;
    };
    switch (action) {
    case Action::Create:
        return check(me, "Gen_AdjUserData", "You are not authorized to create users.");
    case Action::Edit:
        // The wider right is tested without a message first; going through check would warn users
        // who may still edit their own account by Gen_AdjSelf.
        if (me.PassCheckPoint(QStringLiteral("Gen_AdjUserData")))
            return true;
        if (sUserID == me.UserID)
            return check(me, "Gen_AdjSelf", "You are not authorized to edit your user details.");
        return check(me, "Gen_AdjUserData", "You are not authorized to edit users.");
    case Action::Delete:
        return check(me, "Gen_AdjUserData", "You are not authorized to delete users.");
    case Action::SetupMulti:
        return check(me, "Gen_SetupMulti", "You are not authorized to adjust multi user environment settings.");
    case Action::SetPermissions:
        // One's own rows included: whoever could tick them could give themselves every right.
        return check(me, "Gen_AdjUserData", "You are not authorized to set user permissions.");
    }
    // A value that no case handles is refused.
    return false;
}

// Creates a user when cEditUser is null, otherwise turns that user into `fields`. The password has
// to be given on every save, even when it stays the same, because the verifier is made anew each
// time. Password, stamps and permissions are set here, whatever `fields` holds for them.
bool UserAdmin::SaveUser(const cUser* cEditUser, const cUser& fields, const QString& sPassword, const QString& sConfirm)
{
    cTWK& twk = cTWK::Instance();
    if (!MayAct(cEditUser ? Action::Edit : Action::Create, cEditUser ? cEditUser->UserID : QString()))
        return false;

    // The complaints are gathered so that the user sees them in one message. The edited user's own
    // entry does not count as a duplicate, so changing "clerk" to "Clerk" passes.
    QString missing;
    if (fields.UserID.isEmpty())
        missing += QStringLiteral("-UserID is required.\n");
    if (sPassword.isEmpty())
        missing += QStringLiteral("-Password is required.\n");
    else if (sPassword != sConfirm)
        missing += QStringLiteral("-Password and its confirmation differ.\n");
    if (fields.FirstName.isEmpty())
        missing += QStringLiteral("-First Name is required.\n");
    if (fields.LastName.isEmpty())
        missing += QStringLiteral("-Last Name is required.\n");
    // Logins find a user by its ID in any letter case: a second user under the same ID could
    // never log in.
    for (const cUser& other : twk.Users)
        if (SameUserID(other.UserID, fields.UserID) && !(cEditUser && other.UserID == cEditUser->UserID)) {
            missing += QStringLiteral("-UserID is already in use.\n");
            break;
        }
    if (!missing.isEmpty()) {
        Prompter::current().warning(
            QString(), QStringLiteral("The following errors we're enountered while saving your data:\n") + missing);
        return false;
    }

    cUser user = fields;
    // Only the verifier goes into the record. The clear password is still needed further down, to
    // encrypt the processing key again.
    user.UserPassword = PasswordVerifier::make(sPassword);
    user.WhoStamp = twk.CurrentUser.UserID;
    user.DateStamp = Clock::stamp();
    // A new user starts with an empty list; an edited one gets its present permissions back below.
    user.Permissions.clear();

    if (cEditUser) {
        const QString oldID = cEditUser->UserID;
        user.Permissions = cEditUser->Permissions;
        for (cUserPerm& p : user.Permissions)
            p.UserID = user.UserID; // the table's rows follow the rename (ON UPDATE CASCADE)
        cUser current = *cEditUser;
        // Settled before the save, because RefreshCurrentUser may give the current user a new ID,
        // and a comparison with oldID would then fail.
        const bool ownLogin = !twk.CurrentUser.IsBuiltIn() && twk.CurrentUser.UserID == oldID;
        bool dropped = false;
        const bool ok = InOneTransaction([&] {
            dropped = false;
            // The steps build on each other: the key row must carry the new ID before
            // ResealProcessingKey looks for it, and the first failure stops the rest.
            return twk.CompareAndUpdate(current, user, RecordKind::User, true)
                && RenameProcessingKey(oldID, user.UserID)
                && ResealProcessingKey(*cEditUser, user.UserID, sPassword, &dropped);
        });
        if (!ok)
            return false;
        // Only a committed save may reach this point. The login password has to follow the new
        // one, or the next change of password could not open the key that is now sealed under it.
        RefreshCurrentUser(oldID, user.UserID);
        if (ownLogin)
            sLoginPassword = sPassword;
        // Told only after the commit, because a failed save puts the loaded key row back.
        if (dropped)
            Prompter::current().warning(QString(),
                QStringLiteral("The processing key of ") + user.UserID
                    + QStringLiteral(" was sealed with the old password, which is not known here, and has been "
                                     "removed. Assign the processing key again."));
        return true;
    }

    // A new user starts with one permission row, kAdminControl set to "Y", written in the same
    // transaction as the user. SavePermissions inserts the other rows when it finds them absent.
    return InOneTransaction([&] {
        if (!twk.Insert(user, RecordKind::User, true))
            return false;
        cUserPerm admin;
        admin.UserID = user.UserID;
        admin.PermID = kAdminControl;
        admin.PermValue = QStringLiteral("Y");
        admin.PermDescription = QStringLiteral("Allow user complete control of the system?:");
        admin.WhoStamp = user.WhoStamp;
        admin.DateStamp = user.DateStamp;
        if (!twk.Insert(admin, RecordKind::UserPerm, true)) {
            Prompter::current().error(QString(), QStringLiteral("Unable to insert permission record? System failure."));
            return false;
        }
        return true;
    });
}

bool UserAdmin::DeleteUser(const QString& sUserID)
{
    if (!MayAct(Action::Delete))
        return false;
    cTWK& twk = cTWK::Instance();
    // A copy, since the ID is still needed for the key row after the user has been deleted. An
    // unknown ID gives an empty user and ends below without a message.
    cUser user = twk.GetUserObj(sUserID);
    if (user.UserID.isEmpty())
        return false;
    return InOneTransaction([&] {
        if (!twk.Delete(user, RecordKind::User, true) || !DeleteProcessingKey(user.UserID))
            return false;
        // With the last user gone nobody could log in any more, so RequireAuth is set to "N" in
        // the same transaction as the delete.
        if (!twk.Users.isEmpty())
            return true;
        return DefaultSwitches::Store(QStringLiteral("RequireAuth"), QStringLiteral("N"),
            QStringLiteral("Require Users to Authenticate before using the System."), true);
    });
}

// Writes one row for each entry of PermissionRows, "Y" when ticked and "N" when not, so taking a
// tick away keeps the row. An ID in `ticked` that the list does not have is ignored.
bool UserAdmin::SavePermissions(const QString& sUserID, const QSet<QString>& ticked)
{
    if (!MayAct(Action::SetPermissions))
        return false;
    cTWK& twk = cTWK::Instance();
    // Taken once, so that the rows of one save carry the same stamps.
    const QString who = twk.CurrentUser.UserID;
    const QString now = Clock::stamp();
    const bool ok = InOneTransaction([&] {
        for (const PermissionRow& row : PermissionRows()) {
            cUserPerm existing = twk.GetUserPermObj(sUserID, row.permID);
            cUserPerm perm;
            perm.UserID = sUserID;
            perm.PermID = row.permID;
            perm.PermValue = ticked.contains(row.permID) ? QStringLiteral("Y") : QStringLiteral("N");
            perm.PermDescription = row.prompt;
            perm.WhoStamp = who;
            perm.DateStamp = now;
            // An empty UserID means that the user has no row for this right yet, so it is inserted
            // instead.
            if (!existing.UserID.isEmpty()) {
                if (!twk.CompareAndUpdate(existing, perm, RecordKind::UserPerm, true)) {
                    Prompter::current().error(
                        QString(), QStringLiteral("Unable to update permission record? System failure."));
                    return false;
                }
            } else if (!twk.Insert(perm, RecordKind::UserPerm, true)) {
                Prompter::current().error(
                    QString(), QStringLiteral("Unable to insert permission record? System failure."));
                return false;
            }
        }
        return true;
    });
    // Nothing was renamed, hence the same ID twice. When users save their own rights, MayAct goes
    // by the new ones from here on.
    if (ok)
        RefreshCurrentUser(sUserID, sUserID);
    return ok;
}

bool UserAdmin::ProcessingKeyValid(const QString& sKey)
{
    // Eight characters are the least: "1234567" is refused, "12345678" passes.
    if (sKey.size() > 7)
        return true;
    Prompter::current().warning(QString(), QStringLiteral("Processing key is invalid!"));
    return false;
}

UserAdmin::KeyCheck UserAdmin::CheckProcessingKey(const QString& sKeyFolder, const QString& sKey)
{
    const QString privateKey = QDir(sKeyFolder).filePath(QStringLiteral("private.key"));
    // Tested first, so that a missing file is told apart from a key that does not open it.
    if (!QFileInfo(privateKey).isFile())
        return KeyCheck::NoPrivateKey;
    try {
        return KeyPair::opens(privateKey, sKey) ? KeyCheck::Opens : KeyCheck::DoesNotOpen;
    } catch (const CipherError&) {
        // A file that cannot be read opens nothing.
        return KeyCheck::DoesNotOpen;
    }
}

// *sKey is written only when the result is Opened; otherwise it keeps what it held. The parameter
// sLoginPassword hides the global of the same name, so the caller decides which password is tried.
// An exception other than CipherError passes through to the caller.
UserAdmin::KeyOpening UserAdmin::OpenProcessingKey(const QString& sUserID, const QString& sLoginPassword, QString* sKey)
{
    if (sLoginPassword.isEmpty())
        return KeyOpening::NoLogin;
    const cDefault row = cTWK::Instance().GetDefaultObj(ProcessingKeyID(sUserID));
    if (row.DefaultID.isEmpty())
        return KeyOpening::NotAssigned;
    try {
        *sKey = DecryptWithKey(row.DValue, sLoginPassword);
        return KeyOpening::Opened;
    } catch (const CipherError&) {
        return KeyOpening::WrongPassword;
    }
}

// sPassword must be the password of the user who gets the key, not of the one assigning it: the
// key is encrypted under it, and OpenProcessingKey needs the same password to open it again.
bool UserAdmin::AssignProcessingKey(const QString& sUserID, const QString& sKey, const QString& sPassword)
{
    if (!ProcessingKeyValid(sKey))
        return false;
    const cUser user = cTWK::Instance().GetUserObj(sUserID);
    // An unknown user is refused with the same message as a wrong password.
    if (user.UserID.isEmpty() || !PasswordVerifier::check(sPassword, user.UserPassword)) {
        Prompter::current().warning(QString(), QStringLiteral("Input password and user password do not match!"));
        return false;
    }
    QString sealed;
    try {
        sealed = EncryptWithKey(sKey, sPassword);
    } catch (const std::exception&) {
        Prompter::current().error(QString(), QStringLiteral("The processing key could not be sealed."));
        return false;
    }
    return DefaultSwitches::Store(ProcessingKeyID(user.UserID), sealed, QStringLiteral("Key"), true);
}
