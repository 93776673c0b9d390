// Number to text: the formatting core against the printf-based reference on the same values.
#include "runtime/values/number_text.h"

#include "bench/number_bench_ratios.h"
#include "tests/values/number_text_reference.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Each sample holds 4096 values, so each number type is checked on 3 × 4096 = 12,288 values in
// all.
constexpr std::size_t sample_size = 4096;

// Amounts such as the calculator prints: a sum with cents raised by a whole percentage.
std::vector<double> calculator_amounts() {
    // A fixed seed per sample (1 to 4) gives the same values on every run, so timings from
    // different runs measure the same inputs.
    std::mt19937_64 random(1);
    std::uniform_int_distribution<int> cents(0, 10'000'000);
    std::uniform_int_distribution<int> percent(0, 200);
    std::vector<double> values(sample_size);
    for (double& value : values)
        value = cents(random) / 100.0 * (1 + percent(random) / 100.0);
    return values;
}

// Full-precision values spread evenly over magnitudes from 1e-12 to 1e24, either sign.
std::vector<double> full_precision_values() {
    std::mt19937_64 random(2);
    std::uniform_real_distribution<double> magnitude(-12, 24);
    std::vector<double> values(sample_size);
    for (double& value : values)
        value = std::pow(10.0, magnitude(random)) * ((random() & 1) != 0 ? -1 : 1);
    return values;
}

// Any finite value: random bit patterns, mostly of extreme magnitude.
std::vector<double> any_finite_values() {
    std::mt19937_64 random(3);
    std::vector<double> values;
    while (values.size() < sample_size) {
        // Uniform 64-bit patterns spread the exponent field evenly, so most values are very large
        // or very small; NaNs and infinities are dropped and the loop draws again.
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value)) values.push_back(value);
    }
    return values;
}

const std::vector<double> calculator_sample = calculator_amounts();
const std::vector<double> full_precision_sample = full_precision_values();
const std::vector<double> any_finite_sample = any_finite_values();

// Any finite single: random bit patterns.
std::vector<float> any_finite_singles() {
    std::mt19937 random(4);
    std::vector<float> values;
    while (values.size() < sample_size) {
        const float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (std::isfinite(value)) values.push_back(value);
    }
    return values;
}

const std::vector<float> any_finite_single_sample = any_finite_singles();

// Argument 0 selects the calculator amounts, 1 the full-precision values, and any other value the
// random bit patterns.
const std::vector<double>& sample(int which) {
    switch (which) {
    case 0:
        return calculator_sample;
    case 1:
        return full_precision_sample;
    default:
        return any_finite_sample;
    }
}

// The index is not checked; DenseRange(0, 2) and the loops in main only pass 0 to 2.
const char* sample_name(int which) {
    static const char* const names[] = {"calculator", "full_precision", "any_finite"};
    return names[which];
}

// Sample 2 uses its own random single bit patterns; samples 0 and 1 are the double samples
// narrowed to float, built into a fresh vector before any timing starts.
std::vector<float> single_sample(int which) {
    if (which == 2) return any_finite_single_sample;
    return {sample(which).begin(), sample(which).end()};
}

// Each iteration formats all 4096 values, and items processed counts every value, so the reported
// rate is per value; ClobberMemory keeps the writes to out from being dropped.
void single_core(benchmark::State& state) {
    const std::vector<float> values = single_sample(static_cast<int>(state.range(0)));
    char out[number_text_max_length];
    for (auto _ : state)
        for (float value : values) {
            benchmark::DoNotOptimize(format_single(value, out));
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
    state.SetLabel(sample_name(static_cast<int>(state.range(0))));
}

void single_reference(benchmark::State& state) {
    const std::vector<float> values = single_sample(static_cast<int>(state.range(0)));
    // The reference returns a std::string for each value, so its time includes building that
    // string.
    for (auto _ : state)
        for (float value : values)
            benchmark::DoNotOptimize(number_text_reference::single_text(value));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
    state.SetLabel(sample_name(static_cast<int>(state.range(0))));
}

void double_core(benchmark::State& state) {
    const auto& values = sample(static_cast<int>(state.range(0)));
    char out[number_text_max_length];
    for (auto _ : state)
        for (double value : values) {
            benchmark::DoNotOptimize(format_double(value, out));
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
    state.SetLabel(sample_name(static_cast<int>(state.range(0))));
}

void double_reference(benchmark::State& state) {
    const auto& values = sample(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (double value : values)
            benchmark::DoNotOptimize(number_text_reference::double_text(value));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
    state.SetLabel(sample_name(static_cast<int>(state.range(0))));
}

// DenseRange(0, 2) registers runs named like "single_core/1", the same form
// RatioReporter::run_name builds for the ratio lines.
BENCHMARK(single_reference)->DenseRange(0, 2);
BENCHMARK(single_core)->DenseRange(0, 2);
BENCHMARK(double_reference)->DenseRange(0, 2);
BENCHMARK(double_core)->DenseRange(0, 2);

// The speed figures only count if both sides print the same bytes.
bool outputs_match() {
    char out[number_text_max_length];
    // Every value of all three samples is compared byte for byte; the first difference is reported
    // with %.9g or %.17g, enough digits to pin down the single or double exactly.
    for (int which = 0; which < 3; ++which) {
        for (float value : single_sample(which))
            if (std::string(out, format_single(value, out)) !=
                number_text_reference::single_text(value)) {
                std::fprintf(stderr, "single outputs differ for %.9g\n", value);
                return false;
            }
        for (double value : sample(which))
            if (std::string(out, format_double(value, out)) !=
                number_text_reference::double_text(value)) {
                std::fprintf(stderr, "double outputs differ for %.17g\n", value);
                return false;
            }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // On any mismatch main returns 1 before a single benchmark runs.
    if (!outputs_match()) return 1;
    std::printf("core and reference print the same bytes for all %zu single and %zu double "
                "sample values\n",
                3 * sample_size, 3 * sample_size);
    // The reporter keeps each benchmark's best CPU time, so the ratios can only be printed after
    // every run has finished.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A ratio line is skipped when either benchmark of the pair did not run, for example because a
    // filter excluded it.
    for (int which = 0; which < 3; ++which)
        reporter.print_ratio("single_reference", "single_core", which);
    for (int which = 0; which < 3; ++which)
        reporter.print_ratio("double_reference", "double_core", which);
    benchmark::Shutdown();
    return 0;
}
