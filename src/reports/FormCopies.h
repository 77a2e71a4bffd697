#pragma once

#include <QString>

// The definition file of a form year's recipient copies, and the report the recipients screen
// shows one recipient on. The copies each form offers and their reports are PrintCopies'.
namespace FormCopies {

// The report that shows one recipient from the recipients screen: the recipient's own copy.
QString RecipientReportName(const QString& formYear, const QString& formID, bool gamblingMode);

// The definition file of a form year's copies, "<data folder>ReportDefs/RecipientForms<year>.xml",
// when it is there; otherwise an empty path and the message to show.
struct DefinitionFile
{
    QString path;
    QString missing; // the message when the folder or the file is missing
};
DefinitionFile FindDefinitionFile(const QString& dataFolder, const QString& formYear);

} // namespace FormCopies
