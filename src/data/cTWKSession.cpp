// cTWK: start-up of the data layer, the current user, and account numbering.

#include "app/DbConnection.h"
#include "app/PasswordVerifier.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/SqlText.h"
#include "data/cTWK.h"

#include <QRegularExpression>
#include <cfenv>
#include <cmath>
#include <limits>

bool cTWK::SetupTWK()
{
    lastError_ = DbError();
    if (LoadUsers() && LoadDefaults() && LoadRegistration())
        return true;
    Prompter::current().error(QStringLiteral("SetupTWK()"), lastError_.number + QStringLiteral(": ") + lastError_.text);
    return false;
}

bool cTWK::UseBuiltInUser()
{
    if (SwitchOn(QStringLiteral("RequireAuth")))
        return false;
    CurrentUser = cUser::BuiltIn();
    return true;
}

bool cTWK::LogIn(const QString& sUserID, const QString& sPassword)
{
    const cUser user = GetUserObj(sUserID);
    if (user.UserID.isEmpty() || !PasswordVerifier::check(sPassword, user.UserPassword))
        return false;
    CurrentUser = user;
    return true;
}

bool cTWK::ApplyAccountNumbers(
    const QString& sPrefix, const QString& sPostfix, const QString& sStartNum, bool bOverride)
{
    // The leading number of the start text; halves go to the even neighbour.
    static const QRegularExpression leading(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+))"));
    const QRegularExpressionMatch m = leading.match(sStartNum);
    const double value = m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
    double start = 0;
    if (value > 0) {
        const int mode = std::fegetround();
        std::fesetround(FE_TONEAREST);
        start = std::nearbyint(value);
        std::fesetround(mode);
    }
    if (start > std::numeric_limits<qint32>::max() || !adbDB1)
        return false;

    QString sql = QStringLiteral("SELECT \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\" FROM \"Recipient\" "
                                 "WHERE \"CompanyID\" = ? AND (\"CorrectedReturn\" NOT IN ('G', 'C', 'B-G', 'B-GC') "
                                 "OR \"CorrectedReturn\" IS NULL) AND \"EFileStatus\" = 'P'");
    if (!bOverride)
        sql += QStringLiteral(" AND (TRIM(\"AccountNum\") = '' OR \"AccountNum\" IS NULL)");
    sql += QStringLiteral(" ORDER BY \"FormID\", \"BatchID\", \"Seq\"");

    struct Key
    {
        QString companyID, formID, batchID;
        int seq;
    };
    QList<Key> keys;
    {
        std::optional<QSqlQuery> q = Select({sql, {BindText(CurrentCompany.CompanyID)}});
        if (!q)
            return false;
        while (q->next())
            keys.append({q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toInt()});
    }
    if (keys.isEmpty()) {
        Prompter::current().info(QString(), QStringLiteral("Nothing to update!"));
        return true;
    }

    StatusReporter& status = StatusReporter::current();
    TransactionScope tx(*adbDB1, &lastError_);
    if (!tx.ok())
        return false;
    qint64 number = qint64(start);
    int count = 0;
    for (const Key& k : keys) {
        const QString account = sPrefix + QString::number(number) + sPostfix;
        if (!Run({QStringLiteral("UPDATE \"Recipient\" SET \"AccountNum\" = ? WHERE \"CompanyID\" = ? AND "
                                 "\"FormID\" = ? AND \"BatchID\" = ? AND \"Seq\" = ?"),
                {account, k.companyID, k.formID, k.batchID, k.seq}})) {
            status.SetStatusText(QString());
            return false;
        }
        ++number;
        ++count;
        status.SetStatusText(QStringLiteral("Updated %1 recipients...").arg(count));
        status.ProcessEvents();
    }
    if (!tx.commit(&lastError_)) {
        status.SetStatusText(QString());
        return false;
    }
    return true;
}
