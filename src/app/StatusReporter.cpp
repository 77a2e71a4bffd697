#include "app/StatusReporter.h"

namespace {

class SilentReporter final : public StatusReporter
{
public:
    void SetStatusText(const QString&) override {}
    void EnableMainForm(bool) override {}
};

SilentReporter g_silent;
StatusReporter* g_current = nullptr;

} // namespace

StatusReporter& StatusReporter::current()
{
    return g_current ? *g_current : g_silent;
}

void StatusReporter::install(StatusReporter* reporter)
{
    g_current = reporter;
}

BusyGuard::BusyGuard(const QString& text)
{
    StatusReporter::current().EnableMainForm(false);
    if (!text.isEmpty())
        StatusReporter::current().SetStatusText(text);
}

BusyGuard::~BusyGuard()
{
    StatusReporter& r = StatusReporter::current();
    r.SetProgress(0, 0);
    r.SetStatusText(QString());
    r.EnableMainForm(true);
}

void BusyGuard::status(const QString& text)
{
    StatusReporter::current().SetStatusText(text);
    StatusReporter::current().ProcessEvents();
}
