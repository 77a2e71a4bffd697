#pragma once

#include "data/cCompany.h"
#include "import/FiledRowTally.h"
#include "import/ImportFieldMap.h"
#include "import/RecipientImport.h"
#include "validation/SamePayees.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

class cBatch;

// The import of a workbook made from the program's Excel template: its "COMPANY INFORMATION"
// sheet may create the payer company, and every form sheet (named after its form, "1099-MISC")
// is mapped by its column headers and imported, either replacing the company's pending recipients
// or, in corrections mode, adding to them and correcting those with the same TaxID. Recipients
// already filed stay: a row that is one of them is passed over and told (FiledRowTally), or in
// corrections mode corrects it when it differs. The whole workbook is one transaction: the
// company, the removal of the old recipients and every sheet's rows are committed together or not
// at all.
class TemplateImport
{
public:
    // Corrections mode (the "As Corrections/Additions" box).
    bool bAsCorrections = false;
    // Where the import stands: the sheet, then the sheet and its latest row.
    QString sAutoImportRef;
    // The field mapping of the sheet under way; the last sheet's once the import ends.
    ImportFieldMap Map;
    // The sheet and form under way, for the screen's lists.
    QString SheetName;
    QString FormID;

    // Told the running recipient count after every row.
    std::function<void(bool visible, int count)> ShowCounter;
    // Told when the workbook's company was stored and became the active company.
    std::function<void(const cCompany&)> CompanyCreated;
    // Told when the active company changed back after a failed import.
    std::function<void(const cCompany&)> CompanyRestored;

    // Lists the workbook's sheets, checks that it is a template and imports it in one
    // transaction; the closing message comes after the commit. True when committed.
    bool AutoImportTemplate(const QString& path);
    // The import proper, inside the caller's transaction: the company, then every form sheet.
    // False when the import ended; the caller then rolls back.
    bool ImportTemplateWorkbook(const QStringList& sheets, const QString& path);
    // One form sheet's mapping and rows.
    bool ImportSheet(const QString& path, const QString& sheet);

    // The sheet's FormID: "1099-MISC" gives "1099MISC", "W-2G" gives "W2G".
    static QString SheetFormID(const QString& sheet);
    // Maps a sheet's headers to the system fields as the template names them.
    static void AutoMap(ImportFieldMap& map);
    // Recipients stored by the import so far (all sheets).
    int Count() const { return count_; }
    // The rows of the last import that were payees already filed or seen before.
    FiledRowTally Filed;
    // The rows the last import passed over, each with why ("1099-MISC, row 4, column A ...").
    QStringList Skipped;
    // The cells the last import stored otherwise than the sheet gives them, each with what was
    // done ("1099-MISC, row 4, column B (Name1): cut to its 40 characters, kept ...").
    QStringList Changed;

private:
    // A company sheet's company; false only when the sheet cannot be opened or the company not
    // stored. *found tells whether the sheet named one.
    bool CompanyFromSheet(const QString& path, const QString& sheet, bool* found);
    // Stores a row's recipient; *written tells whether it was (a payee already filed is not).
    bool StoreRow(cBatch& batch, const FiledRecipients& filed, SamePayees& seen,
        const QList<FiledRecipients::Field>& compared, const QString& where, bool* written);
    // Corrections mode: the pending recipients of the batch's form with the row's TaxID.
    bool pendingWithTaxID(const cBatch& batch, int* matches, int* storedSeq);

    // The closing message's count of recipients and the company made, if one was.
    QString ResultText() const;

    RecipientImport deleter_;
    // The payees of the rows so far, per form: one list for every sheet of a form.
    std::map<QString, SamePayees> seen_;
    // The result's word on a company sheet that names a payer already here.
    QString payerNote_;
    int count_ = 0;
    std::optional<cCompany> made_;
};
