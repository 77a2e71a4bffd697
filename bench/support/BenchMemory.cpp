/*
 * Measures memory growth through Linux's /proc: the constructor trims the heap, lowers the
 * kernel's peak mark and records the resident size, and megabytes() later reads the peak and
 * subtracts that base. The steps depend on this order, since a base taken before the trim would
 * still count memory that has been given back.
 */
#include "support/BenchMemory.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
long StatusKb(const char* key)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, key, n) == 0)
            kb = std::atol(line + n);
    std::fclose(status);
    return kb;
}

} // namespace

PeakGrowth::PeakGrowth(benchmark::State& state)
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    // The write reaches the kernel when the file is closed.
    bool reset = false;
    if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
        reset = std::fputs("5", clear) >= 0;
        // fclose stands first in the condition, so the file is closed even after a failed fputs.
        reset = std::fclose(clear) == 0 && reset;
    }
    baseKb_ = StatusKb("VmRSS:");
    measured_ = reset && baseKb_ >= 0 && StatusKb("VmHWM:") >= 0;
    if (!measured_)
        state.SkipWithError("the peak memory cannot be measured: /proc/self/clear_refs cannot be written");
}

double PeakGrowth::megabytes() const
{
    if (!measured_)
        return 0;
    const long peak = StatusKb("VmHWM:");
    return peak > baseKb_ ? double(peak - baseKb_) / 1024.0 : 0;
}
