#pragma once

#include "reports/FormOutput.h"

class ReportRun;

// Recipient copies put out by the rendering front: the rows of the print run bound to the report
// of the form year's definition file, rendered into the preview's pages, to the printer, or to a
// PDF file written whole or not at all. The preview window derives from it for the printer dialog,
// showing the preview and letting the window go.
class ReportRunOutput : public FormOutput
{
public:
    explicit ReportRunOutput(ReportRun& run);

    void SetSource(const QString& fromSource, const QString& formID, const QString& envID) override;
    bool ChoosePrinter() override { return true; }
    // The rows run on the program's shared connection, taken afresh for every rendering.
    bool Render(const SqlStatement& rows, const QString& reportFile, const QString& reportName, Method method,
        const QString& pdfPath) override;
    void ShowPreview() override { }
    bool Canceled() const override;
    void Unload() override { }

protected:
    ReportRun& run_;
};
