#include "processing/BatchAsShown.h"

#include "app/DbConnection.h"
#include "data/StoredRow.h"
#include "processing/BatchMembers.h"
#include "processing/BatchStore.h"
#include "processing/StaleEdit.h"

#include <algorithm>

namespace BatchAsShown {

Standing Compare(DbConnection& db, const BatchKind& kind, const Shown& shown, Columns columns, bool held, DbError& error)
{
    Standing s;
    const QString batchId = shown.header.BatchID;
    const QString where = QStringLiteral("\"BatchID\" = ?");
    const std::optional<StoredRow> row = held ? StoredRow::ReadHeld(db, kind.headerTable, where, {batchId}, &error)
                                              : StoredRow::Read(db, kind.headerTable, where, {batchId}, &error);
    if (!row)
        return s;
    const bool ownRun = !shown.runId.isEmpty();
    std::optional<BatchFiles::Run> own;
    if (ownRun && !BatchFiles::Own(db, shown.runId, own, &error))
        return s;
    const bool ownGone = ownRun && (!own || own->gone());
    if (ownRun && !ownGone && own->batchId != batchId) {
        s.read = true;
        s.gone = QStringLiteral("%1 %2 was renamed to %3 by another user").arg(kind.batchName, batchId, own->batchId);
        return s;
    }
    if (ownGone && row->exists()) {
        s.read = true;
        s.gone = QStringLiteral("%1 %2 was deleted by another user and made again").arg(kind.batchName, batchId);
        return s;
    }
    if (!row->exists() || ownGone) {
        s.read = true;
        s.gone = BatchStore::GoneText(db, kind, batchId, shown.members);
        return s;
    }

    QStringList names, was;
    if (columns == Columns::All) {
        names = BatchStore::ListColumns(kind);
        was = BatchStore::HeaderRow(kind, shown.header);
    } else if (columns == Columns::Transmission) {
        names = {QStringLiteral("TransState"), QStringLiteral("TransDate"), kind.fileIdColumn};
        was = {shown.header.TransState, shown.header.TransDate, shown.header.FileID()};
    }
    QList<StaleEdit::Change> header;
    for (int i = 0; i < names.size(); ++i)
        if (const QString now = row->value(names[i]); now != was.value(i))
            header << StaleEdit::Change {names[i], was.value(i), now};
    s.changes = StaleEdit::Describe(header).split(u'\n', Qt::SkipEmptyParts);

    const std::optional<QList<BatchMember>> members = BatchMembers::Read(db, kind, batchId, &error);
    if (!members)
        return s;
    s.members = *members;
    if (const QStringList then = BatchFiles::OrderIds(shown.members), now = BatchFiles::OrderIds(*members); then != now)
        s.changes << StaleEdit::Describe(
            {{QStringLiteral("member orders"), then.join(QStringLiteral(", ")), now.join(QStringLiteral(", "))}});

    if (shown.runs) {
        const std::optional<QList<BatchFiles::Run>> runs = BatchFiles::Runs(db, kind, batchId, &error);
        if (!runs)
            return s;
        for (const BatchFiles::Run& r : *runs) {
            if (!r.written || r.id == shown.runId)
                continue;
            const bool seen = std::any_of(shown.runs->cbegin(), shown.runs->cend(),
                [&](const BatchFiles::Run& was) { return was.id == r.id && was.written; });
            if (!seen)
                s.changes << WrittenLine(r);
        }
    }
    s.read = true;
    return s;
}

QString Refusal(const BatchKind& kind, const QString& batchId, const Standing& s, const QString& when,
    const QString& goneTail, const QString& changedTail)
{
    if (!s.gone.isEmpty())
        return QStringLiteral("%1 %2.%3").arg(s.gone, when, goneTail);
    return QStringLiteral("%1 %2 was changed by another user %3. What changed:\n%4\nThe batch is shown as it is stored "
                          "now%5.")
        .arg(kind.batchName, batchId, when, s.changes.join(u'\n'), changedTail);
}

QString WrittenLine(const BatchFiles::Run& run)
{
    return QStringLiteral("%1 was written by %2 at %3").arg(BatchFiles::FileNames(run), run.who, run.finished);
}

} // namespace BatchAsShown
