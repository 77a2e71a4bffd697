/*
 * Builds the SQL that picks the recipients of a print, and runs two reads: whether a statement
 * finds anything, and the list of keys. Rows and Keys both start from Filtered, which writes FROM,
 * WHERE, ORDER BY and the two bound values, and each then puts its own columns in front, so they
 * agree on recipients and order. Rows and Recipient first ask the database for the column names of
 * the seven tables, because the labels depend on which names are shared. Failures come back as
 * nullopt, with the caller's DbError handed down to the step that failed.
 */
#include "reports/FormQuery.h"

#include "app/DbConnection.h"
#include "app/RecordsetHelpers.h"
#include "app/SqlDialect.h"
#include "data/RecipientFiling.h"
#include "forms/FormCatalogue.h"

#include <QHash>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// One joined table and the letter it has in FromText. The two must match, since SelectList writes
// the alias in front of each column.
struct Joined
{
    const char* alias;
    QString table;
};

// The FROM part shared by every statement: the seven tables nested from the left.
QString FromText(const QString& detailTable)
{
    // Left joins keep a recipient that has no logo, barcode, detail or additional information row;
    // those columns then come as NULL. The detail table is the only part that changes with the
    // form.
    return QStringLiteral(
        "FROM ((((((\"Company\" A LEFT JOIN \"CompanyLogo\" B ON A.\"CompanyID\" = B.\"CompanyID\") "
        "LEFT JOIN \"Batch\" C ON A.\"CompanyID\" = C.\"CompanyID\") "
        "LEFT JOIN \"Recipient\" D ON C.\"CompanyID\" = D.\"CompanyID\" AND C.\"FormID\" = D.\"FormID\" "
        "AND C.\"BatchID\" = D.\"BatchID\") "
        "LEFT JOIN \"RecipientBarcode\" E ON D.\"CompanyID\" = E.\"CompanyID\" AND D.\"FormID\" = E.\"FormID\" "
        "AND D.\"BatchID\" = E.\"BatchID\" AND D.\"Seq\" = E.\"Seq\") "
        "LEFT JOIN %1 F ON D.\"CompanyID\" = F.\"CompanyID\" AND D.\"FormID\" = F.\"FormID\" "
        "AND D.\"BatchID\" = F.\"BatchID\" AND D.\"Seq\" = F.\"Seq\") "
        "LEFT JOIN \"MiscInfo\" G ON D.\"CompanyID\" = G.\"CompanyID\" AND D.\"FormID\" = G.\"FormID\" "
        "AND D.\"BatchID\" = G.\"BatchID\" AND D.\"Seq\" = G.\"Seq\") ")
        .arg(SqlDialect::quote(detailTable));
}

// A correction row is printed only together with the base row its correction left behind: a
// one-stage "G" beside its "B-G", the corrected "C" of a two-stage correction beside its "B-GC".
const QString kCorrected = u'(' + RecipientFiling::CopyOfMarked(QStringLiteral("D"), "G"_L1, "B-G"_L1)
    + QStringLiteral(" OR ") + RecipientFiling::CopyOfMarked(QStringLiteral("D"), "C"_L1, "B-GC"_L1)
    + QStringLiteral(") AND ");
// NOT IN yields NULL, not true, for a NULL CorrectedReturn, so the IS NULL branch is what keeps
// recipients without a mark.
const QString kUncorrected
    = QStringLiteral("(D.\"CorrectedReturn\" NOT IN ('G', 'C', 'B-G', 'B-GC') OR D.\"CorrectedReturn\" IS NULL) AND ");

// Each fragment ends in AND because Filtered puts the FormID and CompanyID tests after it. All and
// Foreign leave out only status 'I', so recipients already printed come again; Pending leaves out
// 'Y' as well and wants SysValidated 'Y'.
QString CriteriaText(FormQuery::RecipientCriteria criteria)
{
    using C = FormQuery::RecipientCriteria;
    switch (criteria) {
    case C::Pending:
        return QStringLiteral("D.\"SysValidated\" = 'Y' AND "
                              "(D.\"PrintingStatus\" IS NULL OR D.\"PrintingStatus\" NOT IN ('I', 'Y')) AND ");
    case C::All:
        return QStringLiteral("(D.\"PrintingStatus\" IS NULL OR D.\"PrintingStatus\" NOT IN ('I')) AND ");
    case C::Foreign:
        return QStringLiteral("(D.\"PrintingStatus\" IS NULL OR D.\"PrintingStatus\" NOT IN ('I')) "
                              "AND D.\"ForeignCountry\" = 'Y' AND ");
    case C::Printed:
        return QStringLiteral("D.\"PrintingStatus\" = 'Y' AND ");
    }
    return {};
}

// FROM and WHERE of a selection, with its values; empty when the FormID is not a form.
std::optional<SqlStatement> Filtered(const FormQuery::Selection& s, DbError* error)
{
    const QString detail = FormQuery::DetailTable(s.FormID);
    if (detail.isEmpty()) {
        if (error)
            *error = DbError {QString(), QStringLiteral("There is no form '%1' to print.").arg(s.FormID)};
        return std::nullopt;
    }
    QString sql = FromText(detail) + QStringLiteral("WHERE ");
    // Corrected and MultiStageCorrected share one condition, so either of them selects both kinds
    // of pairs.
    sql += s.type == FormQuery::RecipientType::Uncorrected ? kUncorrected : kCorrected;
    // Without criteria the printing status is not tested, so recipients with status 'I' are
    // selected too.
    if (s.criteria)
        sql += CriteriaText(*s.criteria);
    // The values are bound in the order of these two question marks, FormID first. BatchID settles
    // the order of recipients from different batches that have the same Seq.
    sql += QStringLiteral("D.\"FormID\" = ? AND D.\"CompanyID\" = ? ORDER BY D.\"Seq\", D.\"BatchID\"");
    return SqlStatement {sql, {BindText(s.FormID), BindText(s.CompanyID)}};
}

// The columns of a table as the database names them.
std::optional<QStringList> Columns(DbConnection& db, const QString& table, DbError* error)
{
    // The condition is never true, so no rows are fetched, yet the result still describes its
    // columns.
    std::optional<QSqlQuery> q
        = db.select({QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(SqlDialect::quote(table)), {}}, error);
    if (!q)
        return std::nullopt;
    const QSqlRecord record = q->record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

// Every column of the seven tables: shared names under "alias.name", the others bare.
std::optional<QString> SelectList(DbConnection& db, const QString& detailTable, DbError* error)
{
    const Joined tables[] = {{"A", QStringLiteral("Company")}, {"B", QStringLiteral("CompanyLogo")},
        {"C", QStringLiteral("Batch")}, {"D", QStringLiteral("Recipient")}, {"E", QStringLiteral("RecipientBarcode")},
        {"F", detailTable}, {"G", QStringLiteral("MiscInfo")}};
    QList<QStringList> columns;
    // Names are counted over all seven tables before a label is written, since a later table can
    // turn an earlier name into a shared one. Counting in capitals treats names that differ only
    // in case as the same.
    QHash<QString, int> uses;
    for (const Joined& t : tables) {
        std::optional<QStringList> names = Columns(db, t.table, error);
        if (!names)
            return std::nullopt;
        for (const QString& n : *names)
            ++uses[n.toUpper()];
        columns << *names;
    }
    QStringList list;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString alias = QLatin1String(tables[i].alias);
        for (const QString& n : columns[i]) {
            // Seq is in several tables, so the recipient's is labelled "D.Seq". The dot there is
            // part of the quoted label, not a qualifier.
            const QString label = uses.value(n.toUpper()) > 1 ? alias + u'.' + n : n;
            list << alias + u'.' + SqlDialect::quote(n) + QStringLiteral(" AS ") + SqlDialect::quote(label);
        }
    }
    return list.join(QStringLiteral(", "));
}

} // namespace

QString FormQuery::DetailTable(const QString& formID)
{
    const FormEntry* form = FormCatalogue::find(QStringView(formID.trimmed().toUpper()));
    return form ? FormCatalogue::toQString(form->detailTable) : QString();
}

// Filtered goes first, so an unknown FormID is refused before the tables are read for their
// columns.
std::optional<SqlStatement> FormQuery::Rows(DbConnection& db, const Selection& selection, int maxRows, DbError* error)
{
    std::optional<SqlStatement> filtered = Filtered(selection, error);
    if (!filtered)
        return std::nullopt;
    const std::optional<QString> list = SelectList(db, DetailTable(selection.FormID), error);
    if (!list)
        return std::nullopt;
    filtered->sql = QStringLiteral("SELECT ") + *list + u' ' + filtered->sql;
    // The limit follows ORDER BY and so keeps the recipients with the lowest Seq. Zero or a
    // negative maxRows adds none.
    if (maxRows > 0)
        filtered->sql += db.dialect().limit(maxRows);
    return filtered;
}

// Takes no row limit, so it covers the whole selection even where Rows was cut short. ReadKeys
// depends on the order of the four columns.
std::optional<SqlStatement> FormQuery::Keys(DbConnection& db, const Selection& selection, DbError* error)
{
    (void)db;
    std::optional<SqlStatement> filtered = Filtered(selection, error);
    if (filtered)
        filtered->sql
            = QStringLiteral("SELECT D.\"CompanyID\", D.\"FormID\", D.\"BatchID\", D.\"Seq\" ") + filtered->sql;
    return filtered;
}

// Goes by the key alone, without testing the correction mark or the printing status, so it also
// finds a recipient that a selection would leave out.
std::optional<SqlStatement> FormQuery::Recipient(DbConnection& db, const RecipientKey& key, DbError* error)
{
    const QString detail = DetailTable(key.FormID);
    if (detail.isEmpty()) {
        if (error)
            *error = DbError {QString(), QStringLiteral("There is no form '%1' to print.").arg(key.FormID)};
        return std::nullopt;
    }
    const std::optional<QString> list = SelectList(db, detail, error);
    if (!list)
        return std::nullopt;
    // BatchID comes before FormID here, unlike in Keys; the bound values must keep the order of
    // the question marks.
    return SqlStatement {QStringLiteral("SELECT ") + *list + u' ' + FromText(detail)
            + QStringLiteral("WHERE D.\"CompanyID\" = ? AND D.\"BatchID\" = ? AND D.\"FormID\" = ? AND D.\"Seq\" = ? "
                             "ORDER BY D.\"Seq\""),
        {BindText(key.CompanyID), BindText(key.BatchID), BindText(key.FormID), key.Seq}};
}

std::optional<bool> FormQuery::HasRows(DbConnection& db, const SqlStatement& rows, DbError* error)
{
    std::optional<QSqlQuery> q = db.select(rows, error);
    if (!q)
        return std::nullopt;
    return q->next();
}

std::optional<RecipientKeys> FormQuery::ReadKeys(DbConnection& db, const SqlStatement& keys, DbError* error)
{
    std::optional<QSqlQuery> q = db.select(keys, error);
    if (!q)
        return std::nullopt;
    // The columns are read by position: CompanyID, FormID, BatchID, Seq. A result without rows
    // gives an empty list, not nullopt.
    RecipientKeys out;
    while (q->next())
        out.push_back({q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toInt()});
    return out;
}
