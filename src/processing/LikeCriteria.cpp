/*
 * Collects search terms and turns them into a WHERE clause joined with AND, with one bound pattern
 * for each term; without terms there is no WHERE and the whole table is selected.
 */
#include "processing/LikeCriteria.h"

#include "app/SqlDialect.h"

void LikeCriteria::add(const QString& expression, const QString& value)
{
    if (!value.trimmed().isEmpty())
        terms_.append({expression, value});
}

QStringList LikeCriteria::Conditions(const SqlDialect& dialect, SqlStatement& st) const
{
    QStringList where;
    for (const Term& t : terms_) {
        where << dialect.likeNoCase(t.expression);
        // Appended in step with the condition, so placeholders and binds keep the same order.
        st.binds << SqlDialect::starPattern(t.value);
    }
    return where;
}

SqlStatement LikeCriteria::SelectAll(const SqlDialect& dialect, const QString& table, const QString& orderBy) const
{
    SqlStatement st;
    st.sql = QStringLiteral("SELECT * FROM ") + table;
    const QStringList where = Conditions(dialect, st);
    if (!where.isEmpty())
        st.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    st.sql += QStringLiteral(" ORDER BY ") + orderBy;
    return st;
}
