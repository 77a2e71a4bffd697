#include "fire/FireLeftOut.h"

#include "app/DbConnection.h"
#include "fire/FirePayeeLayouts.h"
#include "forms/FormCatalogue.h"

#include <QHash>
#include <QSet>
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
    const auto marks = [](qsizetype n) { return QStringLiteral("?, ").repeated(n).chopped(2); };
    // The orders' companies first, then their recipients by company: one statement joining the
    // orders to the recipients was planned as a scan of every recipient the database holds, a
    // season's of them, for the few companies of a batch.
    QVariantList orderBinds;
    for (qint64 id : orderIds)
        orderBinds << id;
    std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT \"OrderID\", \"CompanyID\" FROM \"TWKOrders\" "
                                                           "WHERE \"OrderID\" IN (%1) AND \"CompanyID\" IS NOT NULL "
                                                           "ORDER BY \"OrderID\"")
                                                   .arg(marks(orderIds.size())),
                                               orderBinds},
        error);
    if (!q)
        return std::nullopt;
    QList<std::pair<qint64, QString>> companyOf;
    QSet<QString> companies;
    QVariantList companyBinds;
    while (q->next()) {
        const QString company = q->value(1).toString();
        companyOf.append({q->value(0).toLongLong(), company});
        if (!companies.contains(company)) {
            companies.insert(company);
            companyBinds << company;
        }
    }
    // A forward-only read holds the connection until it is let go.
    q.reset();
    if (companyBinds.isEmpty())
        return groups;
    q = db.select({QStringLiteral("SELECT \"CompanyID\", \"FormID\", COUNT(*) FROM \"Recipient\" WHERE \"CompanyID\" "
                                  "IN (%1) GROUP BY \"CompanyID\", \"FormID\" ORDER BY \"CompanyID\", \"FormID\"")
                          .arg(marks(companyBinds.size())),
                      companyBinds},
        error);
    if (!q)
        return std::nullopt;
    QHash<QString, QList<std::pair<QString, int>>> forms; // by company, in the order of their form ids
    while (q->next())
        forms[q->value(0).toString()].append({q->value(1).toString(), q->value(2).toInt()});
    for (const auto& [orderId, companyId] : std::as_const(companyOf)) {
        for (const auto& [formId, recipients] : forms.value(companyId)) {
            Group g {orderId, companyId, formId, recipients};
            g.inFile = InFireFile(g.formId);
            groups << g;
        }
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
