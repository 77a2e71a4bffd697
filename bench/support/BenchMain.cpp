/*
 * Runs an executable's benchmarks and holds the measured figures against its targets. The
 * BenchTarget factories and MeasureInTurns fill function-local statics, which must happen before
 * main reads them. main then puts together the arguments, runs the benchmarks through
 * RecordingReporter, which keeps a Figure under each benchmark's name, and passes those to
 * printTargets. The exit code is 0 when no compared target was missed, 2 when one was and 1 for
 * unrecognised arguments.
 */
#include "app/MemoryTuning.h"
#include "support/BenchTarget.h"

#include <QGuiApplication>
#ifdef TARNWICK_BENCH_UI
#include <QApplication>
#endif
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A function-local static is created on first use. Targets are registered by constants in other
// source files, whose initialisation order relative to this file is not fixed, so a vector at
// namespace scope might not exist yet.
std::vector<BenchTarget>& registry()
{
    static std::vector<BenchTarget> targets;
    return targets;
}

// The repetitions asked for by MeasureInTurns, 0 when the executable's benchmarks run one after
// the other.
int& repetitionsInTurn()
{
    static int repetitions = 0;
    return repetitions;
}

struct Figure
{
    // Bytes per second, or records per second for a benchmark that counts records
    // (SetItemsProcessed).
    double rate = 0;
    // Says which unit rate is in. printTargets compares two rates only when this agrees.
    bool records = false;
    // Wall-clock time, used by the targets that compare durations instead of rates.
    double secondsPerIteration = 0;
    // Its counters by name (the rates above among them).
    std::map<std::string, double> counters;

    // Bytes are shown in decimal megabytes: 250000000 gives "250 MB/s".
    std::string rateText() const
    {
        char text[48];
        if (records)
            std::snprintf(text, sizeof text, "%.0f records/s", rate);
        else
            std::snprintf(text, sizeof text, "%.0f MB/s", rate / 1e6);
        return text;
    }
};

// Shows the usual console table and keeps each benchmark's figures for the targets.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, Figure> figures;

    // Colours only on a terminal, so that logs stay readable.
    RecordingReporter()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular)
    { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // With repetitions, the median stands for the benchmark; otherwise its one run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // A run that failed or was skipped leaves no figure, so a target naming it is passed
            // over later. Of the aggregates, mean and deviation are dropped as well.
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median))
                continue;
            // With five repetitions the five single runs are passed over here and the median that
            // follows them is kept.
            if (!median && run.repetitions > 1)
                continue;
            // function_name leaves out the arguments and suffixes such as "/real_time" that the
            // console shows, so targets use the name as registered. Runs of one function with
            // different arguments share an entry.
            Figure& f = figures[run.run_name.function_name];
            const auto items = run.counters.find("items_per_second");
            const auto bytes = run.counters.find("bytes_per_second");
            // The library reports both rates as counters under these fixed names. Records take
            // precedence when a benchmark sets both.
            if (items != run.counters.end()) {
                f.rate = items->second.value;
                f.records = true;
            } else if (bytes != run.counters.end()) {
                f.rate = bytes->second.value;
            }
            // The time is the sum over the run's iterations: 6 s over 3 iterations are 2 s each.
            if (run.iterations > 0)
                f.secondsPerIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
            for (const auto& [name, counter] : run.counters)
                f.counters[name] = counter.value;
        }
        // The base class prints the table and gets every run, including those passed over above.
        ConsoleReporter::ReportRuns(runs);
    }
};

// Prints a line for each target that can be compared and returns false as soon as one of them is
// missed. The remaining targets are still printed, since the result is only gathered in allMet.
bool printTargets(const std::map<std::string, Figure>& figures)
{
    bool allMet = true;
    bool header = false;
    for (const BenchTarget& t : BenchTarget::all()) {
        const auto ours = figures.find(t.name);
        if (ours == figures.end())
            continue; // filtered out of this run
        // exchange returns the old value while setting the new one, so the heading appears once,
        // and not at all when no target has a figure.
        if (!std::exchange(header, true))
            std::printf("\n%-34s %-44s %s\n", "figure", "measured", "target");
        if (t.kind == BenchTarget::Kind::Ratio) {
            const auto ref = figures.find(t.reference);
            if (ref == figures.end() || ref->second.rate <= 0)
                continue;
            // Records per second divided by bytes per second would mean nothing, so a mismatch
            // counts as a miss instead of yielding a number.
            if (ref->second.records != ours->second.records) {
                std::printf("%-34s counts %s, %s counts %s: no ratio\n", t.name.c_str(),
                    ours->second.records ? "records" : "bytes", t.reference.c_str(),
                    ref->second.records ? "records" : "bytes");
                allMet = false;
                continue;
            }
            // Higher is better: 60000 records/s against 100000 gives 0.6, printed as 60%, which
            // meets a limit of 0.5.
            const double ratio = ours->second.rate / ref->second.rate;
            const bool met = ratio >= t.limit;
            allMet = allMet && met;
            char measured[128];
            std::snprintf(measured, sizeof measured, "%s vs %s = %.0f%%", ours->second.rateText().c_str(),
                ref->second.rateText().c_str(), ratio * 100);
            std::printf("%-34s %-44s >= %.0f%% of %s  %s\n", t.name.c_str(), measured, t.limit * 100,
                t.reference.c_str(), met ? "met" : "MISSED");
        } else if (t.kind == BenchTarget::Kind::AgainstSum) {
            const auto first = figures.find(t.reference);
            const auto second = figures.find(t.second);
            if (first == figures.end() || second == figures.end() || ours->second.secondsPerIteration <= 0)
                continue;
            const double sum = first->second.secondsPerIteration + second->second.secondsPerIteration;
            // The sum is divided by our time, so higher is again better: 2 s + 3 s against 4 s
            // gives 1.25, printed as 125%.
            const double ratio = sum / ours->second.secondsPerIteration;
            const bool met = ratio >= t.limit;
            allMet = allMet && met;
            char measured[128];
            std::snprintf(measured, sizeof measured, "%.3f s vs %.3f s + %.3f s = %.0f%%",
                ours->second.secondsPerIteration, first->second.secondsPerIteration, second->second.secondsPerIteration,
                ratio * 100);
            std::printf("%-34s %-44s >= %.0f%% of %s + %s  %s\n", t.name.c_str(), measured, t.limit * 100,
                t.reference.c_str(), t.second.c_str(), met ? "met" : "MISSED");
        } else if (t.kind == BenchTarget::Kind::CounterAtMost) {
            const auto ref = figures.find(t.reference);
            if (ref == figures.end())
                continue;
            const auto value = ours->second.counters.find(t.counter);
            const auto refValue = ref->second.counters.find(t.counter);
            // Both benchmarks ran, so a missing counter is a miss and not a filtered run. A
            // reference value of zero is treated alike, as it cannot be divided by.
            if (value == ours->second.counters.end() || refValue == ref->second.counters.end()
                || refValue->second <= 0) {
                std::printf("%-34s %s has no %s to compare with: MISSED\n", t.name.c_str(), t.reference.c_str(),
                    t.counter.c_str());
                allMet = false;
                continue;
            }
            const double ratio = value->second / refValue->second;
            // Here lower is better, hence the reversed comparison: 300 against 200 is 1.5x and
            // misses a limit of 1.2.
            const bool met = ratio <= t.limit;
            allMet = allMet && met;
            char measured[128];
            std::snprintf(measured, sizeof measured, "%s %.0f vs %.0f = %.1fx", t.counter.c_str(), value->second,
                refValue->second, ratio);
            std::printf("%-34s %-44s <= %.1fx of %s  %s\n", t.name.c_str(), measured, t.limit, t.reference.c_str(),
                met ? "met" : "MISSED");
        } else {
            // A fixed limit in seconds, which needs no second benchmark.
            const double s = ours->second.secondsPerIteration;
            const bool met = s <= t.limit;
            allMet = allMet && met;
            char measured[64];
            std::snprintf(measured, sizeof measured, "%.3f s", s);
            std::printf("%-34s %-44s <= %.3f s  %s\n", t.name.c_str(), measured, t.limit, met ? "met" : "MISSED");
        }
    }
    return allMet;
}

} // namespace

// Like the other factories, stores the target and returns a copy, so that defining a constant at
// namespace scope is enough to register it.
BenchTarget BenchTarget::ratio(std::string ours, std::string reference, double minRatio)
{
    registry().push_back({Kind::Ratio, std::move(ours), std::move(reference), minRatio});
    return registry().back();
}

BenchTarget BenchTarget::maxSeconds(std::string name, double seconds)
{
    registry().push_back({Kind::MaxSeconds, std::move(name), {}, seconds});
    return registry().back();
}

BenchTarget BenchTarget::againstSum(std::string ours, std::string first, std::string second, double minRatio)
{
    registry().push_back({Kind::AgainstSum, std::move(ours), std::move(first), minRatio, std::move(second)});
    return registry().back();
}

BenchTarget BenchTarget::counterAtMost(std::string ours, std::string reference, std::string counter, double maxRatio)
{
    // The empty braces fill second, which this kind does not use, so that the counter's name lands
    // in the field after it.
    registry().push_back(
        {Kind::CounterAtMost, std::move(ours), std::move(reference), maxRatio, {}, std::move(counter)});
    return registry().back();
}

const std::vector<BenchTarget>& BenchTarget::all()
{
    return registry();
}

// Has an effect only when called before main builds its arguments, hence the return value, which
// lets a constant's initialiser make the call. With 0 or 1 the usual order stays.
bool MeasureInTurns(int repetitions)
{
    repetitionsInTurn() = repetitions;
    return true;
}

int main(int argc, char** argv)
{
    // As the program does at start-up, so that the figures are the program's.
    KeepFreedMemoryForReuse();
    // Benchmarks draw nowhere; the report benchmarks need fonts, hence a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef TARNWICK_BENCH_UI
    // Qt allows widgets only under a QApplication; the other executables do with a
    // QGuiApplication.
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    // Turns are asked for ahead of the command line's arguments, which are read later and so win.
    std::vector<char*> args(argv, argv + argc);
    // Both strings must stay alive while the arguments are read, because args holds pointers into
    // them.
    std::string repetitions = "--benchmark_repetitions=" + std::to_string(repetitionsInTurn());
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    if (repetitionsInTurn() > 1)
        args.insert(args.begin() + 1, {interleaved.data(), repetitions.data()});
    // Counted before the closing null pointer is added, so that count and args have the shape of
    // argc and argv.
    int count = int(args.size());
    args.push_back(nullptr);
    // Initialize takes out the flags it knows and lowers count; whatever is left after the
    // program's name is reported as unrecognised.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool met = printTargets(reporter.figures);
    std::fflush(stdout);
    return met ? 0 : 2;
}
