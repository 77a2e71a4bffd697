#include "app/Clock.h"

namespace {

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

SystemClock g_system;
const Clock* g_current = nullptr;

} // namespace

const Clock& Clock::current()
{
    return g_current ? *g_current : g_system;
}

void Clock::install(const Clock* clock)
{
    g_current = clock;
}

QString Clock::stamp()
{
    return current().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
