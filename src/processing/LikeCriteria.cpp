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
        st.binds << SqlDialect::starPattern(t.value);
    }
    return where;
}
