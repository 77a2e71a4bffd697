#pragma once

#include <QByteArray>
#include <QString>

// The per-year definition files of the printed copies, RecipientForms<FormYear>.xml: one report
// for every name the copy tables give that year, generated from the form catalogue and the panel
// table. The program writes them into the data folder's ReportDefs/ where they are missing, so a
// box caption has one source and a file damaged by hand can be restored by deleting it.
namespace RecipientFormsFile {

// "RecipientForms2012.xml".
QString FileName(const QString& sFormYear);

// The whole definition file of a form year.
QByteArray Contents(const QString& sFormYear);

// Writes the file of each shipped year into sReportDefsFolder when it is missing (through a
// temporary file, so a file is whole or absent). False, with *sError naming the file, when one
// cannot be written.
bool InstallMissing(const QString& sReportDefsFolder, QString* sError = nullptr);

} // namespace RecipientFormsFile
