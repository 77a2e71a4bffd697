#pragma once

#include "data/cUser.h"

#include <QList>
#include <QSet>
#include <QString>

// What the users screen and the permission editor may do and write. Each change of a user is one
// transaction together with the rows that hang on the user, its permission rows and its
// processing-key row ("<UserID>-PKEY"): a failure leaves the tables and the loaded users as they
// were. Refusals and failures are said through the prompter.
class UserAdmin
{
public:
    // A checkpoint of the permission editor: its PermID and the question shown and stored with it.
    struct PermissionRow
    {
        QString permID;
        QString prompt;
    };
    // The checkpoints the editor offers, in its order.
    static const QList<PermissionRow>& PermissionRows();

    enum class Action
    {
        Create,
        Edit,
        Delete,
        SetupMulti,
        SetPermissions
    };
    // Whether the current user may do it; "Authorization Denied" otherwise. For Edit, sUserID is
    // the user to be edited: one's own row (exactly one's UserID) also passes with Gen_AdjSelf.
    static bool MayAct(Action action, const QString& sUserID = {});

    // Stores the user typed into the screen: new when cEditUser is null, else the edit of
    // cEditUser (a new UserID renames it, with its permission and processing-key rows). The
    // password is asked twice and stored as its verifier. A changed password re-seals the user's
    // processing key in the same transaction when the old one is known (users changing their own);
    // otherwise the unopenable key row is removed and the user is told to assign it again. A new user starts with
    // complete control and no other permission row. Missing fields are listed and nothing is written.
    static bool SaveUser(
        const cUser* cEditUser, const cUser& fields, const QString& sPassword, const QString& sConfirm);
    // Deletes the user with its permission and processing-key rows. Deleting the last user turns
    // logins off (RequireAuth "N").
    static bool DeleteUser(const QString& sUserID);
    // Stores every checkpoint of the editor for the user: "Y" for the ticked PermIDs, "N" for the
    // rest. Rows that do not change are not written.
    static bool SavePermissions(const QString& sUserID, const QSet<QString>& ticked);

    // A processing key must be longer than seven characters; "Processing key is invalid!" otherwise.
    static bool ProcessingKeyValid(const QString& sKey);
    // What the data folder's private.key says of a processing key: the key is the pass phrase of
    // the service's private key, so one that does not open it cannot open an order either.
    enum class KeyCheck
    {
        Opens,
        DoesNotOpen,
        NoPrivateKey
    };
    static KeyCheck CheckProcessingKey(const QString& sKeyFolder, const QString& sKey);

    // Seals the key under the user's password into "<UserID>-PKEY", after checking that password
    // against the user's stored verifier.
    static bool AssignProcessingKey(const QString& sUserID, const QString& sKey, const QString& sPassword);

    // The user's processing key in clear, opened from his "<UserID>-PKEY" row with his login
    // password. Says nothing: each caller tells the operator in the words of what failed.
    enum class KeyOpening
    {
        Opened,
        NoLogin, // logins are off: there is no password to open the key with
        NotAssigned, // the user has no processing-key row
        WrongPassword // the row is sealed under another password
    };
    static KeyOpening OpenProcessingKey(const QString& sUserID, const QString& sLoginPassword, QString* sKey);

    // The processing-key row of a user.
    static QString ProcessingKeyID(const QString& sUserID) { return sUserID + QStringLiteral("-PKEY"); }
};
