#pragma once

#include <string>
#include <vector>

// A target a benchmark figure is held against, printed beside the figure after the run.
//   BenchTarget::ratio(ours, reference, 0.5): throughput of benchmark `ours` at least 50% of that
//       of `reference` measured in the same run. Throughput is records per second for benchmarks
//       that call SetItemsProcessed, bytes per second for those that call SetBytesProcessed; both
//       of a pair must count the same.
//   BenchTarget::maxSeconds(name, 2.0): the benchmark's real time per iteration at most 2 s.
// Declare them at namespace scope: static const BenchTarget t = BenchTarget::ratio(...);
struct BenchTarget
{
    enum class Kind
    {
        Ratio,
        MaxSeconds
    };
    Kind kind;
    std::string name;
    std::string reference;
    double limit;

    static BenchTarget ratio(std::string ours, std::string reference, double minRatio);
    static BenchTarget maxSeconds(std::string name, double seconds);

    static const std::vector<BenchTarget>& all();
};
