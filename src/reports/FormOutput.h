#pragma once

#include "app/SqlStatement.h"

#include <QString>
#include <QStringList>

// What a print of recipient copies asks of the report preview window. The window implements it
// over the report engine; tests put a recording one in its place.
class FormOutput
{
public:
    enum class Method
    {
        Preview,
        Print,
        Pdf
    };

    virtual ~FormOutput() = default;

    // The report source, the form and the envelope layout of this run ("" for none): set for
    // every run, never left over from an earlier one.
    virtual void SetSource(const QString& fromSource, const QString& formID, const QString& envID) = 0;
    // The printer dialog; false when the user cancels it.
    virtual bool ChoosePrinter() = 0;
    // The installed printers' names, in the system's order; none where no printer is set up.
    virtual QStringList PrinterNames() const { return {}; }
    // Sends the next print to the printer of that name, without a dialog. False, after saying
    // why, when there is no such printer (any more).
    virtual bool UsePrinter(const QString& name)
    {
        (void)name;
        return false;
    }
    // Renders the report of the definition file from the rows: into the preview, to the chosen
    // printer, or to the PDF file (written whole or not at all). False when nothing was put out;
    // the window has said why.
    virtual bool Render(const SqlStatement& rows, const QString& reportFile, const QString& reportName, Method method,
        const QString& pdfPath)
        = 0;
    // Shows the rendered preview until the user closes it.
    virtual void ShowPreview() = 0;
    // The user stopped the last rendering ("Cancel Report").
    virtual bool Canceled() const = 0;
    // Lets the window go after the run.
    virtual void Unload() = 0;
};
