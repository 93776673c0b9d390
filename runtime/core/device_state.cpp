// Reading and writing the current input state of a device.
#include "runtime/core/device_state.h"

#include <atomic>

namespace {

uint8_t* current_state(const DeviceRecord& device) {
    return device.history.get() +
           static_cast<std::size_t>(device.state_bytes) * (device.history_states - 1);
}

// States are a multiple of 8 bytes long in a history from new[], so the axes are aligned.
std::atomic_ref<float> axis_ref(const DeviceRecord& device, int32_t axis) {
    return std::atomic_ref<float>(reinterpret_cast<float*>(current_state(device))[axis]);
}

std::atomic_ref<uint8_t> button_ref(const DeviceRecord& device, int32_t button) {
    const std::size_t first_button_byte = static_cast<std::size_t>(device.axes + device.wheels) * 4;
    return std::atomic_ref<uint8_t>(current_state(device)[first_button_byte + button]);
}

} // namespace

float device_axis(const DeviceRecord& device, int32_t axis) {
    return axis_ref(device, axis).load();
}

void set_device_axis(DeviceRecord& device, int32_t axis, float value) {
    axis_ref(device, axis).store(value);
}

bool device_button_down(const DeviceRecord& device, int32_t button) {
    return button_ref(device, button).load() != 0;
}

void set_device_button(DeviceRecord& device, int32_t button, bool down) {
    button_ref(device, button).store(down ? 1 : 0);
}
