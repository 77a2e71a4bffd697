#pragma once

#include "app/DbError.h"
#include "app/SqlStatement.h"
#include "data/RecipientKey.h"

#include <QString>
#include <optional>

class DbConnection;

// The rows a printed copy is made of: one row per recipient, joined from the company (A), its
// logo (B), the batch (C), the recipient (D), its postal barcode (E), the form's detail row (F)
// and the additional information (G). Every column of the seven tables is in the row; a column
// name that several of them share comes under its qualified name ("D.Name1", "A.Name1",
// "D.CompanyID"), every other one under its own name ("LogoImage", "PayerMadeDirectSales").
class FormQuery
{
public:
    // Which recipients of a form the Print Recipients screen prints.
    enum class RecipientType
    {
        Uncorrected,
        Corrected,
        MultiStageCorrected
    };
    enum class RecipientCriteria
    {
        Pending,
        All,
        Printed,
        Foreign
    };

    struct Selection
    {
        QString CompanyID;
        QString FormID; // a catalogue FormID, any case
        RecipientType type = RecipientType::Uncorrected;
        std::optional<RecipientCriteria> criteria = RecipientCriteria::All; // nullopt: no criteria
    };

    // The recipients of a selection, in Seq order, at most maxRows of them (0: all).
    // nullopt (error set) when the FormID is not a form or the tables cannot be read.
    static std::optional<SqlStatement> Rows(
        DbConnection& db, const Selection& selection, int maxRows, DbError* error = nullptr);
    // The same recipients' keys only, in the same order.
    static std::optional<SqlStatement> Keys(DbConnection& db, const Selection& selection, DbError* error = nullptr);
    // One recipient's row, by its key.
    static std::optional<SqlStatement> Recipient(DbConnection& db, const RecipientKey& key, DbError* error = nullptr);

    // Whether a statement of Rows or Keys finds any row; nullopt when it fails.
    static std::optional<bool> HasRows(DbConnection& db, const SqlStatement& rows, DbError* error = nullptr);
    // The keys a statement of Keys returns.
    static std::optional<RecipientKeys> ReadKeys(DbConnection& db, const SqlStatement& keys, DbError* error = nullptr);

    // The detail table of a FormID (any case, blanks around): "1099MISCDetail"; empty when the
    // FormID is not one of the forms.
    static QString DetailTable(const QString& formID);
};
