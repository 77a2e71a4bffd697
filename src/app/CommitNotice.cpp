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

// The first words of statements that write no rows.
const QLatin1StringView kNoWrites[] = {
    QLatin1StringView("SELECT"),
    QLatin1StringView("VALUES"),
    QLatin1StringView("CREATE"),
    QLatin1StringView("DROP"),
    QLatin1StringView("ALTER"),
    QLatin1StringView("PRAGMA"),
    QLatin1StringView("BEGIN"),
    QLatin1StringView("START"),
    QLatin1StringView("COMMIT"),
    QLatin1StringView("END"),
    QLatin1StringView("ROLLBACK"),
    QLatin1StringView("SAVEPOINT"),
    QLatin1StringView("RELEASE"),
    QLatin1StringView("SET"),
    QLatin1StringView("SHOW"),
    QLatin1StringView("ANALYZE"),
    QLatin1StringView("VACUUM"),
    QLatin1StringView("REINDEX"),
    QLatin1StringView("LOCK"),
    QLatin1StringView("EXPLAIN"),
    QLatin1StringView("ATTACH"),
    QLatin1StringView("DETACH"),
    QLatin1StringView("GRANT"),
    QLatin1StringView("REVOKE"),
    QLatin1StringView("COMMENT"),
};

// The words that make a statement beginning with WITH a write.
const QLatin1StringView kWriteWords[] = {
    QLatin1StringView("INSERT"),
    QLatin1StringView("UPDATE"),
    QLatin1StringView("DELETE"),
    QLatin1StringView("REPLACE"),
    QLatin1StringView("MERGE"),
};

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The text after the blanks and comments that lead it.
QStringView AfterLeadingComments(QStringView sql)
{
    for (;;) {
        sql = sql.trimmed();
        if (sql.startsWith(u"--")) {
            const qsizetype end = sql.indexOf(u'\n');
            sql = end < 0 ? QStringView() : sql.sliced(end + 1);
        } else if (sql.startsWith(u"/*")) {
            const qsizetype end = sql.indexOf(u"*/");
            sql = end < 0 ? QStringView() : sql.sliced(end + 2);
        } else {
            return sql;
        }
    }
}

bool HasWord(QStringView text, QLatin1StringView word)
{
    for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !IsWordChar(text[at - 1])) && (end == text.size() || !IsWordChar(text[end])))
            return true;
    }
    return false;
}

// The table a writing statement names, when it is one of the writes above.
std::optional<QStringView> TableWritten(QStringView sql)
{
    for (QLatin1StringView write : kWrites) {
        if (!sql.startsWith(write, Qt::CaseInsensitive))
            continue;
        const QStringView rest = sql.sliced(write.size());
        const qsizetype end = rest.indexOf(u'"');
        if (end < 0)
            return std::nullopt;
        return rest.first(end);
    }
    return std::nullopt;
}

std::function<void(QStringView)>& Watcher()
{
    static std::function<void(QStringView)> watcher;
    return watcher;
}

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
    const std::optional<QStringView> table = TableWritten(sql);
    return table ? KindOfTable(*table) : std::nullopt;
}

CommitNotice::WriteShape CommitNotice::ShapeOf(QStringView sql)
{
    if (TableWritten(sql))
        return WriteShape::NamedTable;
    const QStringView text = AfterLeadingComments(sql);
    qsizetype end = 0;
    while (end < text.size() && IsWordChar(text[end]))
        ++end;
    const QStringView first = text.first(end);
    if (first.compare(QLatin1StringView("WITH"), Qt::CaseInsensitive) == 0) {
        for (QLatin1StringView word : kWriteWords)
            if (HasWord(text, word))
                return WriteShape::Unreadable;
        return WriteShape::NoWrite;
    }
    for (QLatin1StringView word : kNoWrites)
        if (first.compare(word, Qt::CaseInsensitive) == 0)
            return WriteShape::NoWrite;
    return WriteShape::Unreadable;
}

void CommitNotice::Running(QStringView sql)
{
    if (const std::function<void(QStringView)>& watcher = Watcher(); watcher && ShapeOf(sql) == WriteShape::Unreadable)
        watcher(sql);
}

void CommitNotice::WatchUnreadableWrites(std::function<void(QStringView sql)> watcher)
{
    Watcher() = std::move(watcher);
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
    QMetaObject::invokeMethod(
        app, [kinds] { Tell(kinds); }, Qt::QueuedConnection);
}
