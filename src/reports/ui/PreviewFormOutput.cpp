/*
 * Passes a report run's output requests on to the one shared preview window, so a printer picked
 * in the dialog, one set by name and the preview all work on that window's single QPrinter.
 */
#include "reports/ui/PreviewFormOutput.h"

#include "app/Prompter.h"
#include "reports/ui/frmSysGenReports.h"

#include <QPrinterInfo>

PreviewFormOutput::PreviewFormOutput()
    : ReportRunOutput(frmSysGenReports::Instance())
{ }

PreviewFormOutput& PreviewFormOutput::instance()
{
    static PreviewFormOutput output;
    return output;
}

bool PreviewFormOutput::ChoosePrinter()
{
    return frmSysGenReports::Instance().ChoosePrinter();
}

QStringList PreviewFormOutput::PrinterNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

bool PreviewFormOutput::UsePrinter(const QString& name)
{
    // A name the system does not know gives a null QPrinterInfo; leaving here keeps the printer's
    // earlier settings untouched.
    if (QPrinterInfo::printerInfo(name).isNull()) {
        Prompter::current().error(QStringLiteral("GenerateForms"),
            QStringLiteral("The printer '%1' is not available. Nothing was printed.").arg(name));
        return false;
    }
    QPrinter& printer = frmSysGenReports::Instance().Printer();
    // A file an earlier print dialog chose would take the copies instead of the printer.
    printer.setOutputFileName(QString());
    // The format goes before the name: the change back to native output may pick a printer itself,
    // and the name set last decides.
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
    return true;
}

void PreviewFormOutput::ShowPreview()
{
    frmSysGenReports::Instance().ShowModal();
}

void PreviewFormOutput::Unload()
{
    frmSysGenReports::Instance().Unload();
}
