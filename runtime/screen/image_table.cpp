// The image table: fixed blocks of records, the free-index stack and handle checks.
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/screen/detail/page_state.h"
#include "runtime/screen/pages.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int32_t records_per_block = 4096;
constexpr int32_t free_stack_step = 4096;
constexpr int32_t table_exhausted_error = 502;
constexpr int32_t free_stack_exhausted_error = 503;
constexpr int32_t reserved_indexes = 2;

// Records live in blocks of records_per_block that are allocated zero-filled and never moved
// or freed; `count` indexes have been handed out, and freed ones wait on `free_indexes`, the
// last freed on top.
struct ImageTable {
    std::vector<std::unique_ptr<ImageRecord[]>> blocks;
    int32_t count = 0;
    std::vector<int32_t> free_indexes;
};

// Never destroyed: the display thread may still read records while the process exits.
ImageTable& table = *new ImageTable;

bool add_block() {
    std::unique_ptr<ImageRecord[]> block(new (std::nothrow) ImageRecord[records_per_block]());
    if (!block) return false;
    try {
        table.blocks.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void push_free_index(int32_t index) {
    if (table.free_indexes.size() == table.free_indexes.capacity()) {
        try {
            table.free_indexes.reserve(table.free_indexes.capacity() + free_stack_step);
        } catch (const std::bad_alloc&) {
            raise_error(free_stack_exhausted_error);
            return;
        }
    }
    table.free_indexes.push_back(index);
}

} // namespace

void screen_pages_init() {
    using page_state::screen;
    for (int32_t index = reserved_indexes; index < table.count; ++index)
        if (image_record(index)->valid) page_state::release_image(index);
    for (auto& block : table.blocks)
        std::memset(static_cast<void*>(block.get()), 0, sizeof(ImageRecord) * records_per_block);
    table.count = 0;
    table.free_indexes.clear();
    screen.page_list.clear();
    screen.write_index = screen.read_index = screen.display_index = 0;
    screen.write = screen.read = nullptr;
    screen.display.store(nullptr, std::memory_order_release);
    screen.active_page_number = screen.visual_page_number = 0;
    screen.screen_is_program_image = false;
    screen.requested = {};
    for (int32_t reserved = 0; reserved < reserved_indexes; ++reserved)
        image_record(image_slot_alloc())->valid = 0;
}

ImageRecord* image_record(int32_t index) {
    if (index < 0 || index >= table.count) return nullptr;
    return &table.blocks[index / records_per_block][index % records_per_block];
}

int32_t image_table_count() {
    return table.count;
}

int32_t image_slot_alloc() {
    int32_t index;
    if (!table.free_indexes.empty()) {
        index = table.free_indexes.back();
        table.free_indexes.pop_back();
    } else {
        if (table.count == static_cast<int32_t>(table.blocks.size()) * records_per_block &&
            !add_block()) {
            raise_error(table_exhausted_error);
            return 0;
        }
        index = table.count++;
    }
    image_record(index)->valid = 1;
    return index;
}

int32_t image_slot_free(int32_t index) {
    ImageRecord* record = image_record(index);
    if (!record || !record->valid) return 0;
    // The memory-block services own the guard; the image only drops its reference to it.
    *record = ImageRecord{};
    push_free_index(index);
    return 1;
}

int32_t image_index_from_handle(int32_t handle) {
    const int64_t index = -static_cast<int64_t>(handle);
    if (handle < 0 && index < table.count && image_record(static_cast<int32_t>(index))->valid)
        return static_cast<int32_t>(index);
    raise_error(error_number::invalid_handle);
    return 0;
}
