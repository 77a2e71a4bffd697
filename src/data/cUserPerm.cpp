#include "data/cUserPerm.h"

#include "data/Column.h"
#include "data/InsertBuilder.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"

namespace {
using C = Column<cUserPerm>;
const QString kTable = QStringLiteral("UserPermissions");
constexpr C kAll[] = {
    {"UserID", &cUserPerm::UserID},
    {"PermID", &cUserPerm::PermID},
    {"PermValue", &cUserPerm::PermValue},
    {"PermDescription", &cUserPerm::PermDescription},
};
constexpr C kData[] = {{"PermValue", &cUserPerm::PermValue}, {"PermDescription", &cUserPerm::PermDescription}};
} // namespace

SqlStatement cUserPerm::Update(const cUserPerm& newObj) const
{
    return UpdateBuilder(kTable)
        .Exacts(*this, newObj, kAll)
        .Where(QStringLiteral("UserID"), UserID)
        .Where(QStringLiteral("PermID"), PermID)
        .Build(newObj.WhoStamp, newObj.DateStamp);
}

SqlStatement cUserPerm::Insert() const
{
    return InsertBuilder(kTable)
        .Always(QStringLiteral("UserID"), UserID)
        .Always(QStringLiteral("PermID"), PermID)
        .IfSet(*this, kData)
        .Stamps(WhoStamp, DateStamp)
        .Build();
}

void cUserPerm::Read(const RowReader& row)
{
    row.Fill(*this, kAll);
    row.Stamps(*this);
}
