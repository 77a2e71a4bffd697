/*
 * Compares a batch as a screen or file run knew it with the batch as stored now, and turns the
 * differences into text for the operator. Compare does the reading and fills a Standing, which
 * holds either one sentence on why the batch is gone or a list of changes. Refusal words that
 * Standing, and StoredAsShown joins both for callers that only want the stored members or a
 * message. A Standing means something only once its `read` flag is set, so that flag is tested
 * first.
 */
#include "processing/BatchAsShown.h"

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "data/RowReader.h"
#include "data/StoredRow.h"
#include "processing/BatchMembers.h"
#include "processing/StaleEdit.h"

#include <QSqlQuery>
#include <algorithm>

namespace BatchAsShown {

// The Standing is filled step by step, and `read` becomes true only where an answer is complete.
// Each return before that point is a failed database read with its cause in `error`, and whatever
// is filled by then must not be used.
Standing Compare(
    DbConnection& db, const BatchKind& kind, const Shown& shown, Columns columns, bool held, DbError& error)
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
    // A file run whose record is missing or marked gone has lost its batch, whatever now stands
    // under the batch id.
    const bool ownGone = ownRun && (!own || own->gone());
    // The run's record follows its batch through a rename, so it gives the new id directly. This
    // is tested before the header row, since the old id may have no header any more or may belong
    // to another batch.
    if (ownRun && !ownGone && own->batchId != batchId) {
        s.read = true;
        s.gone = QStringLiteral("%1 %2 was renamed to %3 by another user").arg(kind.batchName, batchId, own->batchId);
        return s;
    }
    // The run's batch is gone, yet a header with that id exists: it belongs to a batch made later.
    // Without this test the run would carry on against a batch it never began on.
    if (ownGone && row->exists()) {
        s.read = true;
        s.gone = QStringLiteral("%1 %2 was deleted by another user and made again").arg(kind.batchName, batchId);
        return s;
    }
    if (!row->exists() || ownGone) {
        s.read = true;
        s.gone = GoneText(db, kind, batchId, shown.members);
        return s;
    }

    std::shared_ptr<cTWKBatchHeader> stored = kind.newHeader();
    stored->Read(RowReader(row->record()));
    s.header = std::move(stored);

    // The two lists run in parallel: names[i] is the column whose shown text is was[i]. For
    // Columns::None both stay empty and the loop below finds nothing.
    QStringList names, was;
    if (columns == Columns::All) {
        names = ListColumns(kind);
        was = HeaderRow(kind, shown.header);
    } else if (columns == Columns::Transmission) {
        names = {QStringLiteral("TransState"), QStringLiteral("TransDate"), kind.fileIdColumn};
        was = {shown.header.TransState, shown.header.TransDate, shown.header.FileID()};
    }
    QList<StaleEdit::Change> header;
    for (int i = 0; i < names.size(); ++i)
        if (const QString now = row->value(names[i]); now != was.value(i))
            header << StaleEdit::Change {names[i], was.value(i), now};
    // The description comes back as one text and is split so that `changes` holds one entry per
    // line. Empty parts must be skipped, because asShown() takes any entry at all as a change.
    s.changes = StaleEdit::Describe(header).split(u'\n', Qt::SkipEmptyParts);

    const std::optional<QList<BatchMember>> members = BatchMembers::Read(db, kind, batchId, &error);
    if (!members)
        return s;
    s.members = *members;
    // Members are compared by order ids only. A difference gives one change with both full lists,
    // such as 1234, 1235 before and 1234 now.
    if (const QStringList then = BatchFiles::OrderIds(shown.members), now = BatchFiles::OrderIds(*members); then != now)
        s.changes << StaleEdit::Describe(
            {{QStringLiteral("member orders"), then.join(QStringLiteral(", ")), now.join(QStringLiteral(", "))}});

    if (shown.runs) {
        const std::optional<QList<BatchFiles::Run>> runs = BatchFiles::Runs(db, kind, batchId, &error);
        if (!runs)
            return s;
        for (const BatchFiles::Run& r : *runs) {
            // A run that wrote no file is no change, and the caller's own run must not be held
            // against itself.
            if (!r.written || r.id == shown.runId)
                continue;
            // A run counts as seen only if it was already written when shown. One that was listed
            // as unfinished and has written its file since is therefore reported.
            const bool seen = std::any_of(shown.runs->cbegin(), shown.runs->cend(),
                [&](const BatchFiles::Run& was) { return was.id == r.id && was.written; });
            if (!seen)
                s.changes << WrittenLine(r);
        }
        s.runs = runs;
    }
    s.read = true;
    return s;
}

// A batch that is gone takes precedence over its changes. `goneTail` is placed after the full stop
// and `changedTail` before it, so each must bring its own leading space or punctuation. All texts
// go in through a single arg call, so a %1 inside a stored comment is not taken for a placeholder.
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

// Compare pairs these names with HeaderRow by position, so a column added or moved here must be
// added or moved there in the same place.
QStringList ListColumns(const BatchKind& kind)
{
    return {QStringLiteral("BatchID"), QStringLiteral("TransState"), QStringLiteral("TransDate"), kind.fileIdColumn,
        QStringLiteral("BatchDescription"), QStringLiteral("BatchYear"), QStringLiteral("OrderQty"),
        QStringLiteral("Comment"), QStringLiteral("WhoStamp"), QStringLiteral("DateStamp")};
}

QStringList HeaderRow(const BatchKind&, const cTWKBatchHeader& h)
{
    return {h.BatchID, h.TransState, h.TransDate, h.FileID(), h.BatchDescription, h.BatchYear, h.OrderQty, h.Comment,
        h.WhoStamp, h.DateStamp};
}

QString GoneText(DbConnection& db, const BatchKind& kind, const QString& batchId, const QList<BatchMember>& members)
{
    // A batch saved under another id took its member rows along as they were (their numbers and
    // stamps): the batch now holding its first member's row is where it went. A batch made again
    // with that order has a row of its own.
    const QList<qint64> ids = OrderNumbers(members);
    if (!ids.isEmpty()) {
        DbError error;
        // The join with the header table leaves out member rows whose batch has no header, so a
        // rename is reported only to a batch that exists.
        std::optional<QSqlQuery> q = db.select(
            {QStringLiteral("SELECT M.\"BatchID\", M.\"Seq\", M.\"WhoStamp\", M.\"DateStamp\" FROM %1 M JOIN %2 H ON "
                            "H.\"BatchID\" = M.\"BatchID\" WHERE M.\"OrderID\" = ? AND M.\"BatchID\" <> ?")
                    .arg(SqlDialect::quote(kind.memberTable), SqlDialect::quote(kind.headerTable)),
                {ids.first(), batchId}},
            &error);
        const BatchMember& first = members.first();
        // Sequence and both stamps must all be unchanged for the row to count as moved. If the
        // query fails or a value differs, the text falls back to a deletion.
        if (q && q->next() && q->value(1).toString() == first.Seq.trimmed() && q->value(2).toString() == first.WhoStamp
            && q->value(3).toString() == first.DateStamp)
            return QStringLiteral("%1 %2 was renamed to %3 by another user")
                .arg(kind.batchName, batchId, q->value(0).toString());
    }
    return QStringLiteral("%1 %2 was deleted by another user").arg(kind.batchName, batchId);
}

std::optional<QList<BatchMember>> StoredAsShown(DbConnection& db, const BatchKind& kind, const QString& batchId,
    const QList<BatchMember>& shown, const QString& consequence, bool* stale, const cTWKBatchHeader* shownHeader,
    std::shared_ptr<const cTWKBatchHeader>* storedHeader)
{
    *stale = false;
    // Without the header shown (a batch file), only the members count here: the run compares the
    // batch's transmission when it begins and when it closes.
    const std::unique_ptr<cTWKBatchHeader> bare = kind.newHeader();
    // Compare takes the batch id from the header, so the stand-alone header needs only that. Its
    // other fields stay blank, which does no harm because Columns::None leaves them out of the
    // comparison.
    bare->BatchID = batchId;
    DbError error;
    // Shown keeps references to the header and members, so both must outlive this call. The row is
    // not held, so the answer describes the moment of reading only.
    const BatchAsShown::Standing s = BatchAsShown::Compare(db, kind, {shownHeader ? *shownHeader : *bare, shown},
        shownHeader ? BatchAsShown::Columns::Transmission : BatchAsShown::Columns::None, false, error);
    // `stale` stays false here, which lets the caller tell a failed read from a batch that has
    // changed.
    if (!s.read) {
        Prompter::current().error(QString(), error.said());
        return std::nullopt;
    }
    if (!s.asShown()) {
        *stale = true;
        Prompter::current().warning(QString(),
            BatchAsShown::Refusal(kind, batchId, s, QStringLiteral("since it was shown, so ") + consequence,
                QStringLiteral(" The list is shown again.")));
        return std::nullopt;
    }
    if (storedHeader)
        *storedHeader = s.header;
    return s.members;
}

} // namespace BatchAsShown
