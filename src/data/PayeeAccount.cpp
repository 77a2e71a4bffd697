#include "data/PayeeAccount.h"

#include "app/AsciiSpelling.h"

namespace PayeeAccount {

QString InFile(const QString& accountNum)
{
    return QString::fromLatin1(AsciiSpelling::FileText(accountNum).toUpper().left(kFileWidth)).trimmed();
}

bool Same(const QString& a, const QString& b)
{
    return InFile(a) == InFile(b);
}

} // namespace PayeeAccount
