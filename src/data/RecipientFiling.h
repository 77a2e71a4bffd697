#pragma once

#include <QString>

// Which Recipient rows still await filing and which are the record of what was filed, as
// conditions on the row's own columns (under `alias` when given). The lookups of a payee's filed
// rows and the index that serves them ("RecipientFiledTaxID", put into the schema where it says
// {FILED_RECIPIENT}) share the one text: each engine uses a partial index only for a query that
// states the index's condition as the index does.
namespace RecipientFiling {

// A recipient that an import may replace: not yet transmitted, and neither corrected nor a
// correction copy.
QString Pending(const QString& alias = {});

// The record of a filed original: no longer pending, and no correction copy (those stand in
// batches of their own).
QString Filed(const QString& alias = {});

// A correction batch of the form ("1099MISC_CorrectionG", "..._CorrectionC"): it holds correction
// copies only. An original stands in the form's base batch or in another batch a program document
// brought.
bool IsCorrectionBatch(const QString& formID, const QString& batchID);

// The condition that the Recipient row under `original` is the one the correction copy under
// `copy` belongs to: the batch and Seq the copy records, or, where it records none, the form's base
// batch at the copy's own Seq.
QString OriginalOf(const QString& copy, const QString& original);

// The condition that the row under `copy` is a correction copy of the letter ("G", "C") whose
// original still carries the mark of that correction ("B-G", "B-GC").
QString CopyOfMarked(const QString& copy, QLatin1StringView letter, QLatin1StringView originalMark);

// Filed() of a row's values, for a road that has them before the row is stored.
bool IsFiled(const QString& eFileStatus, const QString& correctedReturn);

// The schema text with every {FILED_RECIPIENT} replaced by Filed() without an alias.
QString Substitute(QString schemaText);

} // namespace RecipientFiling
