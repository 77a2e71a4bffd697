#include "reports/PrintableForms.h"

#include "app/DbConnection.h"
#include "app/RecordsetHelpers.h"
#include "data/RecipientFiling.h"

using namespace Qt::StringLiterals;

namespace {

const QString kPending = QStringLiteral("(D.\"PrintingStatus\" IS NULL OR D.\"PrintingStatus\" NOT IN ('I', 'Y'))");

QString CountWhen(const QString& condition)
{
    return QStringLiteral("SUM(CASE WHEN ") + condition + QStringLiteral(" THEN 1 ELSE 0 END)");
}

} // namespace

QString PrintableForm::Summary() const
{
    return QStringLiteral("Pending: %1 Recipients - %2 corrections(%3 single stage, %4 multi stage), %5 are not "
                          "corrections.")
        .arg(pending())
        .arg(corrections())
        .arg(singleStage)
        .arg(multiStage)
        .arg(uncorrected);
}

std::optional<QList<PrintableForm>> PrintableForm::List(DbConnection& db, const QString& companyID, DbError* error)
{
    const QString single = CountWhen(
        kPending + QStringLiteral(" AND ") + RecipientFiling::CopyOfMarked(QStringLiteral("D"), "G"_L1, "B-G"_L1));
    const QString multi = CountWhen(
        kPending + QStringLiteral(" AND ") + RecipientFiling::CopyOfMarked(QStringLiteral("D"), "C"_L1, "B-GC"_L1));
    const QString plain = CountWhen(kPending
        + QStringLiteral(" AND (D.\"CorrectedReturn\" NOT IN ('G', 'C', 'B-G', 'B-GC') "
                         "OR D.\"CorrectedReturn\" IS NULL)"));
    std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT D.\"CompanyID\", D.\"FormID\", ") + single
                                                   + QStringLiteral(", ") + multi + QStringLiteral(", ") + plain
                                                   + QStringLiteral(" FROM \"Recipient\" D WHERE D.\"CompanyID\" = ? "
                                                                    "GROUP BY D.\"CompanyID\", D.\"FormID\" "
                                                                    "ORDER BY D.\"FormID\""),
                                               {BindText(companyID)}},
        error);
    if (!q)
        return std::nullopt;
    QList<PrintableForm> forms;
    while (q->next())
        forms.push_back({q->value(0).toString(), q->value(1).toString(), q->value(2).toInt(), q->value(3).toInt(),
            q->value(4).toInt()});
    return forms;
}
