#include "app/Clock.h"

namespace {

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

SystemClock g_system;

} // namespace

const Clock& Clock::fallback()
{
    return g_system;
}

QString Clock::stamp()
{
    return current().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
