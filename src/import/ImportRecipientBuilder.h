#pragma once

#include "data/cBatch.h"
#include "import/ImportFieldMap.h"
#include "validation/FieldRule.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The steps that turn one source row into a recipient ready to write, shared by every import:
// the batch and recipient with their key, stamps and status letters; the mapped recipient fields,
// form fields and additional-information lines; the blank-row test; the formatting; the barcode.
// Nothing here touches the database.
class ImportRecipientBuilder
{
public:
    // companyID and formID key the recipient (FormID is the form of its record); batchFormID names
    // the batch (its "_Base" batch); the stamps carry userID.
    ImportRecipientBuilder(QString companyID, QString formID, QString batchFormID, QString userID);

    // A batch carrying a new recipient of the key, Seq seq, the stamps of the run and the status
    // letters of a new recipient (NewRecipient::Start); no form record yet.
    cBatch NewBatch(int seq) const;

    // Fills the batch's recipient from a row through the mapping pairs (ImportFieldMap::Pairs):
    // group A fields and TINType, then a new form record through the group B fields (keyed and
    // stamped), then new additional information from group C. False, with *error set, when the
    // form is not one of the program's or a mapped column lies beyond the last field of a row
    // that does not span every column.
    bool Fill(cBatch& batch, const QList<ImportFieldMap::Pair>& pairs, const QStringList& row, bool padsRows,
        QString* error) const;

    // The seven name-and-address fields (TaxID, Name1, Name2, Address1, City, State, ZipCode)
    // are blank: the row is no recipient.
    static bool IsBlank(const cRecipient& recipient);
    // Neither a name nor any part of an address (Name1, Name2, Address1, City, State, ZipCode):
    // whatever else the row holds, it names no payee.
    static bool HasNoNameOrAddress(const cRecipient& recipient);

    // A source row as the import reads it. Every mapped cell is spelt in ASCII first
    // (AsciiSpelling: "１２" is 12, "Ａ-４００" A-400), so that the checks, the formatting and the
    // match with the payees already filed see what the program will store.
    struct Reading
    {
        QStringList cells; // the row, its mapped cells spelt and its check box cells "Y" or "N"
        // The mapped cells that keep the row out, each "column G (Rents): ..." (columns by letter in a
        // sheet, else by field number), each as the file gives it: a TIN that is not nine digits once
        // dashes and blanks are set aside (a shorter, a longer one, or one in other digits would be
        // stored as another TIN); an amount that is not a plain amount (IsPlainAmount); a count,
        // percentage, number of months or year that is not a plain one of its kind (IsPlainNumber);
        // a date the formatting cannot read (it would be stored blank); a check box cell that says
        // neither yes nor no; a character with no ASCII spelling, or a number form ("²", "½",
        // "①"), anywhere but in a free text (it would be left out of the key or the value, or
        // read as other digits); a NUL character in any cell (an older workbook's text can hold
        // one).
        QStringList refused;
        // The mapped cells of free texts holding characters with no ASCII spelling or number forms,
        // which the cleaning leaves out: the row is imported, and the result names them.
        QStringList leftOut;
    };
    Reading Read(const QList<ImportFieldMap::Pair>& pairs, const QStringList& row, bool sheet) const;
    // A column as a result names it: "column G" in a sheet, "field 7" in a CSV file.
    static QString ColumnName(int column, bool sheet);
    // An empty cell, or nine ASCII digits once dashes and blanks are set aside.
    static bool IsTinCell(const QString& cell);
    // An empty cell, or a plain amount (DecimalText::IsPlainAmount, the reading the boxes, the save
    // and the validation hold an amount to): "1.234,56", "1e3", "12O0" and "(150.00)" are not.
    static bool IsPlainAmount(const QString& cell);

    // The kinds of number a box holds beyond amounts, each read from the cell as the file gives it:
    // the cleaning would drop a sign, a second point or a letter and keep another number ("-100"
    // shares as 100, "1e3" as 13, "3.0" months as 30).
    enum class NumberKind
    {
        None,
        Decimal, // a share count, quantity or percentage: digits, US thousands commas, one point
        Whole, // a count the box keeps as text: digits and US thousands commas
        Months, // a number of months: one or two digits
        TaxRate, // a percentage of up to two whole and two decimal digits ("30", "4.5", "12.25")
        Year, // four digits after 1800, or a date with its year (UsDate::ReadYear)
    };
    static NumberKind NumberKindOf(const QString& formID, const QString& key, FieldHandling handling);
    // An empty cell, or a plain number of the kind.
    static bool IsPlainNumber(const QString& cell, NumberKind kind);
    // What the result says of a cell that is not, with "%1" for the cell.
    static QString NotPlainText(NumberKind kind);

    // Formats the recipient in import mode, cuts its fields to their stored widths and draws its
    // barcode picture. With `cut`, each mapped field the cut shortened is named there as
    // "column B (Name1): cut to its 40 characters, kept ...". False after the barcode message when
    // no picture can be made.
    bool Finish(cBatch& batch, const QList<ImportFieldMap::Pair>& pairs = {}, bool sheet = false,
        QStringList* cut = nullptr) const;

    // The recipient field of a key ("TaxID", "Name1" ...), or nullptr for any other key.
    static QString* RecipientField(cRecipient& recipient, const QString& key);

    const QString& CompanyID() const { return base_.CompanyID; }
    const QString& FormID() const { return base_.FormID; }

private:
    // The batch every row goes into, stamped with the user and the time of the run: every row of
    // the import carries them.
    cBatch base_;
    // The pictures drawn so far by their barcode data: payees of one region share ZIP codes, and
    // a picture is the same for the same digits. Bounded, so that it does not grow with the file.
    mutable QHash<QString, QByteArray> pictures_;
};

// The form record of a row: a new record of the form type (upper-cased, not trimmed) whose every
// field takes the text of the column mapped to it in group "B" (empty when unmapped), keyed from
// the batch and its recipient and stamped with the current user and time; it becomes the
// recipient's form record. False, and the recipient's record as it was, for a form type outside
// the program's 29 forms or a mapped column missing from a row that does not span every column.
bool SetFormInfo(cBatch& cNewInfo, const QString& sFormType, const QList<ImportFieldMap::Pair>& pairs,
    const QStringList& row, bool padsRows = true, QString* error = nullptr);
