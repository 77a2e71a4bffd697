#pragma once

#include "reports/ReportRunOutput.h"

// The recipient copies' way to the report preview window: the window's pages for a preview, its
// printer dialog and printer, or a PDF file.
class PreviewFormOutput final : public ReportRunOutput
{
public:
    static PreviewFormOutput& instance();

    bool ChoosePrinter() override;
    // The printers the system offers (QPrinterInfo).
    QStringList PrinterNames() const override;
    bool UsePrinter(const QString& name) override;
    void ShowPreview() override;
    void Unload() override;

private:
    PreviewFormOutput();
};
