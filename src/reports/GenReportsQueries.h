#pragma once

#include "app/SqlStatement.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class SqlDialect;

// The row sources of the Generate Reports screen, built as text of our own with every filter and
// the company bound. A filter box takes part when its text, trimmed, is not empty; its text is then
// a LIKE pattern in which "*" stands for any run of characters (LIKE's own wildcards in the text are
// taken literally). Letter case does not matter, on either engine.
namespace GenReportsQueries {

// The 28 forms that have a totals report, in the order the screen offers them (no 1042-S).
const QStringList& TotalsFormIDs();

// The 50 state codes that the state lists offer after "All".
const QStringList& StateCodes();

// The LIKE pattern of a filter box; nullopt when the box takes no part.
std::optional<QString> FilterPattern(const QString& text);
// The LIKE pattern of a state list; nullopt for an empty list or "All".
std::optional<QString> StatePattern(const QString& text);

// The cipher text that a clear TIN is stored as while recipient encryption is on; an empty
// function when it is off. A Tax ID filter without wildcards then finds enciphered rows too.
using TinCipher = std::function<QString(const QString&)>;

// The active company's recipients without the correction copies "G" and "C", ordered by FormID,
// State and TaxID.
SqlStatement RecipientReport(const SqlDialect& dialect, const QString& companyId, const QString& taxId,
    const QString& userCreated, const TinCipher& cipher = {});
SqlStatement RecipientAreaReport(
    const SqlDialect& dialect, const QString& companyId, const QString& formId, const QString& state);
SqlStatement RecipientLabels(
    const SqlDialect& dialect, const QString& companyId, const QString& taxId, const TinCipher& cipher = {});

// One form's recipients with their detail rows and the company, ordered by State and TaxID; the
// recipient columns keep their names, the company's are named "Company" + column. nullopt for a
// FormID without a totals report.
std::optional<SqlStatement> FormTotals(
    const SqlDialect& dialect, const QString& companyId, const QString& formId, const QString& state);

// The company columns that FormTotals adds, by their names in the rows.
const QStringList& CompanyColumns();

} // namespace GenReportsQueries
