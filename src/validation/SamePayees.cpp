/*
 * Groups recipients by the digits of their TIN, so account numbers are compared only within one
 * group.
 */
#include "validation/SamePayees.h"

#include "validation/FiledRecipients.h"

SamePayees::Found SamePayees::Add(
    const QString& taxID, const QString& accountNum, const QByteArray& digest, const QString& where)
{
    Found found;
    const QString tin = FiledPayees::Digits(taxID);
    if (tin.isEmpty())
        return found;
    QList<Seen>& seen = byTaxID_[tin];
    for (const Seen& s : std::as_const(seen)) {
        if (!FiledRecipients::SameAccount(s.accountNum, accountNum))
            continue;
        // Ends the search at once, so `same` then holds only those met before the alike one.
        if (s.digest == digest) {
            found.alike = s.where;
            return found;
        }
        found.same << s.where;
    }
    seen.append({accountNum, digest, where});
    return found;
}
