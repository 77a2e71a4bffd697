#pragma once

#include "app/DbError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DbConnection;

// The recipients a FIRE file leaves out. The file of Publication 1220 has no payee layout for the
// 1042-S, which is e-filed in a format of its own (Publication 1187) that this program does not
// write: its recipients are filed separately, and nothing that speaks of a FIRE file may count
// them as e-filed.
namespace FireLeftOut {

// Whether the FIRE file carries the payees of the form (a FormID as stored).
bool InFireFile(const QString& formId);

// The forms of the program whose payees no FIRE file carries, as FormIDs.
QStringList FormsNotInFireFile();

// "not in this file (Publication 1220); the 1042-S needs its own filing", naming the forms given
// by FormID (every form left out when none is given).
QString Reason(const QStringList& formIds = {});

// "not e-filed: not in the FIRE file (Publication 1220); the 1042-S needs its own filing" for a form
// the FIRE file does not carry; empty for the others.
QString NotEFiled(const QString& formId);

// The recipients of one order's company and one form.
struct Group
{
    qint64 orderId = 0;
    QString companyId;
    QString formId;
    int recipients = 0;
    bool inFile = false;

    // "1042-S of company P101 (order 101): 3 recipients"
    QString describe() const;
};

// Every form of the orders' companies with its recipients, correction copies included, by order,
// company and form; nullopt after a database error.
std::optional<QList<Group>> Groups(DbConnection& db, const QList<qint64>& orderIds, DbError* error = nullptr);

// The groups the FIRE file leaves out.
QList<Group> LeftOut(const QList<Group>& groups);
// Whether the order has recipients and none of them is in the FIRE file.
bool NothingInFile(const QList<Group>& groups, qint64 orderId);
// The left-out groups of one order, one describe() a line, after `Reason` of their forms; empty
// when the order has none.
QString NoteFor(const QList<Group>& groups, qint64 orderId);

} // namespace FireLeftOut
