#include "fire/FireLeftOut.h"

#include "app/DbConnection.h"
#include "fire/FirePayeeLayouts.h"
#include "forms/FormCatalogue.h"

#include <QSqlQuery>

namespace FireLeftOut {
namespace {

QString Caption(const QString& formId)
{
    const FormEntry* form = FormCatalogue::find(QStringView(formId));
    return form ? FormCatalogue::toQString(form->caption) : formId;
}

QString NotIn(const QString& file, const QStringList& formIds)
{
    QStringList captions;
    for (const QString& id : formIds.isEmpty() ? FormsNotInFireFile() : formIds)
        if (!captions.contains(Caption(id)))
            captions << Caption(id);
    return QStringLiteral("not in %1 (Publication 1220); the %2 needs its own filing")
        .arg(file, captions.join(QStringLiteral(" and the ")));
}

} // namespace

bool InFireFile(const QString& formId)
{
    return !fire::SetBIndSpecs(formId.toStdString()).empty();
}

QStringList FormsNotInFireFile()
{
    QStringList ids;
    for (const FormEntry& form : FormCatalogue::kForms) {
        const QString id = FormCatalogue::toQString(form.formId);
        if (!InFireFile(id))
            ids << id;
    }
    return ids;
}

QString Reason(const QStringList& formIds)
{
    return NotIn(QStringLiteral("this file"), formIds);
}

QString NotEFiled(const QString& formId)
{
    return InFireFile(formId) ? QString()
                              : QStringLiteral("not e-filed: ") + NotIn(QStringLiteral("the FIRE file"), {formId});
}

QString Group::describe() const
{
    return QStringLiteral("%1 of company %2 (order %3): %4 recipient%5")
        .arg(Caption(formId), companyId)
        .arg(orderId)
        .arg(recipients)
        .arg(recipients == 1 ? QString() : QStringLiteral("s"));
}

std::optional<QList<Group>> Groups(DbConnection& db, const QList<qint64>& orderIds, DbError* error)
{
    QList<Group> groups;
    if (orderIds.isEmpty())
        return groups;
    QVariantList binds;
    for (qint64 id : orderIds)
        binds << id;
    const QString marks = QStringLiteral("?, ").repeated(orderIds.size()).chopped(2);
    std::optional<QSqlQuery> q = db.select(
        {QStringLiteral("SELECT O.\"OrderID\", R.\"CompanyID\", R.\"FormID\", COUNT(*) FROM \"TWKOrders\" O "
                        "JOIN \"Recipient\" R ON R.\"CompanyID\" = O.\"CompanyID\" WHERE O.\"OrderID\" IN (%1) "
                        "GROUP BY O.\"OrderID\", R.\"CompanyID\", R.\"FormID\" "
                        "ORDER BY O.\"OrderID\", R.\"CompanyID\", R.\"FormID\"")
                .arg(marks),
            binds},
        error);
    if (!q)
        return std::nullopt;
    while (q->next()) {
        Group g {q->value(0).toLongLong(), q->value(1).toString(), q->value(2).toString(), q->value(3).toInt()};
        g.inFile = InFireFile(g.formId);
        groups << g;
    }
    return groups;
}

QList<Group> LeftOut(const QList<Group>& groups)
{
    QList<Group> out;
    for (const Group& g : groups)
        if (!g.inFile)
            out << g;
    return out;
}

bool NothingInFile(const QList<Group>& groups, qint64 orderId)
{
    bool any = false;
    for (const Group& g : groups) {
        if (g.orderId != orderId)
            continue;
        if (g.inFile)
            return false;
        any = true;
    }
    return any;
}

QString NoteFor(const QList<Group>& groups, qint64 orderId)
{
    QStringList forms, lines;
    for (const Group& g : LeftOut(groups)) {
        if (g.orderId != orderId)
            continue;
        forms << g.formId;
        lines << g.describe();
    }
    if (lines.isEmpty())
        return {};
    return QStringLiteral("Not e-filed, %1:\r\n%2").arg(Reason(forms), lines.join(QStringLiteral("\r\n")));
}

} // namespace FireLeftOut
