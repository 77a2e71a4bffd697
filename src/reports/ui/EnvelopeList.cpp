#include "reports/ui/EnvelopeList.h"

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"

#include <QListWidget>

namespace EnvelopeList {

void Fill(QListWidget& list, const QString& errorTitle)
{
    BusyGuard busy(QStringLiteral("Getting printable envelopes..."));
    list.clear();
    DbConnection* db = cTWK::Instance().Connection();
    if (!db)
        return;
    DbError error;
    std::optional<QSqlQuery> q = db->select(
        {QStringLiteral("SELECT \"EnvID\", \"Description\" FROM \"Envelopes\" ORDER BY \"EnvID\""), {}}, &error);
    if (!q) {
        Prompter::current().error(errorTitle, QStringLiteral("Error: ") + error.number + u'-' + error.text);
        return;
    }
    while (q->next()) {
        const QString id = GetFieldText(*q, QStringLiteral("EnvID"));
        auto* item = new QListWidgetItem(id + u'-' + GetFieldText(*q, QStringLiteral("Description")), &list);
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

} // namespace EnvelopeList
