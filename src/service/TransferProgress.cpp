#include "service/TransferProgress.h"

namespace {

TransferProgress g_silent;
TransferProgress* g_current = nullptr;

} // namespace

TransferProgress& TransferProgress::current()
{
    return g_current ? *g_current : g_silent;
}

void TransferProgress::install(TransferProgress* progress)
{
    g_current = progress;
}
