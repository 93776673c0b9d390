// The program window's X id and its _NET_WM_ICON, set through a connection of our own.
#include "platform/x11_window.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace platform {
namespace {

std::atomic<uint64_t> window_id{0}; // 0 until the window exists

// FreeGLUT's connection belongs to the window thread; other threads talk to the X server
// through this one, opened on first use and kept until the process ends.
std::mutex own_display_lock;
Display* own_display = nullptr;

Display* open_own_display() {
    if (own_display == nullptr) own_display = XOpenDisplay(nullptr);
    return own_display;
}

} // namespace

void remember_program_window() {
    window_id.store(static_cast<uint64_t>(glXGetCurrentDrawable()));
}

std::optional<uint64_t> program_window_id() {
    const uint64_t id = window_id.load();
    if (id == 0) return std::nullopt;
    return id;
}

bool set_program_window_icon(std::span<const IconPicture> pictures) {
    const std::optional<uint64_t> window = program_window_id();
    if (!window) return false;
    // _NET_WM_ICON is an array of CARDINALs: width, height, then the ARGB pixels, for each
    // picture in turn. Format-32 data travels as longs in Xlib, whatever their size.
    std::vector<unsigned long> data;
    for (const IconPicture& picture : pictures) {
        data.push_back(static_cast<unsigned long>(picture.size_px));
        data.push_back(static_cast<unsigned long>(picture.size_px));
        data.insert(data.end(), picture.pixels.begin(), picture.pixels.end());
    }
    std::lock_guard lock(own_display_lock);
    Display* display = open_own_display();
    if (display == nullptr) return false;
    const Atom icon_atom = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, static_cast<Window>(*window), icon_atom, XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
    XSync(display, False);
    return true;
}

} // namespace platform
