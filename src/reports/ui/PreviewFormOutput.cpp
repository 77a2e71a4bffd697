#include "reports/ui/PreviewFormOutput.h"

#include "reports/ui/frmSysGenReports.h"

PreviewFormOutput::PreviewFormOutput() : ReportRunOutput(frmSysGenReports::Instance()) {}

PreviewFormOutput& PreviewFormOutput::instance()
{
    static PreviewFormOutput output;
    return output;
}

bool PreviewFormOutput::ChoosePrinter()
{
    return frmSysGenReports::Instance().ChoosePrinter();
}

void PreviewFormOutput::ShowPreview()
{
    frmSysGenReports::Instance().ShowModal();
}

void PreviewFormOutput::Unload()
{
    frmSysGenReports::Instance().Unload();
}
