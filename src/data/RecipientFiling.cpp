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
