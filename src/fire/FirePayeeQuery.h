#pragma once

#include "app/SqlStatement.h"
#include "fire/FireSpecUnit.h"

#include <QHash>
#include <QString>
#include <optional>

class DbConnection;
struct DbError;

// The payee statement of one payer group: the recipients of one company, FormID and pass, in
// ascending Seq, each row holding every column of the company, the recipient, the batch and the
// recipient's form detail row under the names "Company.<column>", "Recip.<column>",
// "Batch.<column>" and "FormDetail.<column>". A recipient without a detail row still comes back,
// with empty FormDetail columns.
//
// A pass reads every recipient of its batch but the corrected originals ("B-G", "B-GC" in the base
// batch), which their copies file: the engine files those whose correction mark the pass files
// (files()) and refuses the run for the others, so that no recipient of the batch is left out
// unnamed and none is read a second time to find them.
class FirePayeeQuery
{
public:
    enum class Pass
    {
        Base,
        CorrectionG,
        CorrectionC
    };

    // The batch id of a form's pass: "<FormID>_Base", "_CorrectionG" or "_CorrectionC".
    static QString batchId(const QString& formId, Pass pass);
    // The pass a batch id belongs to, recognised in any letter case.
    static Pass passOf(const QString& batchId);
    // Whether the pass files a recipient with this correction mark (empty for none): the base pass
    // one without a mark (blank), the G and C passes one marked exactly "G" and "C".
    static bool files(Pass pass, const QString& mark);
    // The prefix of a source's columns in the payee statement ("Recip"); empty for other sources.
    static QString aliasOf(FireSource source);

    // The tables' column lists read for the statement, by table: a run over many payers reads
    // each table's columns once.
    using ColumnLists = QHash<QString, QString>;

    // The statement, with every value bound. The detail table comes from the form catalogue, so a
    // FormID that is no form of the catalogue gives nullopt and `error` says so; the column lists
    // are read from the database, or taken from `known` when it holds them (and kept there).
    static std::optional<SqlStatement> GetRecipQuery(DbConnection& db, const QString& sCompanyID,
        const QString& sFormID, const QString& sBatchID, DbError* error = nullptr, ColumnLists* known = nullptr);
};
