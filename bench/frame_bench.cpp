// Text frames against a memcpy of the same 640 x 400 x 32-bit frame (1,024,000 bytes).
#include "runtime/core/control.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/display/font_tables.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_ring.h"
#include "runtime/display/palette_tables.h"
#include "runtime/screen/pages.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t frame_bytes = 640 * 400 * 4;

// The start-up screen, every cell a different character and colour pair.
void fill_screen() {
    font_metrics_startup();
    font_glyphs_startup();
    palettes_startup();
    reset_frame_slots();
    screen_pages_init();
    screen_set_mode(0, 0, 0, screen_mode_given);
    ImageRecord& page = *display_page_record();
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            put_text_cell(text_cell_at(page, row, column),
                          {static_cast<uint8_t>(row * 80 + column),
                           static_cast<uint8_t>((row * 7 + column) & 0x7F)});
    page.cursor_visible = 1;
    page.cursor_col = 10;
    page.cursor_row = 10;
}

// What the renderer does with each frame: shows the newest and frees the one shown before.
void show_newest_frame() {
    FrameSlot* newest = nullptr;
    for (FrameSlot& slot : frame_ring.frame_slots)
        if (slot.state == frame_slot_ready && (newest == nullptr || slot.order > newest->order))
            newest = &slot;
    if (newest == nullptr) return;
    for (FrameSlot& slot : frame_ring.frame_slots)
        if (slot.state == frame_slot_shown) slot.state = frame_slot_free;
    newest->state = frame_slot_shown;
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> source(frame_bytes, 0x5A);
    std::vector<uint8_t> destination(frame_bytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), frame_bytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * frame_bytes);
}
BENCHMARK(BM_MemcpyFrame);

void BM_FullTextFrame(benchmark::State& state) {
    fill_screen();
    for (auto _ : state) {
        runtime_control.frame_compare_valid = 0;
        build_frame();
        show_newest_frame();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * frame_bytes);
}
BENCHMARK(BM_FullTextFrame);

// Nothing on the page changes; only the cursor phase flips, so each frame is the previous one
// copied plus the cursor cell redrawn.
void BM_CursorPhaseFrame(benchmark::State& state) {
    fill_screen();
    runtime_control.frame_compare_valid = 0;
    build_frame();
    show_newest_frame();
    for (auto _ : state) {
        frame_builder_words.blink_phase ^= 1;
        build_frame();
        show_newest_frame();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * frame_bytes);
}
BENCHMARK(BM_CursorPhaseFrame);

} // namespace
