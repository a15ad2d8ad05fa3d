#pragma once
// The console table, plus each benchmark's time kept by name so a bench can print its ratios after it.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace benchsupport {

class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue; // aggregates carry their own names anyway
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
            seconds[r.benchmark_name()] =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Per iteration: in the benchmark's own unit, and in seconds.
    std::map<std::string, double> times;
    std::map<std::string, double> seconds;
};

} // namespace benchsupport
