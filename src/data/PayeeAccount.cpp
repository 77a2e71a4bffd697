#include "data/PayeeAccount.h"

#include "app/AsciiSpelling.h"

#include <algorithm>

namespace PayeeAccount {

QString Key(const QString& accountNum)
{
    // Most numbers are a few printable ASCII characters, which the file holds as they are; none is
    // the empty text, never a null one (a stored key is no NULL).
    if (accountNum.isEmpty())
        return QStringLiteral("");
    if (accountNum.size() <= kFileWidth
        && std::all_of(accountNum.cbegin(), accountNum.cend(), [](QChar c) { return c >= u' ' && c <= u'~'; }))
        return accountNum.toUpper().trimmed();
    QByteArray file = AsciiSpelling::FileText(accountNum);
    while (!file.isEmpty() && file.back() == ' ')
        file.chop(1);
    if (file.size() <= kFileWidth && AsciiSpelling::FileUnspelt(accountNum).isEmpty())
        return QString::fromLatin1(file.toUpper()).trimmed();
    QString key = accountNum.trimmed();
    for (QChar& c : key)
        if (!c.isSurrogate())
            c = c.toUpper(); // one for one: "ß" stays, never "SS" as the file spells it
    return key;
}

bool Same(const QString& a, const QString& b)
{
    return Key(a) == Key(b);
}

} // namespace PayeeAccount
