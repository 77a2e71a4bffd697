#pragma once

#include "reports/FormOutput.h"

// The recipient copies' way to the report preview window: preview, printer dialog and printer,
// or a PDF file.
class PreviewFormOutput final : public FormOutput
{
public:
    static PreviewFormOutput& instance();

    void SetSource(const QString& fromSource, const QString& formID, const QString& envID) override;
    bool ChoosePrinter() override;
    bool Render(const SqlStatement& rows, const QString& reportFile, const QString& reportName, Method method,
        const QString& pdfPath) override;
    void ShowPreview() override;
    bool Canceled() const override;
    void Unload() override;
};
