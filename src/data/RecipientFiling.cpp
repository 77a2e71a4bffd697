#include "data/RecipientFiling.h"

#include "data/cTWK.h"

namespace RecipientFiling {

QString Pending(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    return QStringLiteral("COALESCE(%1\"EFileStatus\", '') = 'P' AND COALESCE(%1\"CorrectedReturn\", '') "
                          "NOT IN ('G', 'C', 'B-G', 'B-GC')")
        .arg(a);
}

QString Filed(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    return QStringLiteral("NOT (%1) AND COALESCE(%2\"CorrectedReturn\", '') NOT IN ('G', 'C')").arg(Pending(alias), a);
}

bool IsCorrectionBatch(const QString& formID, const QString& batchID)
{
    return batchID == cTWK::GetRecipVar(formID, QStringLiteral("BatchIDCorrG"))
        || batchID == cTWK::GetRecipVar(formID, QStringLiteral("BatchIDCorrC"));
}

QString OriginalOf(const QString& copy, const QString& original)
{
    return QStringLiteral("%2.\"CompanyID\" = %1.\"CompanyID\" AND %2.\"FormID\" = %1.\"FormID\" AND %2.\"BatchID\" = "
                          "COALESCE(%1.\"OriginalBatchID\", %1.\"FormID\" || '_Base') AND %2.\"Seq\" = "
                          "COALESCE(%1.\"OriginalSeq\", %1.\"Seq\")")
        .arg(copy, original);
}

QString CopyOfMarked(const QString& copy, QLatin1StringView letter, QLatin1StringView originalMark)
{
    return QStringLiteral("%1.\"CorrectedReturn\" = '%2' AND EXISTS (SELECT 1 FROM \"Recipient\" O WHERE "
                          "O.\"CorrectedReturn\" = '%3' AND %4)")
        .arg(copy, letter, originalMark, OriginalOf(copy, QStringLiteral("O")));
}

bool IsFiled(const QString& eFileStatus, const QString& correctedReturn)
{
    // As the statements read them: NULL as blank, no blanks trimmed.
    const bool correction = correctedReturn == u"G" || correctedReturn == u"C";
    const bool pending = eFileStatus == u"P" && !correction && correctedReturn != u"B-G" && correctedReturn != u"B-GC";
    return !pending && !correction;
}

QString Substitute(QString schemaText)
{
    return schemaText.replace(QStringLiteral("{FILED_RECIPIENT}"), Filed());
}

} // namespace RecipientFiling
