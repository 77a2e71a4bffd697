#include "data/cUser.h"

#include "data/Column.h"
#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"

namespace {
using C = Column<cUser>;
const QString kTable = QStringLiteral("Users");
constexpr C kData[] = {
    {"UserPassword", &cUser::UserPassword},
    {"FirstName", &cUser::FirstName},
    {"LastName", &cUser::LastName},
    {"MiddleInitial", &cUser::MiddleInitial},
    {"EMailAddress", &cUser::EMailAddress},
    {"Address1", &cUser::Address1},
    {"Address2", &cUser::Address2},
    {"City", &cUser::City},
    {"State", &cUser::State},
    {"ZipCode", &cUser::ZipCode},
    {"Comment", &cUser::Comment},
};
} // namespace

SqlStatement cUser::Update(const cUser& newUser) const
{
    return UpdateBuilder(kTable)
        .Exact(QStringLiteral("UserID"), UserID, newUser.UserID)
        .Values(*this, newUser, kData)
        .Where(QStringLiteral("UserID"), UserID)
        .Build(newUser.WhoStamp, newUser.DateStamp);
}

SqlStatement cUser::Delete() const
{
    return RowKey(kTable).Where(QStringLiteral("UserID"), UserID).Delete();
}

SqlStatement cUser::Insert() const
{
    return InsertBuilder(kTable)
        .Always(QStringLiteral("UserID"), UserID)
        .IfSet(*this, kData)
        .Stamps(WhoStamp, DateStamp)
        .Build();
}

void cUser::Read(const RowReader& row)
{
    UserID = row.Text(QStringLiteral("UserID"));
    row.Fill(*this, kData);
    row.Stamps(*this);
}

bool cUser::PassCheckPoint(const QString& sPermID) const
{
    if (builtIn_)
        return true;
    for (const cUserPerm& p : Permissions)
        if (p.PermID == QStringLiteral("Gen_AdminControl") && p.PermValue == QStringLiteral("Y"))
            return true;
    for (const cUserPerm& p : Permissions)
        if (p.PermID == sPermID)
            return p.PermValue == QStringLiteral("Y");
    return false;
}

cUser cUser::BuiltIn()
{
    cUser user;
    user.UserID = kBuiltInName;
    user.FirstName = QStringLiteral("Default");
    user.LastName = QStringLiteral("User");
    user.builtIn_ = true;
    return user;
}
