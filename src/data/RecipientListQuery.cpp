#include "data/RecipientListQuery.h"

#include "app/DbConnection.h"
#include "app/PreparedStatements.h"
#include "app/RowScan.h"
#include "app/SqlDialect.h"
#include "data/FieldCipher.h"
#include "data/RecipientColumns.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

const QString kNotCopy = QStringLiteral("(\"CorrectedReturn\" NOT IN ('G', 'C') OR \"CorrectedReturn\" IS NULL)");

// The box is compared in the program: a wildcard on an enciphered column.
bool InProgram(const RecipientListFilter::Term& t, const FieldCipher* cipher)
{
    return cipher && RecipientColumns::Enciphered(t.Column) && RecipientListQuery::HasWildcard(t.Pattern);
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
        if (cipher && RecipientColumns::Enciphered(t.Column)) {
            // The cipher is deterministic: the exact value has one cipher text.
            st.sql += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
            st.binds << cipher->Encrypt(t.Pattern);
        } else {
            st.sql += QStringLiteral(" AND UPPER(") + column + QStringLiteral(") LIKE UPPER(?) ESCAPE '\\'");
            st.binds << SqlDialect::wildcardPattern(t.Pattern);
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

// Compares deciphered text as the database compares clear text with UPPER(column) LIKE UPPER(?)
// ESCAPE '\': "%" any run of characters, "_" any one, a backslash the character after it, every
// other character itself, letter case ignored.
class LikeMatcher
{
public:
    explicit LikeMatcher(const QString& pattern)
    {
        const QString folded = pattern.toCaseFolded();
        for (qsizetype i = 0; i < folded.size(); ++i) {
            if (folded[i] == u'\\' && i + 1 < folded.size())
                pattern_.push_back({Char, folded[++i]});
            else if (folded[i] == u'%')
                pattern_.push_back({AnyRun, {}});
            else if (folded[i] == u'_')
                pattern_.push_back({AnyOne, {}});
            else
                pattern_.push_back({Char, folded[i]});
        }
    }

    bool Matches(const QString& text) const
    {
        const QString t = text.toCaseFolded();
        const std::size_t end = pattern_.size();
        std::size_t p = 0;
        qsizetype s = 0;
        // Where the last "%" was, and the text position it stands for now: a mismatch after it
        // lets it take one character more.
        std::optional<std::size_t> star;
        qsizetype mark = 0;
        while (s < t.size()) {
            if (p < end && pattern_[p].kind == AnyRun) {
                star = p++;
                mark = s;
            } else if (p < end && (pattern_[p].kind == AnyOne || pattern_[p].c == t[s])) {
                ++p;
                ++s;
            } else if (star) {
                p = *star + 1;
                s = ++mark;
            } else {
                return false;
            }
        }
        while (p < end && pattern_[p].kind == AnyRun)
            ++p;
        return p == end;
    }

private:
    enum Kind
    {
        Char,
        AnyOne,
        AnyRun
    };
    struct Piece
    {
        Kind kind;
        QChar c;
    };
    std::vector<Piece> pattern_;
};

enum Verdict : char
{
    NoMatch,
    Match,
    Undecipherable
};

// A compared column's stored text against its box. A row keeps its fields in clear text unless it
// is marked, as the list reads it.
Verdict Judge(const LikeMatcher& test, const FieldCipher& cipher, bool enciphered, QByteArrayView text)
{
    if (!enciphered)
        return test.Matches(QString::fromUtf8(text)) ? Match : NoMatch;
    const std::optional<QString> clear = cipher.Decrypt(QString::fromUtf8(text));
    return !clear ? Undecipherable : test.Matches(*clear) ? Match : NoMatch;
}

// A candidate's mark as its values are gathered: "Y" when its protected fields are cipher texts.
const QString kEncipheredMark = QStringLiteral("CASE WHEN \"Encrypted\" = 'Y' THEN 'Y' ELSE 'N' END");

// Texts as the server reads a text array: each quoted, its quotation marks and backslashes escaped.
QString ServerTextArray(const QStringList& texts)
{
    QString array = QStringLiteral("{");
    for (const QString& text : texts) {
        if (array.size() > 1)
            array += u',';
        array += u'"';
        for (const QChar c : text) {
            if (c == u'"' || c == u'\\')
                array += u'\\';
            array += c;
        }
        array += u'"';
    }
    return array + u'}';
}

// At most this many distinct values of the candidates are gathered and judged at once.
constexpr int kMaxDistinct = 32768;

enum class Gathered
{
    Keys,
    Walk,
    Failed
};

// The server's way to the matches of a search the first candidates do not answer. A walk of the
// company's list index goes one row at a time in one server process; instead the server's parallel
// workers gather the candidates' distinct values (a company's payees share names, TINs and
// streets over many rows), the program judges each value once, and the server gives the first
// recipients of the matching values in the list's order. Walk: the candidates hold more distinct
// values than kMaxDistinct, or one that cannot be deciphered, which the walk tells in its place.
Gathered GatherDistinct(DbConnection& db, const SqlStatement& from, const QStringList& columns,
    const std::vector<LikeMatcher>& tests, const FieldCipher& cipher, QList<RecipientListFilter::Key>& keys,
    DbError* error)
{
    const int width = int(columns.size());
    QStringList groupedBy;
    for (int i = 1; i <= width + 1; ++i)
        groupedBy << QString::number(i);
    const QString values = kEncipheredMark + QStringLiteral(", ") + columns.join(QStringLiteral(", "));
    const SqlStatement distinct {QStringLiteral("SELECT ") + values + from.sql + QStringLiteral(" GROUP BY ")
            + groupedBy.join(QStringLiteral(", ")) + db.dialect().limit(kMaxDistinct + 1),
        from.binds};
    // The matching values, one list a column, the mark's first.
    std::vector<QStringList> matching(std::size_t(width) + 1);
    int read = 0;
    bool undecipherable = false;
    const bool ok = RowScan::Run(
        db, distinct,
        [&](const RowScan::Row& row) {
            if (++read > kMaxDistinct)
                return false;
            const bool enciphered = row.utf8(0) == "Y";
            for (int i = 0; i < width; ++i) {
                // NULL is no text, and LIKE finds nothing in it.
                if (row.isNull(i + 1))
                    return true;
                const Verdict verdict = Judge(tests[std::size_t(i)], cipher, enciphered, row.utf8(i + 1));
                undecipherable = verdict == Undecipherable;
                if (verdict != Match)
                    return !undecipherable;
            }
            matching[0] << (enciphered ? QStringLiteral("Y") : QStringLiteral("N"));
            for (int i = 0; i < width; ++i)
                matching[std::size_t(i) + 1] << QString::fromUtf8(row.utf8(i + 1));
            return true;
        },
        error);
    if (!ok)
        return Gathered::Failed;
    if (read > kMaxDistinct || undecipherable)
        return Gathered::Walk;
    keys.clear();
    if (matching[0].isEmpty())
        return Gathered::Keys;
    // The order is asked of expressions rather than of the columns the list index holds: the few
    // matches are sorted, where the index would be walked, a row at a time, until they are found.
    SqlStatement found {QStringLiteral("SELECT \"FormID\", \"BatchID\", \"Seq\"") + from.sql + QStringLiteral(" AND (")
            + values + QStringLiteral(") IN (SELECT * FROM unnest(")
            + QStringList(width + 1, QStringLiteral("?::text[]")).join(QStringLiteral(", "))
            + QStringLiteral(")) ORDER BY \"FormID\" || '', \"Seq\" + 0")
            + db.dialect().limit(RecipientListQuery::kMaxRows),
        from.binds};
    for (const QStringList& texts : matching)
        found.binds << ServerTextArray(texts);
    const bool listed = RowScan::Run(
        db, found,
        [&](const RowScan::Row& row) {
            keys.append({QString::fromUtf8(row.utf8(0)), QString::fromUtf8(row.utf8(1)), int(row.integer(2))});
            return true;
        },
        error);
    return listed ? Gathered::Keys : Gathered::Failed;
}

} // namespace

namespace RecipientListQuery {

bool SearchableColumn(const QString& column)
{
    return column == u"FormID" || RecipientColumns::Enciphered(column);
}

bool EncipheredColumn(const QString& column)
{
    return RecipientColumns::Enciphered(column);
}

QString EncipheredSearchHelp()
{
    return QStringLiteral("With encryption on, a wildcard deciphers each recipient to compare it, slow for a very "
                          "large company; a whole value typed exactly as stored is found at once.");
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
    QStringList columns;
    std::vector<LikeMatcher> tests;
    for (const RecipientListFilter::Term& t : filter.Terms) {
        if (!SearchableColumn(t.Column) || !InProgram(t, &cipher))
            continue;
        tests.emplace_back(SqlDialect::wildcardPattern(t.Pattern));
        columns << SqlDialect::quote(t.Column);
    }
    SqlStatement from {QStringLiteral(" FROM \"Recipient\""), {}};
    if (!Where(filter, &cipher, from)) {
        *error = DbError::own(QStringLiteral("A search box names a column the recipient list has not."));
        return std::nullopt;
    }
    // Only the key and the columns to compare are read of every candidate: they all cross from
    // the database, and nothing else of them is needed.
    const SqlStatement st {QStringLiteral("SELECT \"FormID\", \"BatchID\", \"Seq\", \"Encrypted\", ")
            + columns.join(QStringLiteral(", ")) + from.sql,
        from.binds};

    // Deciphering is most of the work: the candidates are read in batches, and while the program
    // reads one batch the other cores decipher and compare the one before.
    struct Batch
    {
        std::vector<RecipientListFilter::Key> keys;
        // The compared columns of every candidate, tests.size() a candidate, as spans of `texts`
        // (a NULL one as length -1): one buffer a batch, not an allocation a value.
        std::vector<std::pair<qsizetype, qsizetype>> stored;
        QByteArray texts;
        std::vector<char> enciphered; // the row's own mark: its protected fields are cipher texts
        QByteArrayView text(std::size_t place) const
        {
            return QByteArrayView(texts).sliced(stored[place].first, stored[place].second);
        }
    };
    const std::size_t width = tests.size();
    // The cipher is deterministic: equal cipher texts are one clear text, and a value met before
    // (a payee on many rows, a city) is judged as it was without deciphering it again. Each worker
    // keeps its own memory, of a bounded size, across the batches.
    struct TextHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    using Judged = std::unordered_map<std::string, Verdict, TextHash, std::equal_to<>>;
    constexpr std::size_t kRemembered = 1 << 16;
    const auto judge = [&tests, &cipher, width](const Batch& b, std::size_t row, std::vector<Judged>& memory) {
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t place = row * width + i;
            // NULL is no text, and LIKE finds nothing in it.
            if (b.stored[place].second < 0)
                return NoMatch;
            const QByteArrayView text = b.text(place);
            Verdict verdict;
            if (!b.enciphered[row]) {
                verdict = Judge(tests[i], cipher, false, text);
            } else {
                const std::string_view key(text.data(), std::size_t(text.size()));
                const auto known = memory[i].find(key);
                if (known != memory[i].end()) {
                    verdict = known->second;
                } else {
                    verdict = Judge(tests[i], cipher, true, text);
                    if (memory[i].size() >= kRemembered)
                        memory[i].clear();
                    memory[i].emplace(key, verdict);
                }
            }
            if (verdict != Match)
                return verdict;
        }
        return Match;
    };
    const std::size_t workers = std::size_t(std::max(1, QThread::idealThreadCount() - 1));
    std::vector<std::vector<Judged>> memories(workers, std::vector<Judged>(width));
    const auto judgeAll = [&judge, &memories, workers](const Batch* b) {
        std::vector<Verdict> verdicts(b->keys.size());
        const std::size_t slice = (verdicts.size() + workers - 1) / workers;
        std::vector<std::thread> threads;
        for (std::size_t from = 0, w = 0; from < verdicts.size(); from += slice, ++w)
            threads.emplace_back([&, from, w] {
                for (std::size_t row = from; row < std::min(from + slice, verdicts.size()); ++row)
                    verdicts[row] = judge(*b, row, memories[w]);
            });
        for (std::thread& t : threads)
            t.join();
        return verdicts;
    };

    // The candidates in the list's order, a batch a statement, each starting at the FormID and Seq
    // where the one before ended: the database walks its index of the company's list rather than
    // sort all the candidates before the first arrives, and a search whose matches fill the list
    // early reads no further. The first batch is small, for a search that matches at once.
    std::size_t batchSize = 2 * kMaxRows;
    bool exhausted = false;
    std::optional<RecipientListFilter::Key> last;
    QSet<QString> lastBatches; // the batches of last's FormID and Seq read so far
    const auto read = [&](Batch& b) {
        b.keys.clear();
        b.stored.clear();
        b.texts.clear();
        b.enciphered.clear();
        while (b.keys.empty() && !exhausted) {
            SqlStatement page = st;
            if (last) {
                page.sql += QStringLiteral(" AND (\"FormID\", \"Seq\") >= (?, ?)");
                page.binds << last->FormID << last->Seq;
            }
            // Recipients of one FormID and Seq (in several batches) come in any order, and a batch
            // may end among them: the next batch starts at their FormID and Seq again and leaves
            // out those already read.
            page.sql += QStringLiteral(" ORDER BY \"FormID\", \"Seq\"") + db.dialect().limit(int(batchSize));
            std::size_t rows = 0;
            // A million candidates share a few FormIDs and BatchIDs: each is made text once a run
            // of them, not once a row.
            QString formID, batchID;
            QByteArray formBytes, batchBytes;
            const auto take = [](QByteArrayView utf8, QByteArray& bytes, QString& text) {
                if (QByteArrayView(bytes) != utf8 || text.isNull()) {
                    bytes = utf8.toByteArray();
                    text = QString::fromUtf8(utf8);
                }
            };
            const bool ok = RowScan::Run(
                db, page,
                [&](const RowScan::Row& row) {
                    ++rows;
                    take(row.utf8(0), formBytes, formID);
                    take(row.utf8(1), batchBytes, batchID);
                    RecipientListFilter::Key k {formID, batchID, int(row.integer(2))};
                    if (last && k.Seq == last->Seq && k.FormID == last->FormID && lastBatches.contains(k.BatchID))
                        return true; // read with the batch before
                    b.enciphered.push_back(row.utf8(3) == "Y");
                    for (std::size_t i = 0; i < width; ++i) {
                        const int column = int(4 + i);
                        if (row.isNull(column)) {
                            b.stored.emplace_back(b.texts.size(), -1);
                            continue;
                        }
                        const QByteArrayView value = row.utf8(column);
                        b.stored.emplace_back(b.texts.size(), value.size());
                        b.texts.append(value);
                    }
                    b.keys.push_back(std::move(k));
                    return true;
                },
                error);
            if (!ok)
                return false;
            exhausted = rows < batchSize;
            if (!b.keys.empty()) {
                // The recipients of the last FormID and Seq read, which the next batch starts with.
                const RecipientListFilter::Key& end = b.keys.back();
                if (!last || end.Seq != last->Seq || end.FormID != last->FormID)
                    lastBatches.clear();
                for (auto k = b.keys.rbegin(); k != b.keys.rend() && k->Seq == end.Seq && k->FormID == end.FormID; ++k)
                    lastBatches.insert(k->BatchID);
                last = end;
            }
            // A batch all of one FormID and Seq read before (more batches of one form than it
            // holds) makes the next one larger.
            batchSize = std::min<std::size_t>(batchSize * 2, b.keys.empty() ? batchSize * 2 : 32768);
        }
        return true;
    };

    QList<RecipientListFilter::Key> keys;
    // The matches of a judged batch, in order, until the list is full; false at a value that
    // cannot be deciphered.
    const auto collect = [&](const Batch& b, const std::vector<Verdict>& v) {
        for (std::size_t row = 0; row < v.size() && keys.size() < kMaxRows; ++row) {
            if (v[row] == Undecipherable) {
                *error = DbError::own(UndecipherableText());
                return false;
            }
            if (v[row] == Match)
                keys.append(b.keys[row]);
        }
        return true;
    };
    Batch judged, reading;
    if (!read(judged))
        return std::nullopt;
    // On the server, a search the first batch does not answer is answered by the server's
    // gathering of the candidates' values, unless they are too many.
    if (db.engine() == DbEngine::PostgreSQL && !judged.keys.empty()) {
        if (!collect(judged, judgeAll(&judged)))
            return std::nullopt;
        judged.keys.clear();
        if (keys.size() < kMaxRows && !exhausted) {
            switch (GatherDistinct(db, from, columns, tests, cipher, keys, error)) {
            case Gathered::Keys:
                break;
            case Gathered::Failed:
                return std::nullopt;
            case Gathered::Walk:
                if (!read(judged))
                    return std::nullopt;
                break;
            }
        }
    }
    while (!judged.keys.empty()) {
        std::future<std::vector<Verdict>> verdicts = std::async(std::launch::async, judgeAll, &judged);
        const bool readOk = read(reading);
        const std::vector<Verdict> v = verdicts.get();
        if (!readOk || !collect(judged, v))
            return std::nullopt;
        if (keys.size() >= kMaxRows)
            break;
        std::swap(judged, reading);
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
