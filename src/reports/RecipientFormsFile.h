#pragma once

#include <QByteArray>
#include <QString>

// The per-year definition files of the printed copies, RecipientForms<FormYear>.xml: one report
// for every name the copy tables give that year, generated from the form catalogue and the panel
// table. The definitions installer writes them into the data folder's ReportDefs/ where they are
// missing (GeneratedReportDefinitions), so a box caption has one source and a file damaged by hand
// is restored by deleting it.
namespace RecipientFormsFile {

// "RecipientForms2012.xml".
QString FileName(const QString& sFormYear);

// The whole definition file of a form year.
QByteArray Contents(const QString& sFormYear);

} // namespace RecipientFormsFile
