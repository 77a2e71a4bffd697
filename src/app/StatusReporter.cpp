#include "app/StatusReporter.h"

namespace {

class SilentReporter final : public StatusReporter
{
public:
    void SetStatusText(const QString&) override { }
    void EnableMainForm(bool) override { }
};

SilentReporter g_silent;
int g_busyDepth = 0;

} // namespace

StatusReporter& StatusReporter::fallback()
{
    return g_silent;
}

BusyGuard::BusyGuard(const QString& text)
{
    // Only the outermost guard disables and restores: work that calls other guarded work stays
    // busy until the whole of it is done.
    if (g_busyDepth++ == 0)
        StatusReporter::current().EnableMainForm(false);
    if (!text.isEmpty())
        StatusReporter::current().SetStatusText(text);
}

BusyGuard::~BusyGuard()
{
    if (--g_busyDepth > 0)
        return;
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
