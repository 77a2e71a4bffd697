#include "app/CommitNotice.h"

#include <QCoreApplication>
#include <QLatin1StringView>
#include <QThread>

namespace {

struct ListedTable
{
    QLatin1StringView table;
    DataKind kind;
};

const ListedTable kListedTables[] = {
    {QLatin1StringView("Company"), DataKind::Companies},
    {QLatin1StringView("Recipient"), DataKind::Recipients},
    {QLatin1StringView("TWKOrders"), DataKind::Orders},
    {QLatin1StringView("TWKPayments"), DataKind::Payments},
    {QLatin1StringView("TWKCustomers"), DataKind::Customers},
};

// The writing statements as the program's writers render them: the table's name quoted.
const QLatin1StringView kWrites[] = {
    QLatin1StringView("INSERT INTO \""),
    QLatin1StringView("UPDATE \""),
    QLatin1StringView("DELETE FROM \""),
};

std::function<void(DataKinds)>& Listener()
{
    static std::function<void(DataKinds)> listener;
    return listener;
}

void Tell(DataKinds kinds)
{
    if (const std::function<void(DataKinds)>& listener = Listener())
        listener(kinds);
}

} // namespace

std::optional<DataKind> CommitNotice::KindOfTable(QStringView table)
{
    for (const ListedTable& listed : kListedTables)
        if (table.compare(listed.table) == 0)
            return listed.kind;
    return std::nullopt;
}

std::optional<DataKind> CommitNotice::KindWritten(QStringView sql)
{
    for (QLatin1StringView write : kWrites) {
        if (!sql.startsWith(write, Qt::CaseInsensitive))
            continue;
        const QStringView rest = sql.sliced(write.size());
        const qsizetype end = rest.indexOf(u'"');
        return end < 0 ? std::nullopt : KindOfTable(rest.first(end));
    }
    return std::nullopt;
}

void CommitNotice::Listen(std::function<void(DataKinds)> listener)
{
    Listener() = std::move(listener);
}

void CommitNotice::Committed(DataKinds kinds)
{
    if (kinds.isEmpty())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        Tell(kinds);
        return;
    }
    QMetaObject::invokeMethod(app, [kinds] { Tell(kinds); }, Qt::QueuedConnection);
}
