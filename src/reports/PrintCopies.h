#pragma once

#include <QString>
#include <QStringList>

// The copies of the paper forms that can be printed, by form and form year, and the name of the
// report in RecipientForms<FormYear>.xml that prints each of them. The Print Recipients screen
// offers the captions; the recipients screen's print of one recipient and the definition file
// generator use the same table.
namespace PrintCopies {

struct CopyList
{
    QStringList captions; // in list order, e.g. "Copy B - For Recipient"
    int selected = -1; // the caption selected when the list is filled; -1 for none
};

// The copies of a form (the FormID is compared upper-cased) for a form year given as text
// ("2012"); an unknown FormID gives an empty list.
CopyList Captions(const QString& sFormID, const QString& sFormYear);

// The form year as the copy tables compare it: the number it begins with, 0 for none.
int YearNumber(const QString& sFormYear);

// The copy code of a caption: the last character of its part before the first "-", trimmed and
// upper-cased ("B" for "Copy B - For Recipient", "S" for "Instructions - ...").
QString CopyCode(const QString& sCaption);

// The report name's ending for a caption: "_Copy" and the code, or one of "_CopyBC", "_CopyBC2",
// "_CopyC2andAddress", "_CopyBAndInstr", "_Instructions".
QString ReportSuffix(const QString& sCaption, const QString& sFormID, const QString& sFormYear);

// FormYear, "_", FormID and the suffix: "2012_1099MISC_CopyB".
QString ReportName(const QString& sFormYear, const QString& sFormID, const QString& sCaption);

// Every report name the table gives for a form year, in catalogue then list order, without
// repeats.
QStringList ReportNames(const QString& sFormYear);

// The form years whose definition files the program ships: each year the table treats apart.
QStringList ShippedYears();

} // namespace PrintCopies
