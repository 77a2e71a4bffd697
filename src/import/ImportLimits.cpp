#include "import/ImportLimits.h"

namespace {
ImportLimits& limitsInForce()
{
    static ImportLimits limits;
    return limits;
}
} // namespace

const ImportLimits& ImportLimits::Current()
{
    return limitsInForce();
}

void ImportLimits::Set(const ImportLimits& limits)
{
    limitsInForce() = limits;
}
