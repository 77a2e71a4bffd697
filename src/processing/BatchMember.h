#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One row of a batch's member list, as the screen holds it and as TWKFBOrders / TWKPMBOrders
// store it.
struct BatchMember
{
    QString BatchID;
    QString Seq;
    QString OrderID;
    QString WhoStamp;
    QString DateStamp;

    bool operator==(const BatchMember&) const = default;
};

// The member orders as the print-and-mail writers take them: "101,102".
QString BareOrderList(const QList<BatchMember>& members);
// The member orders as numbers, in list order; nullopt-like empty result with ok false when one is
// not a whole number.
QList<qint64> OrderNumbers(const QList<BatchMember>& members, bool* ok = nullptr);
