// cTWK: correction copies of filed recipients and the checks against other users' changes.

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "data/RecipientFiling.h"
#include "data/RowKey.h"
#include "data/cTWK.h"

namespace {

// What sets one kind of correction copy apart: the GetRecipVar keys for its batch's id, name and
// description, and the letter stored in the copy's CorrectedReturn. Each key must be in
// GetRecipVar's table, since an unknown one gives an empty text and so a copy with an empty
// BatchID.
struct CopyKind
{
    const char* batchIdVar;
    const char* batchNameVar;
    const char* descriptionVar;
    const char* correctedReturn;
};

constexpr CopyKind kG {"BatchIDCorrG", "BatchNameCorrG", "BatchDescriptionCorrG", "G"};
constexpr CopyKind kC {"BatchIDCorrC", "BatchNameCorrC", "BatchDescriptionCorrC", "C"};

QString CopyBatchID(const QString& formID, const CopyKind& kind)
{
    return cTWK::GetRecipVar(formID, QString::fromLatin1(kind.batchIdVar));
}

// A full copy of a recipient for a correction batch at the Seq given, with the status letters of
// its row and its original's key.
cBatch MakeCopy(const cBatch& source, const CopyKind& kind, int seq, const QString& printing, const QString& validated,
    bool clearAmounts)
{
    cBatch copy = source.Clone();
    const QString formID = copy.FormID;
    const QString batchID = CopyBatchID(formID, kind);
    copy.BatchID = batchID;
    copy.BatchName = cTWK::GetRecipVar(formID, QString::fromLatin1(kind.batchNameVar));
    copy.Description = cTWK::GetRecipVar(formID, QString::fromLatin1(kind.descriptionVar));

    cRecipient& r = *copy.Recipient;
    r.OriginalBatchID = source.Recipient->BatchID;
    r.OriginalSeq = source.Recipient->Seq;
    // Has to equal copy.BatchID set above: InsertRecipient refuses a recipient whose key differs
    // from its batch's.
    r.BatchID = batchID;
    r.Seq = seq;
    r.CorrectedReturn = QString::fromLatin1(kind.correctedReturn);
    r.PrintingStatus = printing;
    r.SysValidated = validated;
    r.BTINStatus = r.MailingStatus = r.EFileStatus = QStringLiteral("P");
    // Runs after BatchID and Seq are set, so that the form, bar code and other parts take the
    // copy's key and not the source's.
    r.KeyParts();
    if (r.IRSForm && clearAmounts)
        r.IRSForm->ClearAmtFields();
    r.BarCode.Image = source.Recipient->BarCode.Image;
    return copy;
}

} // namespace

// Appends the suffix for sVarType to the form id: form "X" with BatchIDCorrG gives
// "X_CorrectionG". An unknown sVarType gives an empty string, not an error. The batch id suffixes
// end up in stored rows and are used to look copies up again, so changing one would leave existing
// copies unfound.
QString cTWK::GetRecipVar(const QString& sFormID, const QString& sVarType)
{
    static const QHash<QString, QString> suffixes = {
        {QStringLiteral("BatchID"), QStringLiteral("_Base")},
        {QStringLiteral("BatchIDCorrG"), QStringLiteral("_CorrectionG")},
        {QStringLiteral("BatchIDCorrC"), QStringLiteral("_CorrectionC")},
        {QStringLiteral("BatchName"), QStringLiteral(" Base Batch")},
        {QStringLiteral("BatchNameCorrG"), QStringLiteral(" Correction G Batch")},
        {QStringLiteral("BatchNameCorrC"), QStringLiteral(" Correction C Batch")},
        {QStringLiteral("BatchDescription"), QStringLiteral(", batch for containing payees.")},
        {QStringLiteral("BatchDescriptionCorrG"), QStringLiteral(", batch for containing corrected G payees.")},
        {QStringLiteral("BatchDescriptionCorrC"), QStringLiteral(", batch for containing corrected C payees.")},
    };
    const auto it = suffixes.constFind(sVarType);
    return it == suffixes.constEnd() ? QString() : sFormID + *it;
}

QString cTWK::ChangedByOtherMessage(const QString& sWhoStamp, const QString& sDateStamp)
{
    return QStringLiteral("User '") + sWhoStamp + QStringLiteral("' at '") + sDateStamp
        + QStringLiteral("' made changes to this recipient while you were working on it. Please cancel your work, "
                         "reselect this recipient, and retry.");
}

QString cTWK::RemovedByOtherMessage()
{
    return QStringLiteral("This recipient form no longer exists in the database. Please cancel your work and click "
                          "the 'Go' button above, to refresh the recipient list. Another user may have removed this "
                          "record while you were working on it.");
}

// Removes a copy by key alone, without the check for other users' changes that DeleteRecipient
// makes. Company and form are taken from the original, because a copy shares them and differs only
// in batch and Seq. The form's detail row needs its own delete.
bool cTWK::DeleteCopy(const cRecipient& original, const QString& batchID, int seq)
{
    const cRecipient& r = original;
    return Run(RowKey::Recipient(QStringLiteral("Recipient"), r.CompanyID, r.FormID, batchID, seq).Delete())
        && DeleteRecipDetail({r.CompanyID, r.FormID, batchID, seq, 0}, false);
}

// An empty result means that the recipient may be corrected; otherwise the text is ready to show.
// Only the batch decides, not the recipient's status letters.
QString cTWK::CorrectionRefusal(const cRecipient& recipient)
{
    if (!RecipientFiling::IsCorrectionBatch(recipient.FormID, recipient.BatchID))
        return {};
    const QString base = GetRecipVar(recipient.FormID, QStringLiteral("BatchID"));
    // The three values go in through one arg() call, so a percent sign inside a batch id is not
    // taken for a further placeholder.
    return QStringLiteral("Mark Corrected is not possible for this recipient: Seq %1 stands in the batch %2, which "
                          "holds correction copies only, and a correction of it would put its copies beside it. "
                          "If it was not transmitted, delete it and enter the payee again (it then stands in the "
                          "batch %3), or correct the payee's filed original instead. If it was transmitted, contact "
                          "support about the order it went out with.")
        .arg(QString::number(recipient.Seq), recipient.BatchID, base);
}

bool cTWK::DeleteCopiesOf(const cRecipient& original)
{
    const QString g = GetRecipVar(original.FormID, QStringLiteral("BatchIDCorrG"));
    const QString c = GetRecipVar(original.FormID, QStringLiteral("BatchIDCorrC"));
    // The copies that record this original, and those that record none at its Seq where it stands
    // in the base batch; never a row of the correction batches that carries no copy's mark.
    SqlStatement st {
        QStringLiteral("SELECT \"BatchID\", \"Seq\" FROM \"Recipient\" WHERE \"CompanyID\" = ? AND "
                       "\"FormID\" = ? AND \"BatchID\" IN (?, ?) AND \"CorrectedReturn\" IN ('G', 'C') AND "
                       "((\"OriginalBatchID\" = ? AND \"OriginalSeq\" = ?)"),
        {original.CompanyID, original.FormID, g, c, original.BatchID, original.Seq}};
    if (original.BatchID == GetRecipVar(original.FormID, QStringLiteral("BatchID"))) {
        // Stays inside the parenthesis opened above, so company, form, batch and letter still
        // limit these rows too. For an original at Seq 7 of the base batch, a copy at Seq 7 with
        // no recorded original matches. The bind is appended last because its placeholder comes
        // last.
        st.sql += QStringLiteral(" OR (\"OriginalBatchID\" IS NULL AND \"Seq\" = ?)");
        st.binds << original.Seq;
    }
    st.sql += u')';
    std::optional<QSqlQuery> q = Select(st);
    if (!q)
        return false;
    // The keys are collected and the query released before the first delete, so no cursor is open
    // on the table while its rows go.
    QList<std::pair<QString, int>> copies;
    while (q->next())
        copies.append({q->value(0).toString(), q->value(1).toInt()});
    q.reset();
    for (const auto& [batchID, seq] : copies)
        if (!DeleteCopy(original, batchID, seq))
            return false;
    return true;
}

// Picks a free Seq in the copy batch, preferring the original's own. For an original at Seq 7 it
// returns 7 if that is free; if it is taken and the highest Seq there is 12, it returns 13. An
// empty optional means that a query failed.
std::optional<int> cTWK::CopySeq(const cRecipient& original, const QString& copyBatchID)
{
    std::optional<QSqlQuery> q = Select({QStringLiteral("SELECT 1 FROM \"Recipient\" WHERE \"CompanyID\" = ? AND "
                                                        "\"FormID\" = ? AND \"BatchID\" = ? AND \"Seq\" = ?"),
        {original.CompanyID, original.FormID, copyBatchID, original.Seq}});
    if (!q)
        return std::nullopt;
    if (!q->next())
        return original.Seq;
    q.reset();
    q = Select({QStringLiteral("SELECT \"Seq\" FROM \"Recipient\" WHERE \"CompanyID\" = ? AND \"FormID\" = ? AND "
                               "\"BatchID\" = ? ORDER BY \"Seq\" DESC")
            + adbDB1->dialect().limit(1),
        {original.CompanyID, original.FormID, copyBatchID}});
    if (!q)
        return std::nullopt;
    // The 1 covers a batch that has no rows left by the time of this second query.
    return q->next() ? q->value(0).toInt() + 1 : 1;
}

// Replaces any earlier copies of the recipient with new ones, then marks the recipient itself as
// corrected. cCurInfo is the recipient as loaded and cNewInfo the same one with the corrected
// values.
bool cTWK::CreateCorrection(CorrectionSteps iCorType, cBatch& cCurInfo, cBatch& cNewInfo, bool /*bIgnoreTrans*/)
{
    // The copies and the recipient's own row are one unit inside whatever the caller holds open,
    // whether or not the caller says it holds one.
    return Write(QStringLiteral("CreateCorrection()"), [&] {
        if (!cCurInfo.Recipient || !cNewInfo.Recipient)
            return Fail(QStringLiteral("No recipient to correct."));
        if (const QString refusal = CorrectionRefusal(*cCurInfo.Recipient); !refusal.isEmpty()) {
            Prompter::current().info(QString(), refusal);
            reported_ = true;
            return Fail(refusal);
        }
        // Clearing the old copies first lets a repeated correction reuse their Seq, as CopySeq
        // would otherwise find it taken.
        if (!DeleteCopiesOf(*cCurInfo.Recipient))
            return false;
        // Each copy is written before the next one's Seq is chosen.
        const auto write = [this, &cCurInfo](const cBatch& source, const CopyKind& kind, const QString& printing,
                               const QString& validated, bool clearAmounts) {
            // The Seq is always based on the loaded original, even when the copied values come
            // from cNewInfo. The G and C batches are searched separately, so the two copies of one
            // correction can get different Seqs.
            const std::optional<int> seq = CopySeq(*cCurInfo.Recipient, CopyBatchID(source.FormID, kind));
            if (!seq)
                return false;
            cBatch copy = MakeCopy(source, kind, *seq, printing, validated, clearAmounts);
            return Insert(copy, RecordKind::Recipient, true);
        };
        const bool oneStep = iCorType == CorrectionSteps::One;
        // One step writes the new values as a G copy. Otherwise the G copy holds the old values
        // with the amounts cleared and the C copy holds the new values; the C copy is not tried if
        // the G copy fails.
        if (oneStep) {
            if (!write(cNewInfo, kG, QStringLiteral("P"), QStringLiteral("N"), false))
                return false;
        } else if (!write(cCurInfo, kG, QStringLiteral("I"), QStringLiteral("Y"), true)
            || !write(cNewInfo, kC, QStringLiteral("P"), QStringLiteral("N"), false)) {
            return false;
        }
        // These marks are set on the caller's own object, which therefore keeps them even if the
        // update below fails. "B-G" and "B-GC" record which copies were made, and differ from the
        // plain "G" and "C" by which DeleteCopiesOf recognises a copy.
        cRecipient& r = *cNewInfo.Recipient;
        r.CorrectedReturn = oneStep ? QStringLiteral("B-G") : QStringLiteral("B-GC");
        r.EFileStatus = QStringLiteral("P");
        r.SysValidated = QStringLiteral("Y");
        r.PrintingStatus = QStringLiteral("I");
        return CompareAndUpdate(cCurInfo, cNewInfo, RecordKind::Recipient, true);
    });
}

// Expects the original, not a copy: it removes the copies made from it and then the recipient
// itself, and a failure among the copies keeps the recipient from being deleted.
bool cTWK::DeleteCorrection(const cBatch& cCurInfo)
{
    return Write(QString(), [&] {
        if (!cCurInfo.Recipient)
            return Fail(QStringLiteral("No recipient to delete."));
        cBatch own = cCurInfo;
        return DeleteCopiesOf(*cCurInfo.Recipient) && Delete(own, RecordKind::Recipient, true);
    });
}

// Carries the values edited in a correction copy back to its original. The original is read afresh
// and laid over a clone of the copy for everything that belongs to its identity and filing state,
// so only the remaining values change.
bool cTWK::UpdateOriginalFromCorrection(const cBatch& cNewInfo)
{
    if (!cNewInfo.Recipient) {
        Fail(QStringLiteral("No recipient to carry back."));
        return false;
    }
    const cRecipient& n = *cNewInfo.Recipient;
    // The copy's own original: the one it records, else the base batch's recipient of its Seq.
    const bool recorded = !n.OriginalBatchID.isEmpty();
    std::optional<cBatch> stored = GetRecipientItem(cNewInfo.CompanyID, n.FormID,
        recorded ? n.OriginalBatchID : GetRecipVar(n.FormID, QStringLiteral("BatchID")),
        recorded ? n.OriginalSeq : n.Seq);
    // A recipient with an empty CompanyID counts as not found. Only then is the removal message
    // set; when the read itself failed, lastError_ is reported as it stands.
    if (!stored || !stored->Recipient || stored->Recipient->CompanyID.isEmpty()) {
        if (stored)
            Fail(RemovedByOtherMessage());
        Prompter::current().error(QStringLiteral("UpdateOriginalFromCorrection()"), lastError_.report());
        return false;
    }
    const cRecipient& s = *stored->Recipient;
    cBatch merged = cNewInfo.Clone();
    merged.BatchID = stored->BatchID;
    merged.BatchName = stored->BatchName;
    merged.Description = stored->Description;
    cRecipient& m = *merged.Recipient;
    // Key, recorded original, correction mark and status letters stay those of the stored row.
    // Without this the update would move the original into the correction batch or give it the
    // copy's statuses.
    m.BatchID = s.BatchID;
    m.Seq = s.Seq;
    m.OriginalBatchID = s.OriginalBatchID;
    m.OriginalSeq = s.OriginalSeq;
    m.CorrectedReturn = s.CorrectedReturn;
    m.BTINStatus = s.BTINStatus;
    m.MailingStatus = s.MailingStatus;
    m.PrintingStatus = s.PrintingStatus;
    m.EFileStatus = s.EFileStatus;
    m.SysValidated = s.SysValidated;
    m.WhoStamp = s.WhoStamp;
    // Has to follow the key fields above, or the parts would still carry the copy's key.
    m.KeyParts();
    m.BarCode.Image = s.BarCode.Image;
    // The comparison is with the row read above, so it covers writes made by others since that
    // read, not since the copy was opened.
    return CompareAndUpdate(*stored, merged, RecordKind::Recipient, false);
}

// A failed query also gives false, so false alone does not prove that the row is absent.
bool cTWK::FormExists(const cRecipient& recipient)
{
    std::optional<QSqlQuery> q = Select(recipient.Exists());
    return q && q->next();
}

// Returns who wrote the recipient last, and when, if that differs from the recipient as loaded.
// The result is empty when nothing changed, but also when the row is gone or the query failed.
// RefuseChangedByOther calls it after a guarded write touched no row, and so reads empty as
// removed.
std::optional<cTWK::LastWrite> cTWK::CheckSimChange(const cRecipient& recipient)
{
    std::optional<QSqlQuery> q
        = Select({QStringLiteral(
                      "SELECT \"WhoStamp\", \"DateStamp\", \"ChangeCount\" FROM \"Recipient\" WHERE \"CompanyID\" = ? "
                      "AND \"FormID\" = ? AND \"BatchID\" = ? AND \"Seq\" = ?"),
            {recipient.CompanyID, recipient.FormID, recipient.BatchID, recipient.Seq}});
    if (!q || !q->next())
        return std::nullopt;
    LastWrite last {q->value(0).toString(), q->value(1).toString()};
    // A save within the same second as the one loaded leaves the stamp alone: the counter tells.
    const bool changed
        = last.dateStamp != recipient.DateStamp.trimmed() || q->value(2).toInt() != recipient.ChangeCount;
    return changed ? std::optional(std::move(last)) : std::nullopt;
}
