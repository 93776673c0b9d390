// What the checked builds' walk of the string storage after every statement costs, against the
// statement alone, with a module holding a few or many string variables.
#include "runtime/values/string_desc.h"
#include "runtime/values/string_invariants.h"
#include "runtime/values/string_ops.h"
#include "runtime/values/string_startup.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One statement-shaped assignment (joined = a + b, then the statement-end cleanup), with or
// without the full check after it, while `variables` other strings are live.
void statement(benchmark::State& state, bool checked) {
    string_storage_startup();
    const uint32_t base = temp_list_fill();
    std::vector<StringDesc*> others;
    for (int64_t i = 0; i < state.range(0); ++i) {
        others.push_back(string_new(0, false));
        string_assign(others.back(), string_repeat(12, 'v'));
    }
    StringDesc* a = string_permanent_copy("pourcentage");
    StringDesc* b = string_permanent_copy(" du montant");
    StringDesc* joined = string_new(0, false);
    temp_cleanup(base);

    for (auto _ : state) {
        string_assign(joined, string_concat(a, b));
        temp_cleanup(base);
        if (checked) benchmark::DoNotOptimize(string_invariants_hold());
        benchmark::DoNotOptimize(joined->text);
    }

    for (StringDesc* s : others)
        string_free(s);
    for (StringDesc* s : {a, b, joined})
        string_free(s);
}

void statement_alone(benchmark::State& state) {
    statement(state, false);
}
void statement_then_check(benchmark::State& state) {
    statement(state, true);
}

// A few live strings, as in the calculator; 1,000 and 100,000: modules with many strings.
BENCHMARK(statement_alone)->Arg(6)->Arg(1000)->Arg(100000);
BENCHMARK(statement_then_check)->Arg(6)->Arg(1000)->Arg(100000);

} // namespace
