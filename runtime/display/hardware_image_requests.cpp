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
    std::atomic<bool> waiting{false};                       // either of the two is there
};
HardwareImageRequests requests;

// Module thread only: the set being built.
std::vector<HardwareImageCommand> building;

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
    {
        std::lock_guard hold(requests.lock);
        textures = std::exchange(requests.textures, {});
        shown = std::exchange(requests.shown, std::nullopt);
        requests.waiting.store(false);
    }
    for (const TextureRequest& texture : textures)
        make_hardware_image_texture(texture.row, texture.pixels.data());
    if (!shown) return false;
    begin_hardware_image_commands();
    for (const HardwareImageCommand& command : *shown)
        record_hardware_image_command(command);
    return true;
}

bool hardware_image_requests_waiting() {
    return requests.waiting.load();
}
