// Console reporter for the number benchmarks that ends with candidate/baseline speed ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps the best CPU time (the machine is shared, so CPU time is the steadier figure) of every
// benchmark (over repetitions) so that pairs measured in the same process can be compared once all
// have run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Plain text: the ratio lines follow the table and must not inherit its colours.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const double time = run.GetAdjustedCPUTime();
            auto [entry, added] = best_times_.try_emplace(run.benchmark_name(), time);
            if (!added) entry->second = std::min(entry->second, time);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints how many times faster the candidate ran than the baseline, both with the same
    // benchmark argument.
    void print_ratio(const char* baseline, const char* candidate, int argument) const {
        const auto base = best_times_.find(run_name(baseline, argument));
        const auto fast = best_times_.find(run_name(candidate, argument));
        if (base == best_times_.end() || fast == best_times_.end()) return;
        std::printf("%-40s %6.2fx faster than %s\n", fast->first.c_str(),
                    base->second / fast->second, base->first.c_str());
    }

  private:
    static std::string run_name(const char* benchmark, int argument) {
        char name[128];
        std::snprintf(name, sizeof name, "%s/%d", benchmark, argument);
        return name;
    }

    std::map<std::string, double> best_times_;
};
