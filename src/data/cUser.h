#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"
#include "data/cUserPerm.h"

#include <QList>
#include <QString>

class RowReader;

// A user (a Users row) with its rights. UserPassword holds the salted verifier of the password,
// never the password.
class cUser : public cRecord
{
public:
    // The name of the user who is current when logins are off.
    static inline const QString kBuiltInName = QStringLiteral("DefaultUser");

    QString UserID;
    QString UserPassword;
    QString FirstName;
    QString MiddleInitial;
    QString LastName;
    QString EMailAddress;
    QString Address1;
    QString Address2;
    QString City;
    QString State;
    QString ZipCode;
    QString Comment;
    QString WhoStamp;
    QString DateStamp;
    QList<cUserPerm> Permissions;

    SqlStatement Update(const cUser& newUser) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    // The Users row; the rights are read apart.
    void Read(const RowReader& row);

    // Whether the user may perform the action guarded by sPermID: the built-in user of a run
    // without logins may do everything, a user holding Gen_AdminControl "Y" too; otherwise the
    // first row of that PermID decides.
    bool PassCheckPoint(const QString& sPermID) const;

    // The built-in user; only cTWK makes one, and only while logins are off. A stored user of the
    // same name is an ordinary user.
    static cUser BuiltIn();
    bool IsBuiltIn() const { return builtIn_; }

private:
    bool builtIn_ = false;
};
