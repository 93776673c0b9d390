// The hand-over of hardware images from the program to the window thread, under one lock.
#include "runtime/display/hardware_image_requests.h"

#include "platform/x11_window.h"
#include "runtime/display/renderer_texture.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct TextureRequest {
    int64_t row;
    std::vector<uint32_t> pixels;
};

// Written by the program's threads, taken by the window thread, both under the lock.
struct HardwareImageRequests {
    std::mutex lock;
    std::vector<TextureRequest> textures;
    std::optional<std::vector<HardwareImageCommand>> shown; // the newest set not yet taken
    std::vector<int64_t> freed;                             // rows to free, in order
    std::atomic<bool> waiting{false};                       // any of the three is there
};
HardwareImageRequests requests;

// Module thread only: the set being built.
std::vector<HardwareImageCommand> building;

// Window thread only: the set the command group was last recorded from.
std::vector<HardwareImageCommand> shown_now;

void erase_placements_of(std::vector<HardwareImageCommand>& set, int64_t row) {
    std::erase_if(set, [row](const HardwareImageCommand& command) { return command.image == row; });
}

void record_shown_set() {
    begin_hardware_image_commands();
    for (const HardwareImageCommand& command : shown_now)
        record_hardware_image_command(command);
}

} // namespace

int64_t request_hardware_image(const uint32_t* pixels, int32_t width, int32_t height) {
    const int64_t row = add_hardware_image_row(width, height);
    if (row == 0) return 0;
    {
        std::lock_guard hold(requests.lock);
        requests.textures.push_back(
            {row, std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(width) * height)});
        requests.waiting.store(true);
    }
    platform::wake_window_thread();
    return row;
}

void place_hardware_image(const HardwareImageCommand& command) {
    building.push_back(command);
}

void request_hardware_image_free(int64_t row) {
    erase_placements_of(building, row);
    {
        std::lock_guard hold(requests.lock);
        requests.freed.push_back(row);
        requests.waiting.store(true);
    }
    platform::wake_window_thread();
}

void show_hardware_images() {
    {
        std::lock_guard hold(requests.lock);
        requests.shown = std::exchange(building, {});
        requests.waiting.store(true);
    }
    platform::wake_window_thread();
}

bool take_hardware_image_requests() {
    if (!requests.waiting.load()) return false;
    std::vector<TextureRequest> textures;
    std::optional<std::vector<HardwareImageCommand>> shown;
    std::vector<int64_t> freed;
    {
        std::lock_guard hold(requests.lock);
        textures = std::exchange(requests.textures, {});
        shown = std::exchange(requests.shown, std::nullopt);
        freed = std::exchange(requests.freed, {});
        requests.waiting.store(false);
    }
    for (const TextureRequest& texture : textures)
        make_hardware_image_texture(texture.row, texture.pixels.data());
    if (shown) shown_now = std::move(*shown);
    // A freed row may be given to the next image made: no placement may still name it.
    const size_t placements_before = shown_now.size();
    for (const int64_t row : freed)
        erase_placements_of(shown_now, row);
    const bool group_changed = shown.has_value() || shown_now.size() != placements_before;
    if (group_changed) record_shown_set();
    for (const int64_t row : freed)
        free_hardware_image(row);
    return group_changed;
}

bool hardware_image_requests_waiting() {
    return requests.waiting.load();
}
