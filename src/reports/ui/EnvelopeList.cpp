#include "reports/ui/EnvelopeList.h"

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"

#include <QComboBox>
#include <QListWidget>

namespace EnvelopeList {
namespace {

// The stored layouts as (EnvID, line) pairs in EnvID order; a database error is shown under
// errorTitle and gives none.
QList<std::pair<QString, QString>> Read(const QString& errorTitle)
{
    BusyGuard busy(QStringLiteral("Getting printable envelopes..."));
    QList<std::pair<QString, QString>> lines;
    DbConnection* db = cTWK::Instance().Connection();
    if (!db)
        return lines;
    DbError error;
    std::optional<QSqlQuery> q = db->select(
        {QStringLiteral("SELECT \"EnvID\", \"Description\" FROM \"Envelopes\" ORDER BY \"EnvID\""), {}}, &error);
    if (!q) {
        Prompter::current().error(errorTitle, error.errorLine());
        return lines;
    }
    while (q->next()) {
        const QString id = GetFieldText(*q, QStringLiteral("EnvID"));
        lines.append({id, id + u'-' + GetFieldText(*q, QStringLiteral("Description"))});
    }
    return lines;
}

} // namespace

void Fill(QListWidget& list, const QString& errorTitle)
{
    list.clear();
    for (const auto& [id, line] : Read(errorTitle)) {
        auto* item = new QListWidgetItem(line, &list);
        item->setData(Qt::UserRole, id);
    }
    if (list.count() > 0)
        list.setCurrentRow(0);
}

QString SelectedEnvID(const QListWidget& list)
{
    const QListWidgetItem* item = list.currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void Fill(QComboBox& list, const QString& errorTitle)
{
    list.clear();
    for (const auto& [id, line] : Read(errorTitle))
        list.addItem(line, id);
    if (list.count() > 0)
        list.setCurrentIndex(0);
}

QString SelectedEnvID(const QComboBox& list)
{
    return list.currentIndex() >= 0 ? list.currentData().toString() : QString();
}

} // namespace EnvelopeList
