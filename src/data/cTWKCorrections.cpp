// cTWK: correction copies of filed recipients and the checks against other users' changes.

#include "app/Prompter.h"
#include "data/RowKey.h"
#include "data/cTWK.h"

namespace {

struct CopyKind
{
    const char* batchIdVar;
    const char* batchNameVar;
    const char* descriptionVar;
    const char* correctedReturn;
};

constexpr CopyKind kG {"BatchIDCorrG", "BatchNameCorrG", "BatchDescriptionCorrG", "G"};
constexpr CopyKind kC {"BatchIDCorrC", "BatchNameCorrC", "BatchDescriptionCorrC", "C"};

// A full copy of a recipient for a correction batch, with the status letters of its row.
cBatch MakeCopy(
    const cBatch& source, const CopyKind& kind, const QString& printing, const QString& validated, bool clearAmounts)
{
    cBatch copy = source.Clone();
    const QString formID = copy.FormID;
    const QString batchID = cTWK::GetRecipVar(formID, QString::fromLatin1(kind.batchIdVar));
    copy.BatchID = batchID;
    copy.BatchName = cTWK::GetRecipVar(formID, QString::fromLatin1(kind.batchNameVar));
    copy.Description = cTWK::GetRecipVar(formID, QString::fromLatin1(kind.descriptionVar));

    cRecipient& r = *copy.Recipient;
    r.BatchID = batchID;
    r.CorrectedReturn = QString::fromLatin1(kind.correctedReturn);
    r.PrintingStatus = printing;
    r.SysValidated = validated;
    r.BTINStatus = r.MailingStatus = r.EFileStatus = QStringLiteral("P");
    r.KeyParts();
    if (r.IRSForm && clearAmounts)
        r.IRSForm->ClearAmtFields();
    r.BarCode.Image = source.Recipient->BarCode.Image;
    return copy;
}

} // namespace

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

bool cTWK::DeleteCopy(const cBatch& info, const QString& batchID)
{
    const cRecipient& r = *info.Recipient;
    return Run(RowKey::Recipient(QStringLiteral("Recipient"), r.CompanyID, r.FormID, batchID, r.Seq).Delete())
        && DeleteRecipDetail({r.CompanyID, r.FormID, batchID, r.Seq, 0}, false);
}

bool cTWK::CreateCorrection(CorrectionSteps iCorType, cBatch& cCurInfo, cBatch& cNewInfo, bool /*bIgnoreTrans*/)
{
    // The copies and the recipient's own row are one unit inside whatever the caller holds open,
    // whether or not the caller says it holds one.
    return Write(QStringLiteral("CreateCorrection()"), [&] {
        if (!cCurInfo.Recipient || !cNewInfo.Recipient)
            return Fail(QStringLiteral("No recipient to correct."));
        const QString formID = cNewInfo.Recipient->FormID;
        if (!DeleteCopy(cNewInfo, GetRecipVar(formID, QStringLiteral("BatchIDCorrG")))
            || !DeleteCopy(cNewInfo, GetRecipVar(formID, QStringLiteral("BatchIDCorrC"))))
            return false;

        const bool oneStep = iCorType == CorrectionSteps::One;
        if (oneStep) {
            cBatch g = MakeCopy(cNewInfo, kG, QStringLiteral("P"), QStringLiteral("N"), false);
            if (!Insert(g, RecordKind::Recipient, true))
                return false;
        } else {
            cBatch g = MakeCopy(cCurInfo, kG, QStringLiteral("I"), QStringLiteral("Y"), true);
            cBatch c = MakeCopy(cNewInfo, kC, QStringLiteral("P"), QStringLiteral("N"), false);
            if (!Insert(g, RecordKind::Recipient, true) || !Insert(c, RecordKind::Recipient, true))
                return false;
        }
        cRecipient& r = *cNewInfo.Recipient;
        r.CorrectedReturn = oneStep ? QStringLiteral("B-G") : QStringLiteral("B-GC");
        r.EFileStatus = QStringLiteral("P");
        r.SysValidated = QStringLiteral("Y");
        r.PrintingStatus = QStringLiteral("I");
        return CompareAndUpdate(cCurInfo, cNewInfo, RecordKind::Recipient, true);
    });
}

bool cTWK::DeleteCorrection(const cBatch& cCurInfo)
{
    return Write(QString(), [&] {
        if (!cCurInfo.Recipient)
            return Fail(QStringLiteral("No recipient to delete."));
        const QString formID = cCurInfo.Recipient->FormID;
        cBatch own = cCurInfo;
        return DeleteCopy(cCurInfo, GetRecipVar(formID, QStringLiteral("BatchIDCorrG")))
            && DeleteCopy(cCurInfo, GetRecipVar(formID, QStringLiteral("BatchIDCorrC")))
            && Delete(own, RecordKind::Recipient, true);
    });
}

bool cTWK::UpdateOriginalFromCorrection(const cBatch& cNewInfo)
{
    if (!cNewInfo.Recipient) {
        Fail(QStringLiteral("No recipient to carry back."));
        return false;
    }
    const cRecipient& n = *cNewInfo.Recipient;
    std::optional<cBatch> stored
        = GetRecipientItem(cNewInfo.CompanyID, n.FormID, GetRecipVar(n.FormID, QStringLiteral("BatchID")), n.Seq);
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
    m.BatchID = s.BatchID;
    m.CorrectedReturn = s.CorrectedReturn;
    m.BTINStatus = s.BTINStatus;
    m.MailingStatus = s.MailingStatus;
    m.PrintingStatus = s.PrintingStatus;
    m.EFileStatus = s.EFileStatus;
    m.SysValidated = s.SysValidated;
    m.WhoStamp = s.WhoStamp;
    if (m.IRSForm)
        m.IRSForm->BatchID = s.BatchID;
    m.BarCode.BatchID = s.BatchID;
    m.BarCode.Image = s.BarCode.Image;
    m.MiscInfo.BatchID = s.BatchID;
    return CompareAndUpdate(*stored, merged, RecordKind::Recipient, false);
}

bool cTWK::FormExists(const cRecipient& recipient)
{
    std::optional<QSqlQuery> q = Select(recipient.Exists());
    return q && q->next();
}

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
