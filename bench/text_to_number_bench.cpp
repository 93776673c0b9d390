// Text to number against the C library's strtold on the same numeric texts.
#include "runtime/values/text_to_number.h"

#include "bench/number_bench_ratios.h"
#include "runtime/values/number_text.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Each of the three sample sets holds this many texts, so the full check in main covers 3 × 4096 =
// 12,288 texts.
constexpr std::size_t sample_size = 4096;

// Numbers as the runtime prints them in single precision: amounts, fractions, exponent forms.
std::vector<std::string> printed_singles() {
    // A fixed seed gives the same texts on every run, so timings and the bit-for-bit check always
    // see the same input.
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> magnitude(-9, 9);
    std::vector<std::string> texts;
    char out[number_text_max_length];
    for (std::size_t i = 0; i < sample_size; ++i) {
        // Even positions give two-decimal amounts and odd ones give signed powers of ten from
        // about 1e-9 to 1e9; for example, magnitude 0.5 gives 10^2.5 ≈ 316.23, which rounds to 316
        // and divides down to 3.16.
        const double value =
            i % 2 == 0 ? std::round(std::pow(10.0, magnitude(random) + 2)) / 100
                       : std::pow(10.0, magnitude(random)) * ((random() & 1) != 0 ? -1 : 1);
        // format_single fills `out` and returns the count of characters written, which sets the
        // string's length, so no terminator is needed.
        texts.emplace_back(out, format_single(static_cast<float>(value), out));
    }
    return texts;
}

// Doubles written with 17 significant digits ("%.17g"), magnitudes from 1e-12 to 1e24.
std::vector<std::string> full_precision_doubles() {
    // Seed 2 keeps this set apart from the other two sets.
    std::mt19937_64 random(2);
    std::uniform_real_distribution<double> magnitude(-12, 24);
    std::vector<std::string> texts;
    char text[64];
    for (std::size_t i = 0; i < sample_size; ++i) {
        std::snprintf(text, sizeof text, "%.17g",
                      std::pow(10.0, magnitude(random)) * ((random() & 1) != 0 ? -1 : 1));
        texts.emplace_back(text);
    }
    return texts;
}

// Integers of 1 to 18 digits.
std::vector<std::string> integers() {
    std::mt19937_64 random(3);
    std::vector<std::string> texts;
    // The remainder keeps at most 18 digits, and a right shift of 0 to 59 bits spreads the lengths
    // down to a single digit.
    for (std::size_t i = 0; i < sample_size; ++i)
        texts.push_back(std::to_string(static_cast<int64_t>(random() % 1'000'000'000'000'000'000) >>
                                       (random() % 60)));
    return texts;
}

// These sets are built during static initialisation, before main starts, so building them is never
// timed. Their order matches sample_names and the benchmark argument.
const std::vector<std::string> samples[] = {printed_singles(), full_precision_doubles(),
                                            integers()};
const char* const sample_names[] = {"printed_singles", "full_precision", "integers"};

// The argument picks the sample set, and each iteration converts every text in it, so items
// processed is iterations × 4096.
void text_to_number_core(benchmark::State& state) {
    const auto& texts = samples[state.range(0)];
    for (auto _ : state)
        for (const auto& text : texts)
            benchmark::DoNotOptimize(text_view_to_number(text));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
    state.SetLabel(sample_names[state.range(0)]);
}

void library_strtold(benchmark::State& state) {
    const auto& texts = samples[state.range(0)];
    for (auto _ : state)
        for (const auto& text : texts)
            benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
    state.SetLabel(sample_names[state.range(0)]);
}

// DenseRange(0, 2) registers arguments 0, 1 and 2, one run for each sample set.
BENCHMARK(library_strtold)->DenseRange(0, 2);
BENCHMARK(text_to_number_core)->DenseRange(0, 2);

// The speed figures only count if both sides give the same values, bit for bit.
bool values_match() {
    for (const auto& texts : samples)
        for (const auto& text : texts) {
            const long double ours = text_view_to_number(text);
            const long double library = std::strtold(text.c_str(), nullptr);
            // Only the leading 10 bytes of each long double are compared, so any bytes after them
            // play no part in the match.
            if (std::memcmp(&ours, &library, 10) != 0) {
                std::fprintf(stderr, "values differ for [%s]\n", text.c_str());
                return false;
            }
        }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // When any value differs, the program exits with status 1 before any timing runs.
    if (!values_match()) return 1;
    std::printf("text_to_number and strtold give the same values for all %zu sample texts\n",
                3 * sample_size);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // This is called once for each sample index from 0 to 2, after every run has been reported.
    for (int which = 0; which < 3; ++which)
        reporter.print_ratio("library_strtold", "text_to_number_core", which);
    benchmark::Shutdown();
    return 0;
}
