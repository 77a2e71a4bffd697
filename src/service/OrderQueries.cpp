/*
 * Answers one counting and two yes/no questions about a single company with SELECT statements on
 * the application's shared connection. The two checks go through one helper, which hands a failure
 * back as text, and each check shows that text under its own title before answering false. The
 * count shows no message of its own and leaves the caller to recognise a failure by the empty
 * text.
 */
#include "service/OrderQueries.h"

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "app/SqlDialect.h"
#include "data/cTWK.h"

namespace {

QString ErrorText(const DbError& e)
{
    // An empty number becomes "0", so the text has the same "number-text" shape as the one HasRow
    // writes when there is no connection.
    return (e.number.isEmpty() ? QStringLiteral("0") : e.number) + u'-' + e.text;
}

} // namespace

QString OrderQueries::GetTotalForCharge() const
{
    if (companyID_.isEmpty())
        return QStringLiteral("0");
    DbConnection* db = cTWK::Instance().Connection();
    if (!db)
        return QString();
    // The IS NULL branch is needed because NOT IN yields unknown for a NULL CorrectedReturn, and
    // WHERE would then drop those recipients from the count.
    std::optional<QSqlQuery> q
        = db->select({QStringLiteral("SELECT COUNT(*) AS \"NumRecip\" FROM \"Recipient\" WHERE \"CompanyID\" = ? "
                                     "AND \"EFileStatus\" = 'P' AND \"SysValidated\" = 'Y' "
                                     "AND (\"CorrectedReturn\" NOT IN ('G', 'C') OR \"CorrectedReturn\" IS NULL)"),
            {BindText(companyID_)}});
    if (!q || !q->next())
        return QString();
    return GetFieldText(*q, QStringLiteral("NumRecip"));
}

std::optional<bool> OrderQueries::HasRow(const QString& sql, QString* error) const
{
    DbConnection* db = cTWK::Instance().Connection();
    if (!db) {
        *error = QStringLiteral("0-No database connection");
        return std::nullopt;
    }
    DbError dbError;
    // The limit is appended to the end of sql, so the statement must be complete up to there and
    // hold one placeholder, for the company.
    std::optional<QSqlQuery> q = db->select({sql + db->dialect().limit(1), {BindText(companyID_)}}, &dbError);
    if (!q) {
        *error = ErrorText(dbError);
        return std::nullopt;
    }
    return q->next();
}

bool OrderQueries::HasRecipToExport() const
{
    QString error;
    const std::optional<bool> any = HasRow(QStringLiteral("SELECT 1 FROM \"Recipient\" WHERE \"CompanyID\" = ? "
                                                          "AND \"EFileStatus\" = 'P' AND \"SysValidated\" = 'Y'"),
        &error);
    if (!any) {
        Prompter::current().error(QStringLiteral("HasRecipToExport()"), QStringLiteral("Database Error: ") + error);
        return false;
    }
    return *any;
}

bool OrderQueries::HasPBTIN() const
{
    QString error;
    const std::optional<bool> any
        = HasRow(QStringLiteral("SELECT 1 FROM \"BTINResults\" WHERE \"CompanyID\" = ? AND \"Status\" = 'P'"), &error);
    if (!any) {
        Prompter::current().error(QStringLiteral("HasPBTIN()"), QStringLiteral("BTIN Check Failed: ") + error);
        return false;
    }
    return *any;
}
