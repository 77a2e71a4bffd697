/*
 * Turns a batch's member list into its order ids, as comma-joined text or as numbers.
 */
#include "processing/BatchMember.h"

QString BareOrderList(const QList<BatchMember>& members)
{
    QStringList ids;
    for (const BatchMember& m : members)
        ids << m.OrderID;
    return ids.join(u',');
}

QList<qint64> OrderNumbers(const QList<BatchMember>& members, bool* ok)
{
    QList<qint64> ids;
    bool all = true;
    for (const BatchMember& m : members) {
        bool one = false;
        const qint64 id = m.OrderID.trimmed().toLongLong(&one);
        // An id that does not convert is skipped: 101, x, 103 gives 101 and 103, with ok false.
        if (one)
            ids << id;
        all = all && one;
    }
    if (ok)
        *ok = all;
    return ids;
}
