// Text output speed: printing runs of characters and scrolling the text region, each against
// the plain memory copy of the same cells as its baseline.
#include "runtime/core/conventional_memory.h"
#include "runtime/display/font_tables.h"
#include "runtime/display/palette_tables.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/screen_control.h"
#include "runtime/screen/text_output.h"
#include "runtime/values/string_startup.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void start_screen() {
    static bool started = [] {
        font_metrics_startup();
        palettes_startup();
        string_storage_startup();
        screen_pages_init();
        screen_set_mode(0, 0, 0, screen_mode_given);
        return true;
    }();
    benchmark::DoNotOptimize(started);
}

// One screenful of ordinary characters: 24 rows of 80, printed from the top-left corner so
// that the text wraps from row to row and never scrolls.
constexpr int32_t run_length = 80 * 24;

void BM_PrintStringCharacters(benchmark::State& state) {
    start_screen();
    const std::string text(run_length, 'x');
    const StringDesc* string = string_view_len(text.data(), run_length);
    for (auto _ : state) {
        write_page().cursor_row = 1;
        write_page().cursor_col = 1;
        print_string(string, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * run_length);
}
BENCHMARK(BM_PrintStringCharacters);

// The baseline: the same number of cells copied into video memory ready-made.
void BM_MemcpyCells(benchmark::State& state) {
    start_screen();
    std::vector<uint8_t> cells(run_length * 2);
    for (size_t at = 0; at < cells.size(); at += 2)
        cells[at] = 'x', cells[at + 1] = 7;
    for (auto _ : state) {
        std::memcpy(conventional_memory + video_memory_offset, cells.data(), cells.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * run_length);
}
BENCHMARK(BM_MemcpyCells);

// A newline on row 24 of the start-up screen: rows 2-24 move up, row 24 is blanked.
void BM_ScrollRegion(benchmark::State& state) {
    start_screen();
    for (auto _ : state) {
        write_page().cursor_row = 24;
        print_newline();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 24 * 80);
}
BENCHMARK(BM_ScrollRegion);

// The baseline: the same 23 rows moved and one row filled with blank cells.
void BM_MemmoveRegion(benchmark::State& state) {
    start_screen();
    uint8_t* video = conventional_memory + video_memory_offset;
    const uint16_t blank = 0x0720;
    for (auto _ : state) {
        std::memmove(video, video + 160, 23 * 160);
        for (int column = 0; column < 80; ++column)
            std::memcpy(video + 23 * 160 + column * 2, &blank, 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 24 * 80);
}
BENCHMARK(BM_MemmoveRegion);

} // namespace
