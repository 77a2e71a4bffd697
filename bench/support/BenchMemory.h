#pragma once

namespace benchmark {
class State;
}

// How much the process's resident memory rose above where it stood when this was made: the peak
// of a benchmark's run alone, not of the fixture made before it.
//
// The kernel's high-water mark (VmHWM in /proc/self/status) is set back to the resident size now
// by writing "5" to /proc/self/clear_refs; the figure is the mark read afterwards less that size.
// getrusage's peak cannot be set back, so after a fixture of millions of rows, or a run of another
// benchmark in the same process, it would show that peak rather than the run's. Memory the
// allocator kept free for reuse (the program keeps freed blocks rather than handing them back)
// would hide the run's growth by being reused, so it is handed back to the system first.
class PeakGrowth
{
public:
    // Skips the benchmark with a reason when the mark cannot be set back.
    explicit PeakGrowth(benchmark::State& state);

    // The growth in MB so far (0 when it could not be measured).
    double megabytes() const;
    bool measured() const { return measured_; }

private:
    long baseKb_ = 0;
    bool measured_ = false;
};
