// Frames of pixel pages: palette pages (1 to 8 bits per pixel) and 32-bit pages.
#include "platform/clock.h"
#include "runtime/core/control.h"
#include "runtime/display/detail/frame_builder_parts.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/palette_tables.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace frame_builder_parts {
namespace {

constexpr uint16_t monochrome_mode = 10;
// The monochrome mode's blink phase follows bit 9 of the millisecond clock (512 ms per phase).
constexpr int64_t monochrome_phase_bit = 1 << 9;

// Monochrome pages keep pseudo-colour numbers in palette entries 4-7 and show entries 0-3,
// which follow the current blink phase.
void animate_monochrome_palette(ImageRecord& page) {
    // Example: at 600 ms, 600 & 512 is 512, giving phase 1; at 1500 ms, 1500 - 1024 leaves 476,
    // bit 9 is clear, giving phase 0.
    const int64_t phase = (platform::elapsed_ms() & monochrome_phase_bit) != 0 ? 1 : 0;
    for (std::size_t entry = 0; entry < 4; ++entry) {
        const uint32_t pseudo_colour = load_relaxed(page.palette[entry + 4]);
        // An out-of-range pseudo-colour leaves its shown entry untouched, so the table index phase
        // * count + pseudo_colour stays inside the chosen phase's half.
        if (pseudo_colour >= mono_pseudo_colour_count) continue;
        store_relaxed(page.palette[entry],
                      palette_tables.working_mono_blink_colours[phase * mono_pseudo_colour_count +
                                                                pseudo_colour]);
    }
}

} // namespace

// Returns false when nothing should be published (hidden layer or unchanged page). The page bytes
// and palette are first copied into builder memory, so both the comparison and the drawing use one
// snapshot.
bool build_palette_frame(ImageRecord& page, FrameSlot& slot) {
    if (page.mode == monochrome_mode) animate_monochrome_palette(page);
    // Only this many palette entries are copied and compared; 4 bits per pixel gives 16, 8 bits
    // gives all 256.
    const std::size_t colour_count = std::size_t{1} << page.bits_per_pixel;
    const std::size_t pixel_count = std::size_t{page.width} * page.height;
    // One byte per pixel, each byte a palette index.
    builder_memory.page_pixels.resize(pixel_count);
    copy_shared_bytes(builder_memory.page_pixels.data(), page.pixels, pixel_count);
    std::array<uint32_t, 256> palette;
    copy_shared_bytes(reinterpret_cast<uint8_t*>(palette.data()),
                      reinterpret_cast<uint8_t*>(page.palette), colour_count * sizeof(uint32_t));

    // Comparison is tried only when the kept snapshot has the same pixel count and no full frame
    // is forced; any other case is drawn whole.
    if (builder_memory.kept_pixels.size() == pixel_count &&
        frame_builder_words.force_full_frame.load() == 0) {
        // A hidden layer is skipped without touching the kept snapshot, so later passes still
        // compare against the last frame built.
        if (frame_builder_words.software_layer_order.load() == 0) return false;
        const bool unchanged = builder_memory.page_pixels == builder_memory.kept_pixels &&
                               std::equal(palette.begin(), palette.begin() + colour_count,
                                          builder_memory.kept_palette.begin()) &&
                               runtime_control.frame_compare_valid.load() != 0;
        if (unchanged) return false;
    }
    // Swapping hands the new snapshot to kept_pixels and the old buffer to page_pixels, which the
    // next pass resizes and refills, so no copy is made.
    fit_slot(slot, page.width, page.height);
    builder_memory.kept_pixels.swap(builder_memory.page_pixels);
    // Entries above colour_count keep their earlier values.
    std::copy(palette.begin(), palette.begin() + colour_count, builder_memory.kept_palette.begin());
    for (std::size_t pixel = 0; pixel < pixel_count; ++pixel)
        slot.pixels[pixel] = builder_memory.kept_palette[builder_memory.kept_pixels[pixel]];
    return true;
}

// The page is copied straight into the slot, then compared with the newest ready or shown frame;
// true means publish.
bool build_true_colour_frame(ImageRecord& page, FrameSlot& slot) {
    // The slot being built is in the building state, so this lookup returns another slot or null.
    const FrameSlot* previous = newest_finished_slot();
    fit_slot(slot, page.width, page.height);
    const std::size_t byte_count = std::size_t{page.width} * page.height * sizeof(uint32_t);
    copy_shared_bytes(reinterpret_cast<uint8_t*>(slot.pixels), page.pixels, byte_count);
    // Only the pixel counts must match, not the width and height.
    const bool may_skip =
        frame_builder_words.force_full_frame.load() == 0 && previous != nullptr &&
        runtime_control.frame_compare_valid.load() != 0 &&
        int64_t{previous->width} * previous->height == int64_t{page.width} * page.height;
    if (!may_skip) return true;
    // False, so the caller frees the slot, when the layer is hidden or the pixels equal the
    // previous frame's.
    return !(frame_builder_words.software_layer_order.load() == 0 ||
             std::memcmp(previous->pixels, slot.pixels, byte_count) == 0);
}

} // namespace frame_builder_parts
