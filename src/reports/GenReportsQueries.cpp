/*
 * Assembles the SELECT statements for recipient lists, mailing labels and the totals of one form,
 * without running them. The recipient statements open with a complete WHERE condition, so that the
 * helpers can append filters with AND, and finishRecipients must come last because it adds the
 * ORDER BY. Question marks are matched to values by position, so each helper adds its text and its
 * value in the same step. FormTotals writes its own join of three tables and alone can refuse a
 * request, since there the form decides which table is read.
 */
#include "reports/GenReportsQueries.h"

#include "app/SqlDialect.h"
#include "forms/FormCatalogue.h"
#include "reports/TotalsBoxes.h"

namespace GenReportsQueries {

namespace {

// %1 takes a table prefix, either empty or "A.". The IS NULL branch keeps recipients without a
// mark, for whom NOT IN yields NULL.
const QString kNotCopies = QStringLiteral("(%1\"CorrectedReturn\" NOT IN ('G', 'C') OR %1\"CorrectedReturn\" IS NULL)");

// Appends " AND <column> LIKE ?" for a filter that takes part.
void addLike(SqlStatement& st, const SqlDialect& dialect, const QString& column, const std::optional<QString>& pattern)
{
    if (!pattern)
        return;
    st.sql += QStringLiteral(" AND ") + dialect.likeNoCase(column);
    st.binds << *pattern;
}

// A Tax ID filter. Stored TINs are cipher texts while encryption is on; an exact TIN is looked up
// by its cipher text as well, which the deterministic field cipher makes possible.
void addTaxId(SqlStatement& st, const SqlDialect& dialect, const QString& text, const TinCipher& cipher)
{
    const std::optional<QString> pattern = FilterPattern(text);
    if (!pattern)
        return;
    // A pattern with "*" cannot be matched by enciphering it, so such a filter is compared only
    // with the stored text as it is.
    if (!cipher || text.contains(QLatin1Char('*'))) {
        addLike(st, dialect, QStringLiteral("\"TaxID\""), pattern);
        return;
    }
    // The parentheses hold the OR inside this filter; without them a cipher text match would
    // bypass the conditions on copies and company. The pattern is bound first, then the cipher
    // text.
    st.sql += QStringLiteral(" AND (") + dialect.likeNoCase(QStringLiteral("\"TaxID\""))
        + QStringLiteral(" OR \"TaxID\" = ?)");
    st.binds << *pattern << cipher(text);
}

SqlStatement recipientsStart()
{
    return {QStringLiteral("SELECT * FROM \"Recipient\" WHERE ") + kNotCopies.arg(QString()), {}};
}

// Nothing may be appended after this call: a further filter would land behind ORDER BY, and its
// value behind the company's.
void finishRecipients(SqlStatement& st, const QString& companyId)
{
    st.sql += QStringLiteral(" AND \"CompanyID\" = ? ORDER BY \"FormID\", \"State\", \"TaxID\"");
    st.binds << companyId;
}

// The recipient columns of FormTotals. They are listed singly because the joined tables share
// names such as CompanyID and TaxID.
const QStringList kRecipientColumns = {QStringLiteral("CompanyID"), QStringLiteral("FormID"), QStringLiteral("BatchID"),
    QStringLiteral("Seq"), QStringLiteral("TaxID"), QStringLiteral("Encrypted"), QStringLiteral("TINType"),
    QStringLiteral("AccountNum"), QStringLiteral("Name1"), QStringLiteral("Name2"), QStringLiteral("Address1"),
    QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("ZipCode"), QStringLiteral("CorrectedReturn"),
    QStringLiteral("WhoStamp"), QStringLiteral("DateStamp")};

} // namespace

// FormTotals compares a FormID with this list exactly, so "1099misc" is refused.
const QStringList& TotalsFormIDs()
{
    static const QStringList ids = {"1097BTC", "1098", "1098C", "1098E", "1098T", "1099A", "1099B", "1099C", "1099CAP",
        "1099DIV", "1099G", "1099H", "1099INT", "1099K", "1099LTC", "1099MISC", "1099OID", "1099PATR", "1099Q", "1099R",
        "1099S", "1099SA", "3921", "3922", "5498", "5498ESA", "5498SA", "W2G"};
    return ids;
}

// These are choices to offer, not a check: StatePattern turns other texts into patterns as well.
const QStringList& StateCodes()
{
    static const QStringList codes
        = {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "ID", "IL", "IN", "IA", "KS", "KY", "LA",
            "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK",
            "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};
    return codes;
}

// Each name must begin with "Company", because FormTotals cuts off those seven characters to get
// the column of the Company table.
const QStringList& CompanyColumns()
{
    static const QStringList columns = {QStringLiteral("CompanyTaxID"), QStringLiteral("CompanyName1"),
        QStringLiteral("CompanyName2"), QStringLiteral("CompanyAddress1"), QStringLiteral("CompanyCity"),
        QStringLiteral("CompanyState"), QStringLiteral("CompanyZipCode")};
    return columns;
}

// Only the test for blank ignores outer spaces; the text goes to starPattern untrimmed.
std::optional<QString> FilterPattern(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return SqlDialect::starPattern(text);
}

std::optional<QString> StatePattern(const QString& text)
{
    const QString t = text.trimmed();
    // Only the exact spelling "All" lifts the filter; "all" would become a pattern like any other
    // text.
    if (t.isEmpty() || t == QLatin1String("All"))
        return std::nullopt;
    return SqlDialect::starPattern(text);
}

// With both filter boxes empty the report covers all the company's recipients except the copies.
SqlStatement RecipientReport(const SqlDialect& dialect, const QString& companyId, const QString& taxId,
    const QString& userCreated, const TinCipher& cipher)
{
    SqlStatement st = recipientsStart();
    addTaxId(st, dialect, taxId, cipher);
    addLike(st, dialect, QStringLiteral("\"WhoStamp\""), FilterPattern(userCreated));
    finishRecipients(st, companyId);
    return st;
}

SqlStatement RecipientAreaReport(
    const SqlDialect& dialect, const QString& companyId, const QString& formId, const QString& state)
{
    SqlStatement st = recipientsStart();
    addLike(st, dialect, QStringLiteral("\"FormID\""), FilterPattern(formId));
    addLike(st, dialect, QStringLiteral("\"State\""), StatePattern(state));
    finishRecipients(st, companyId);
    return st;
}

SqlStatement RecipientLabels(
    const SqlDialect& dialect, const QString& companyId, const QString& taxId, const TinCipher& cipher)
{
    // A 1042-S recipient's delivery lines of its form come along for the label: the additional
    // address line (13d), the province and the country code (13e).
    QString select = QStringLiteral("SELECT R.*");
    const std::pair<const char*, const char*> parts[]
        = {{"RecipAddress2", "Address2"}, {"RecipProvCode", "Province"}, {"RecipCountryCode", "CountryCode"}};
    // Subqueries rather than a join keep the unprefixed column names written by the shared helpers
    // unambiguous. A recipient without a "1042SDetail" row gets NULL in all three columns.
    for (const auto& [column, label] : parts)
        select += QStringLiteral(", (SELECT X.\"%1\" FROM \"1042SDetail\" X WHERE X.\"CompanyID\" = R.\"CompanyID\" "
                                 "AND X.\"FormID\" = R.\"FormID\" AND X.\"BatchID\" = R.\"BatchID\" "
                                 "AND X.\"Seq\" = R.\"Seq\") AS \"%2\"")
                      .arg(QLatin1String(column), QLatin1String(label));
    SqlStatement st {select + QStringLiteral(" FROM \"Recipient\" R WHERE ") + kNotCopies.arg(QString()), {}};
    addTaxId(st, dialect, taxId, cipher);
    finishRecipients(st, companyId);
    return st;
}

std::optional<SqlStatement> FormTotals(
    const SqlDialect& dialect, const QString& companyId, const QString& formId, const QString& state)
{
    // The FormID names a table: only a form of the list gets that far.
    if (!TotalsFormIDs().contains(formId))
        return std::nullopt;
    const FormEntry* form = FormCatalogue::find(formId);
    if (!form)
        return std::nullopt;

    QStringList select;
    for (const QString& c : kRecipientColumns)
        select << QStringLiteral("A.%1 AS %1").arg(SqlDialect::quote(c));
    // The key of a totals box doubles as the column name in the form's detail table and in the
    // result.
    for (const TotalsBox& box : TotalsBoxes::Of(formId))
        select << QStringLiteral("B.%1 AS %1").arg(SqlDialect::quote(box.key));
    // "CompanyTaxID" is selected as C."TaxID" under the name "CompanyTaxID", which keeps it apart
    // from the recipient's own "TaxID".
    for (const QString& c : CompanyColumns())
        select << QStringLiteral("C.%1 AS %2").arg(SqlDialect::quote(c.mid(7)), SqlDialect::quote(c));

    SqlStatement st;
    // The left joins keep a recipient that has no detail row; its box columns are then NULL.
    st.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", "))
        + QStringLiteral(" FROM (\"Recipient\" A LEFT JOIN ")
        + SqlDialect::quote(FormCatalogue::toQString(form->detailTable))
        + QStringLiteral(" B ON A.\"CompanyID\" = B.\"CompanyID\" AND A.\"BatchID\" = B.\"BatchID\""
                         " AND A.\"FormID\" = B.\"FormID\" AND A.\"Seq\" = B.\"Seq\")"
                         " LEFT JOIN \"Company\" C ON A.\"CompanyID\" = C.\"CompanyID\" WHERE ")
        + kNotCopies.arg(QStringLiteral("A.")) + QStringLiteral(" AND A.\"FormID\" = ?");
    // The order of the values is FormID, then the state pattern if there is one, then the company,
    // as the question marks stand in the text.
    st.binds << formId;
    addLike(st, dialect, QStringLiteral("A.\"State\""), StatePattern(state));
    st.sql += QStringLiteral(" AND A.\"CompanyID\" = ? ORDER BY A.\"State\", A.\"TaxID\"");
    st.binds << companyId;
    return st;
}

} // namespace GenReportsQueries
