// State shared by the files of the pages unit; nothing outside runtime/screen includes this.
#pragma once

#include "runtime/screen/image_record.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace page_state {

struct RequestedTextSize {
    std::optional<int32_t> columns, rows, font;
};

// The screen: page number -> image index (0: not created), the three roles as index plus
// record, the page numbers last made active and visible, and whether the start-up screen is
// still as start-up left it.
struct ScreenState {
    std::vector<int32_t> page_list;
    int32_t write_index = 0;
    int32_t read_index = 0;
    int32_t display_index = 0;
    ImageRecord* write = nullptr;
    ImageRecord* read = nullptr;
    std::atomic<ImageRecord*> display{nullptr};
    int32_t active_page_number = 0;
    int32_t visual_page_number = 0;
    bool screen_is_program_image = false; // page 0 is a program's image made the screen
    RequestedTextSize requested;
    // Start-up sets it after screen_pages_init, so the init leaves it alone.
    bool startup_untouched = false;
};

inline ScreenState screen;

// Frees an image's owned pixels and palette, then its slot.
void release_image(int32_t index);

// The page-role changes every role setter shares.
void set_write_role(int32_t index);
void set_read_role(int32_t index);
void set_display_role(int32_t index);

// The frame builder stands still between pause and resume (a no-op without a display thread).
class FrameBuilderPause {
  public:
    FrameBuilderPause();
    ~FrameBuilderPause();
    FrameBuilderPause(const FrameBuilderPause&) = delete;
    FrameBuilderPause& operator=(const FrameBuilderPause&) = delete;

  private:
    bool paused_ = false;
};

} // namespace page_state
