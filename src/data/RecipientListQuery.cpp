#include "data/RecipientListQuery.h"

#include "app/DbConnection.h"
#include "app/PreparedStatements.h"
#include "app/SqlDialect.h"
#include "data/FieldCipher.h"

#include <QSqlError>
#include <QSqlQuery>

#include <vector>

namespace {

const QString kNotCopy = QStringLiteral("(\"CorrectedReturn\" NOT IN ('G', 'C') OR \"CorrectedReturn\" IS NULL)");

bool Protected(const QString& column)
{
    return column == u"TaxID" || column == u"Name1" || column == u"Name2" || column == u"Address1";
}

// The box is compared in the program: a wildcard on an enciphered column.
bool InProgram(const RecipientListFilter::Term& t, const FieldCipher* cipher)
{
    return cipher && Protected(t.Column) && RecipientListQuery::HasWildcard(t.Pattern);
}

// A box's text as the database's LIKE pattern: "*" is "%".
QString LikePattern(const QString& text)
{
    return QString(text).replace(u'*', u'%');
}

// The WHERE clause of a filter, without the boxes compared in the program; false for a column no
// search box has.
bool Where(const RecipientListFilter& f, const FieldCipher* cipher, SqlStatement& st)
{
    st.sql += QStringLiteral(" WHERE ");
    if (!f.AllowCorrections)
        st.sql += kNotCopy + QStringLiteral(" AND ");
    st.sql += QStringLiteral("\"CompanyID\" = ?");
    st.binds << f.CompanyID;
    for (const RecipientListFilter::Term& t : f.Terms) {
        if (!RecipientListQuery::SearchableColumn(t.Column))
            return false;
        if (InProgram(t, cipher))
            continue;
        const QString column = SqlDialect::quote(t.Column);
        if (cipher && Protected(t.Column)) {
            // The cipher is deterministic: the exact value has one cipher text.
            st.sql += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
            st.binds << cipher->Encrypt(t.Pattern);
        } else {
            st.sql += QStringLiteral(" AND UPPER(") + column + QStringLiteral(") LIKE UPPER(?)");
            st.binds << LikePattern(t.Pattern);
        }
    }
    if (!f.Keys.isEmpty()) {
        QStringList tests;
        for (const RecipientListFilter::Key& k : f.Keys) {
            tests << QStringLiteral("(\"FormID\" = ? AND \"BatchID\" = ? AND \"Seq\" = ?)");
            st.binds << k.FormID << k.BatchID << k.Seq;
        }
        st.sql += QStringLiteral(" AND (") + tests.join(QStringLiteral(" OR ")) + u')';
    }
    return true;
}

// Compares deciphered text as the database compares clear text with UPPER(column) LIKE UPPER(?):
// "%" any run of characters, "_" any one, every other character itself, letter case ignored.
class LikeMatcher
{
public:
    explicit LikeMatcher(const QString& pattern)
        : pattern_(pattern.toCaseFolded())
    { }

    bool Matches(const QString& text) const
    {
        const QString t = text.toCaseFolded();
        const qsizetype end = pattern_.size();
        qsizetype p = 0;
        qsizetype s = 0;
        // Where the last "%" was, and the text position it stands for now: a mismatch after it
        // lets it take one character more.
        qsizetype star = -1;
        qsizetype mark = 0;
        while (s < t.size()) {
            if (p < end && pattern_[p] == u'%') {
                star = p++;
                mark = s;
            } else if (p < end && (pattern_[p] == u'_' || pattern_[p] == t[s])) {
                ++p;
                ++s;
            } else if (star >= 0) {
                p = star + 1;
                s = ++mark;
            } else {
                return false;
            }
        }
        while (p < end && pattern_[p] == u'%')
            ++p;
        return p == end;
    }

private:
    QString pattern_;
};

} // namespace

namespace RecipientListQuery {

bool SearchableColumn(const QString& column)
{
    return column == u"FormID" || Protected(column);
}

bool HasWildcard(const QString& pattern)
{
    return pattern.contains(u'*') || pattern.contains(u'%') || pattern.contains(u'_');
}

bool MatchesInProgram(const RecipientListFilter& filter, const FieldCipher* cipher)
{
    for (const RecipientListFilter::Term& t : filter.Terms)
        if (SearchableColumn(t.Column) && InProgram(t, cipher))
            return true;
    return false;
}

std::optional<QList<QSqlRecord>> MatchEnciphered(
    DbConnection& db, const RecipientListFilter& filter, const FieldCipher& cipher, DbError* error)
{
    // Only the key and the columns to compare are read of every candidate: they all cross from
    // the database, and nothing else of them is needed.
    SqlStatement st {QStringLiteral("SELECT \"FormID\", \"BatchID\", \"Seq\""), {}};
    std::vector<std::pair<int, LikeMatcher>> tests;
    for (const RecipientListFilter::Term& t : filter.Terms) {
        if (!SearchableColumn(t.Column) || !InProgram(t, &cipher))
            continue;
        tests.emplace_back(int(3 + tests.size()), LikeMatcher(LikePattern(t.Pattern)));
        st.sql += QStringLiteral(", ") + SqlDialect::quote(t.Column);
    }
    st.sql += QStringLiteral(" FROM \"Recipient\"");
    if (!Where(filter, &cipher, st)) {
        *error = DbError::own(QStringLiteral("A search box names a column the recipient list has not."));
        return std::nullopt;
    }
    st.sql += QStringLiteral(" ORDER BY \"FormID\", \"Seq\"");
    QList<RecipientListFilter::Key> keys;
    {
        std::optional<QSqlQuery> q = db.select(st, error);
        if (!q)
            return std::nullopt;
        while (keys.size() < kMaxRows && q->next()) {
            bool matches = true;
            for (const auto& [column, test] : tests) {
                const QVariant stored = q->value(column);
                // NULL is no text, and LIKE finds nothing in it.
                if (stored.isNull()) {
                    matches = false;
                    break;
                }
                const std::optional<QString> clear = cipher.Decrypt(stored.toString());
                if (!clear) {
                    *error = DbError::own(UndecipherableText());
                    return std::nullopt;
                }
                if (!test.Matches(*clear)) {
                    matches = false;
                    break;
                }
            }
            if (matches)
                keys.append({q->value(0).toString(), q->value(1).toString(), q->value(2).toInt()});
        }
        if (q->lastError().isValid()) {
            *error = DbError::from(q->lastError());
            return std::nullopt;
        }
    }
    // Each match by its whole key, through the key's index on both engines: a list of keys in one
    // statement is either scanned against every recipient of the company or too deep for SQLite.
    PreparedStatements reads;
    QList<QSqlRecord> rows;
    for (const RecipientListFilter::Key& k : keys) {
        QSqlQuery* q = reads.select(db,
            {QStringLiteral("SELECT * FROM \"Recipient\" WHERE \"CompanyID\" = ? AND \"FormID\" = ? "
                            "AND \"BatchID\" = ? AND \"Seq\" = ?"),
                {filter.CompanyID, k.FormID, k.BatchID, k.Seq}},
            error);
        if (!q)
            return std::nullopt;
        // A recipient another user removed since it was read is left out.
        if (q->next())
            rows.append(q->record());
        q->finish();
    }
    return rows;
}

SqlStatement Count(const RecipientListFilter& filter, const FieldCipher* cipher)
{
    SqlStatement st {QStringLiteral("SELECT COUNT(*) FROM \"Recipient\""), {}};
    if (MatchesInProgram(filter, cipher) || !Where(filter, cipher, st))
        return {};
    return st;
}

SqlStatement List(const RecipientListFilter& filter, const FieldCipher* cipher, const SqlDialect& dialect)
{
    SqlStatement st {QStringLiteral("SELECT * FROM \"Recipient\""), {}};
    if (MatchesInProgram(filter, cipher) || !Where(filter, cipher, st))
        return {};
    st.sql += QStringLiteral(" ORDER BY \"FormID\", \"Seq\"") + dialect.limit(kMaxRows);
    return st;
}

SqlStatement CountAll(const QString& companyID)
{
    return {QStringLiteral("SELECT COUNT(*) FROM \"Recipient\" WHERE ") + kNotCopy
                + QStringLiteral(" AND \"CompanyID\" = ?"),
        {companyID}};
}

QString UndecipherableText()
{
    return QStringLiteral("A protected field of a recipient cannot be deciphered.");
}

} // namespace RecipientListQuery
