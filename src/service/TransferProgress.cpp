/*
 * Holds the one silent instance that every fallback() call returns.
 */
#include "service/TransferProgress.h"

namespace {

TransferProgress g_silent;

} // namespace

TransferProgress& TransferProgress::fallback()
{
    return g_silent;
}
