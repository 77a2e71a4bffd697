#pragma once

#include "app/DbError.h"
#include "reports/FormOutput.h"
#include "reports/FormQuery.h"

#include <QString>

class DbConnection;

// Printing recipient copies: the checks, the rows, the report of the company's form year, the
// output, and afterwards marking the printed recipients.
class FormPrintRun
{
public:
    struct Request
    {
        FormQuery::Selection selection;
        QString caption; // the copy, "Copy B - For Recipient"
        QString envID; // the envelope layout, "" for none
        QString formYear; // the company's, "2012"
        QString userID; // who marks the recipients printed
    };

    // Previews (at most maxRecips recipients; 0 for all), prints or writes a PDF of the selected
    // recipients. After a print or PDF that was neither cancelled nor failed the user may mark
    // the printed recipients PrintingStatus "Y"; nothing else marks them. True once a rendering
    // completed.
    static bool GenerateForms(const Request& request, FormOutput::Method method, int maxRecips, FormOutput& output);

    // The recipients screen's preview of one recipient on its own copy.
    static bool PrintSelectedRecipient(
        const RecipientKey& key, const QString& formYear, const QString& envID, FormOutput& output);

    // Marks exactly these recipients printed, in one transaction: all of them or none.
    static bool MarkPrinted(DbConnection& db, const RecipientKeys& keys, const QString& userID, DbError* error);

    // The printer a print to PDF goes to when one is installed: "PDFCreator" first, then the first
    // whose name begins with "PDF", then "Adobe PDF" (names compared trimmed, in capitals); ""
    // when there is none, and the run then writes the PDF itself into a file the user names.
    static QString FindPDFPrinter(const QStringList& printerNames);

    // The envelope layout an envelope list item names: the text before its first "-", trimmed.
    static QString EnvelopeOfItem(const QString& itemText);
};
