#include "reports/ui/PreviewFormOutput.h"

#include "app/Prompter.h"

PreviewFormOutput& PreviewFormOutput::instance()
{
    static PreviewFormOutput output;
    return output;
}

void PreviewFormOutput::SetSource(const QString&, const QString&, const QString&) {}

bool PreviewFormOutput::ChoosePrinter() { return true; }

bool PreviewFormOutput::Render(const SqlStatement&, const QString&, const QString&, Method, const QString&)
{
    Prompter::current().info(QString(), QStringLiteral("Printing recipient copies is not available yet."));
    return false;
}

void PreviewFormOutput::ShowPreview() {}

bool PreviewFormOutput::Canceled() const { return false; }

void PreviewFormOutput::Unload() {}
