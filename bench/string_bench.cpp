// Statement-shaped string work on runtime strings against the same work on std::string.
#include "runtime/values/string_desc.h"
#include "runtime/values/string_ops.h"
#include "runtime/values/string_startup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Four statements of a module, each ending with the statement-end cleanup:
//   joined = a + b
//   head = LEFT$(joined, n)
//   middle = MID$(joined + a, 3, m)
//   tail = RIGHT$(middle, r)
struct Lengths {
    int32_t a;
    int32_t b;
    int32_t left;
    int32_t mid;
    int32_t right;
};

constexpr Lengths short_lengths{5, 6, 7, 6, 4};          // every string under 16 bytes
constexpr Lengths long_lengths{120, 140, 180, 200, 150}; // every string over 100 bytes

void runtime_statements(benchmark::State& state, const Lengths& lengths) {
    string_storage_startup();
    const uint32_t base = temp_list_fill();
    StringDesc* a = string_new(0, false);
    StringDesc* b = string_new(0, false);
    string_assign(a, string_repeat(lengths.a, 'a'));
    string_assign(b, string_repeat(lengths.b, 'b'));
    StringDesc* joined = string_new(0, false);
    StringDesc* head = string_new(0, false);
    StringDesc* middle = string_new(0, false);
    StringDesc* tail = string_new(0, false);
    temp_cleanup(base);

    for (auto _ : state) {
        string_assign(joined, string_concat(a, b));
        temp_cleanup(base);
        string_assign(head, string_left(joined, lengths.left));
        temp_cleanup(base);
        string_assign(middle, string_mid(string_concat(joined, a), 3, lengths.mid, true));
        temp_cleanup(base);
        string_assign(tail, string_right(middle, lengths.right));
        temp_cleanup(base);
        benchmark::DoNotOptimize(tail->text);
    }

    for (StringDesc* s : {a, b, joined, head, middle, tail})
        string_free(s);
}

void std_string_statements(benchmark::State& state, const Lengths& lengths) {
    const std::string a(static_cast<std::size_t>(lengths.a), 'a');
    const std::string b(static_cast<std::size_t>(lengths.b), 'b');
    std::string joined, head, middle, tail;

    for (auto _ : state) {
        joined = a + b;
        head = joined.substr(0, static_cast<std::size_t>(lengths.left));
        middle = (joined + a).substr(2, static_cast<std::size_t>(lengths.mid));
        tail = middle.substr(middle.size() - std::min<std::size_t>(middle.size(), lengths.right));
        benchmark::DoNotOptimize(tail.data());
    }
}

void BM_RuntimeStringsShort(benchmark::State& state) {
    runtime_statements(state, short_lengths);
}
void BM_StdStringShort(benchmark::State& state) {
    std_string_statements(state, short_lengths);
}
void BM_RuntimeStringsLong(benchmark::State& state) {
    runtime_statements(state, long_lengths);
}
void BM_StdStringLong(benchmark::State& state) {
    std_string_statements(state, long_lengths);
}

BENCHMARK(BM_RuntimeStringsShort);
BENCHMARK(BM_StdStringShort);
BENCHMARK(BM_RuntimeStringsLong);
BENCHMARK(BM_StdStringLong);

// The console report, followed by each runtime figure as a ratio of its std::string baseline.
// CPU time, not wall time: the machine running the benchmarks is shared.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // With repetitions the median stands for a benchmark; without, its single run does.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                has_median_.insert(name);
                cpu_time_[name] = run.GetAdjustedCPUTime();
            } else if (run.run_type == Run::RT_Iteration && !has_median_.contains(name)) {
                cpu_time_[name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* size : {"Short", "Long"}) {
            const auto runtime = cpu_time_.find(std::string("BM_RuntimeStrings") + size);
            const auto baseline = cpu_time_.find(std::string("BM_StdString") + size);
            if (runtime == cpu_time_.end() || baseline == cpu_time_.end()) continue;
            std::printf("%-5s strings: runtime / std::string CPU time = %.2f\n", size,
                        runtime->second / baseline->second);
        }
    }

  private:
    std::map<std::string, double> cpu_time_;
    std::set<std::string> has_median_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
