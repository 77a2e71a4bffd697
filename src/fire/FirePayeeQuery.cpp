/*
 * Builds the statement that reads one payer group's recipients, and holds the rules that tie a
 * pass to its batch id and correction marks. GetRecipQuery takes the detail table from the form
 * catalogue, lists the columns of four tables through columnList, joins them and asks passOf
 * whether the base pass's filter applies. The aliases in its FROM clause, in the column names and
 * in aliasOf have to agree, as rows are read back by those names.
 */
#include "fire/FirePayeeQuery.h"

#include "app/DbConnection.h"
#include "app/SqlDialect.h"
#include "forms/FormCatalogue.h"

#include <QSqlRecord>
#include <algorithm>

namespace {

// "Alias"."Column" AS "Alias.Column" for every column of the table, in the database's order.
std::optional<QString> columnList(DbConnection& db, const QString& table, const QString& alias, DbError* error)
{
    // The condition is never true, so no row comes back, yet the result still describes the
    // table's columns.
    auto q = db.select({QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(SqlDialect::quote(table)), {}}, error);
    if (!q)
        return std::nullopt;
    const QSqlRecord record = q->record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        // The dotted name is quoted as one piece, so its dot is part of the name: State under
        // Recip comes back as Recip.State.
        columns << QStringLiteral("%1.%2 AS %3")
                       .arg(alias, SqlDialect::quote(name), SqlDialect::quote(alias + QLatin1Char('.') + name));
    }
    return columns.join(QLatin1Char(','));
}

} // namespace

QString FirePayeeQuery::batchId(const QString& formId, Pass pass)
{
    switch (pass) {
    case Pass::CorrectionG:
        return formId + QStringLiteral("_CorrectionG");
    case Pass::CorrectionC:
        return formId + QStringLiteral("_CorrectionC");
    case Pass::Base:
        break;
    }
    return formId + QStringLiteral("_Base");
}

FirePayeeQuery::Pass FirePayeeQuery::passOf(const QString& batchId)
{
    // With the case folded, 1099MISC_correctiong is the G pass; an id with neither mark, even an
    // empty one, falls through to the base pass.
    const QString upper = batchId.toUpper();
    if (upper.contains(QLatin1String("_CORRECTIONG")))
        return Pass::CorrectionG;
    if (upper.contains(QLatin1String("_CORRECTIONC")))
        return Pass::CorrectionC;
    return Pass::Base;
}

bool FirePayeeQuery::files(Pass pass, const QString& mark)
{
    switch (pass) {
    case Pass::CorrectionG:
        return mark == u"G";
    case Pass::CorrectionC:
        return mark == u"C";
    // all_of holds for an empty range, so an empty mark files here just as blanks do.
    case Pass::Base:
        break;
    }
    // Blanks are no mark; any other character is one.
    return std::all_of(mark.cbegin(), mark.cend(), [](QChar c) { return c == u' '; });
}

QString FirePayeeQuery::aliasOf(FireSource source)
{
    switch (source) {
    case FireSource::Company:
        return QStringLiteral("Company");
    case FireSource::Recipient:
        return QStringLiteral("Recip");
    case FireSource::FormDetail:
        return QStringLiteral("FormDetail");
    default:
        return {};
    }
}

std::optional<SqlStatement> FirePayeeQuery::GetRecipQuery(DbConnection& db, const QString& sCompanyID,
    const QString& sFormID, const QString& sBatchID, DbError* error, ColumnLists* known)
{
    const FormEntry* form = FormCatalogue::find(QStringView(sFormID));
    if (!form) {
        if (error)
            *error = DbError::own(QStringLiteral("The FormID \"%1\" is no form of this program.").arg(sFormID));
        return std::nullopt;
    }
    const QString detail = FormCatalogue::toQString(form->detailTable);
    QStringList lists;
    for (const auto& [table, alias] : {std::pair {QStringLiteral("Company"), QStringLiteral("Company")},
             std::pair {QStringLiteral("Recipient"), QStringLiteral("Recip")},
             std::pair {QStringLiteral("Batch"), QStringLiteral("Batch")},
             std::pair {detail, QStringLiteral("FormDetail")}}) {
        // The table name is enough as a key because the alias follows from it: a detail table is
        // FormDetail whichever form it serves.
        if (known && known->contains(table)) {
            lists << known->value(table);
            continue;
        }
        const auto list = columnList(db, table, alias, error);
        if (!list)
            return std::nullopt;
        if (known)
            known->insert(table, *list);
        lists << *list;
    }

    SqlStatement st;
    // arg() applies to the last literal only, so a %1 inside a column name would stay as it is.
    st.sql = QStringLiteral("SELECT ") + lists.join(QLatin1Char(','))
        + QStringLiteral(" FROM \"Company\" Company"
                         " JOIN \"Batch\" Batch ON Company.\"CompanyID\" = Batch.\"CompanyID\""
                         " JOIN \"Recipient\" Recip ON Batch.\"CompanyID\" = Recip.\"CompanyID\""
                         " AND Batch.\"FormID\" = Recip.\"FormID\" AND Batch.\"BatchID\" = Recip.\"BatchID\""
                         " LEFT JOIN %1 FormDetail ON Recip.\"CompanyID\" = FormDetail.\"CompanyID\""
                         " AND Recip.\"FormID\" = FormDetail.\"FormID\" AND Recip.\"BatchID\" = FormDetail.\"BatchID\""
                         " AND Recip.\"Seq\" = FormDetail.\"Seq\" WHERE ")
              .arg(SqlDialect::quote(detail));
    // NULL NOT IN (...) is not true in SQL, so without the IS NULL test recipients whose mark is
    // NULL would drop out.
    if (passOf(sBatchID) == Pass::Base) {
        st.sql += QStringLiteral("(Recip.\"CorrectedReturn\" IS NULL OR Recip.\"CorrectedReturn\" NOT IN (?, ?)) AND ");
        st.binds << QStringLiteral("B-G") << QStringLiteral("B-GC");
    }
    st.sql += QStringLiteral("Recip.\"FormID\" = ? AND Recip.\"CompanyID\" = ? AND Batch.\"BatchID\" = ?"
                             " ORDER BY Recip.\"Seq\"");
    // Binds follow the order of the question marks: the two base marks first if present, then
    // FormID before CompanyID, unlike the parameters.
    st.binds << sFormID << sCompanyID << sBatchID;
    return st;
}
