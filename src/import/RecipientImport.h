#pragma once

#include "import/FiledRowTally.h"
#include "import/ImportFieldMap.h"
#include "import/ImportRecipientBuilder.h"
#include "import/ImportRowSource.h"
#include "validation/FiledRecipients.h"
#include "validation/SamePayees.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class DbConnection;
struct DbError;

// One recipient import of the active company: Import Data replaces the recipients of the chosen
// form with those read from the chosen source, and Clear resets the mapping. The run and the
// deletion of the recipients it replaces are one transaction: a run that fails anywhere leaves
// the form as it was, and "Import Complete" is said only once the rows are committed.
//
// The screen owns one of these and fills in the format, the form, the mapping and how to open the
// chosen file; other imports (the accounting package's) bring a driver of their own and write
// through WriteRecipient inside the run.
class RecipientImport
{
public:
    enum ImportFormat
    {
        XLS = 0,
        CSV = 1,
        QuickBooks = 2
    };
    // The number the run's own failures carry in its message.
    static constexpr int ErrorNumber = 50200;

    int iImportFormat = QuickBooks;
    // The FormID of the import (the form list's text).
    QString FormID;
    ImportFieldMap Map;
    // Opens the reader of the chosen file for one run (the sheet or the CSV file).
    std::function<std::unique_ptr<ImportRowSource>()> OpenSource;
    // The counter label: shown with the count during a run, hidden after it.
    std::function<void(bool visible, int count)> ShowCounter;
    // Refreshes the two field lists from the file after Clear (the screen's file fields).
    std::function<void()> ReloadFileFields;

    // One import, as the Import Data command runs it: checks, question, deletion and import in one
    // transaction, commit, then the closing message. True when the import was committed.
    bool Run();
    // The Clear command: empties the mapping and rebuilds the system fields (and, through
    // ReloadFileFields, the file fields). Nothing happens without a mapping.
    void cmdClearImport_Click();

    // The pending recipients of the form FormID of the active company (not yet transmitted, no
    // correction copy), with their form details, barcodes and additional information; inside the
    // caller's transaction when one is open. False after the database error message.
    bool DelRecipsByChunk();
    // The pending recipients of the active company in all forms: the filed ones stay there too.
    bool DelAllRecipsByChunk();
    // The form detail rows left without their recipient: of a company and form, of a company when
    // formID is empty, of every company when both are. Inside the caller's transaction.
    static bool DeleteOrphanDetails(DbConnection& db, const QString& companyID, const QString& formID, DbError* error);

    // The two drivers: the rows of the chosen sheet or CSV file become recipients of FormID,
    // numbered after the recipients the run keeps. Rows without any text are passed over; rows
    // with no name and no address are passed over and listed in Skipped. They are one: OpenSource
    // opens the reader of the format, and ImportRows reads either the same way.
    bool ImportFromXLS();
    bool ImportFromCSV();
    // The rows of a source as recipients (both drivers). False when the source cannot be opened
    // or read, a row does not fit the mapping, or a recipient cannot be written.
    bool ImportRows(ImportRowSource& source);
    // Writes one built recipient inside the run's transaction and counts it. A payee already filed
    // (FiledRecipients) is not written: it is counted in Filed, `where` naming its row; nor is a
    // row alike in every compared field to an earlier row of the payee (listed in Filed). A row of
    // a payee earlier rows have with other values, and a TIN filed under another account number,
    // are written and listed.
    bool WriteRecipient(cBatch& batch, const QString& where = {});
    // The fields a driver's rows give, compared with the filed recipient a row is: set by a driver
    // before its first row (ImportRows sets the mapped ones).
    QList<FiledRecipients::Field> Compared;
    // The last run's rows that were payees already filed.
    FiledRowTally Filed;
    // The Seq the next written recipient takes: after the kept recipients of the form's base batch.
    int NextSeq() const { return firstSeq_ + count_; }

    // What an import into FormID leaves standing: the recipients already transmitted and the
    // correction copies, with the company's transmitted orders ("1001 of 2013-01-20").
    struct Kept
    {
        int transmitted = 0;
        int corrections = 0;
        QStringList orders;
        int total() const { return transmitted + corrections; }
    };
    std::optional<Kept> KeptRecipients(DbError* error = nullptr) const;

    // The accounting package's import and its connection test (the QuickBooks link unless a test
    // puts another in); the screen runs them for the QuickBooks format and its Connect button.
    // `available` false: the package cannot be reached from this computer, and the run says
    // `unavailableText` before it asks or changes anything.
    struct AccountingPackage
    {
        std::function<bool(RecipientImport&)> driver;
        std::function<void()> connect;
        std::function<bool()> available;
        QString unavailableText;
    };
    static AccountingPackage& AccountingLink();

    // The Seq after the highest of the form's base batch of the company (0 for an empty batch).
    static std::optional<int> FirstFreeSeq(const QString& companyID, const QString& formID, DbError* error);

    // Recipients written by the run so far.
    int Count() const { return count_; }
    // Why the last run failed where no other message said it (the read error of a source).
    QString LastError;
    // Set by a driver that knows why it stopped better than the format's failure text does; shown
    // in its place after the rollback.
    QString FailureText;
    // Set by a driver: told to the user after "Import Complete" (what the import passed over).
    QStringList ClosingNotes;
    // The source rows passed over by the last run, each "row 14: no name and no address".
    QStringList Skipped;
    // The cells the last run imported otherwise than the file gives them, each "Row 3, column B
    // (Name1): cut to its 40 characters, kept ...".
    QStringList Changed;

private:
    // Both drivers: the rows of the source OpenSource opens.
    bool importChosenFile();
    bool deleteChunked(bool wholeCompany);
    void showCounter(bool visible);

    int count_ = 0;
    int firstSeq_ = 0;
    // The form's filed recipients, read at the run's first row.
    std::optional<FiledRecipients> filed_;
    // Digests the rows for seen_ over the compared fields; made with filed_.
    std::optional<FiledRecipients::Digester> digester_;
    // The payees of the run's rows so far.
    SamePayees seen_;
};
