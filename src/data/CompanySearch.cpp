/*
 * Builds the companies list query from the collected terms, keeping column names in the SQL text
 * and user values in the binds.
 */
#include "data/CompanySearch.h"

#include "app/SqlDialect.h"

void CompanySearch::add(const QString& column, const QString& value)
{
    if (!value.trimmed().isEmpty())
        terms_.append({column, value});
}

SqlStatement CompanySearch::Select(const SqlDialect& dialect) const
{
    SqlStatement st;
    st.sql = QStringLiteral("SELECT * FROM \"Company\"");
    QStringList where;
    for (const Term& t : terms_) {
        where << dialect.likeNoCase(SqlDialect::quote(t.column));
        // Binds are matched by position, so each value is appended in the same pass as its
        // condition.
        st.binds << SqlDialect::starPattern(t.value);
    }
    if (!where.isEmpty())
        st.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    st.sql += QStringLiteral(" ORDER BY \"CompanyID\"") + dialect.limit(kMaxRows);
    return st;
}

SqlStatement CompanySearch::CountAll()
{
    return {QStringLiteral("SELECT COUNT(*) FROM \"Company\""), {}};
}
