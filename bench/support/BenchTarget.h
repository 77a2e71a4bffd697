#pragma once

#include <string>
#include <vector>

// A target a benchmark figure is held against, printed beside the figure after the run.
//   BenchTarget::ratio(ours, reference, 0.5): throughput of benchmark `ours` at least 50% of that
//       of `reference` measured in the same run. Throughput is records per second for benchmarks
//       that call SetItemsProcessed, bytes per second for those that call SetBytesProcessed; both
//       of a pair must count the same.
//   BenchTarget::maxSeconds(name, 2.0): the benchmark's real time per iteration at most 2 s.
//   BenchTarget::againstSum(ours, first, second, 0.9): the real time per iteration of `ours` at
//       most that of `first` and `second` together divided by 0.9 (a path against the work it
//       cannot do without: its engine and the floor of what it writes).
//   BenchTarget::counterAtMost(ours, reference, "peak_growth_MB", 2.0): the counter of `ours` at
//       most twice that of `reference` (a figure that is not a time, such as memory).
// Declare them at namespace scope: static const BenchTarget t = BenchTarget::ratio(...);
struct BenchTarget
{
    enum class Kind
    {
        Ratio,
        MaxSeconds,
        AgainstSum,
        CounterAtMost
    };
    Kind kind;
    std::string name;
    std::string reference;
    double limit;
    std::string second = {}; // AgainstSum: the figure added to the reference
    std::string counter = {}; // CounterAtMost: the counter compared

    static BenchTarget ratio(std::string ours, std::string reference, double minRatio);
    static BenchTarget maxSeconds(std::string name, double seconds);
    static BenchTarget againstSum(std::string ours, std::string first, std::string second, double minRatio);
    static BenchTarget counterAtMost(std::string ours, std::string reference, std::string counter, double maxRatio);

    static const std::vector<BenchTarget>& all();
};

// Figures held against one another that a busy host would measure minutes apart are measured in
// turns: every benchmark of the executable runs `repetitions` times, the runs of all of them
// shuffled together, and the median of each stands for it, so that a slow minute falls on all of
// them alike rather than on one. Declare it at namespace scope in the benchmark's file:
// static const bool inTurns = MeasureInTurns(5); arguments given on the command line still rule.
bool MeasureInTurns(int repetitions);
