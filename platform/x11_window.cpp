// The program window's X id and its _NET_WM_ICON, set through a connection of our own.
#include "platform/x11_window.h"

#include "platform/x11_window_manager.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

// The program window as this layer knows it. The window thread sets it up as the window is
// made; the atomics are read by other threads, which may come before it exists.
struct ProgramWindow {
    std::atomic<uint64_t> window_id{0}; // 0 until the window exists
    Display* window_display = nullptr;  // FreeGLUT's connection, used on the window thread only
    Atom delete_window_atom = None;
    // An eventfd the window thread waits on beside its X connection; -1 until the window
    // exists. The display thread may call wake_window_thread before then, hence the atomic.
    std::atomic<int> wake_descriptor{-1};
    // GLX_MESA_copy_sub_buffer's entry point, or nullptr when the driver lacks it.
    PFNGLXCOPYSUBBUFFERMESAPROC copy_sub_buffer = nullptr;
    // FreeGLUT's connection belongs to the window thread; other threads talk to the X server
    // through this one, opened on first use under the lock and kept until the process ends.
    std::mutex own_display_lock;
    Display* own_display = nullptr;
};
ProgramWindow program_window;

Bool is_close_request(Display*, XEvent* event, XPointer) {
    return event->type == ClientMessage &&
           event->xclient.window == static_cast<Window>(program_window.window_id.load()) &&
           static_cast<Atom>(event->xclient.data.l[0]) == program_window.delete_window_atom;
}

Display* open_own_display() {
    if (program_window.own_display == nullptr) program_window.own_display = XOpenDisplay(nullptr);
    return program_window.own_display;
}

} // namespace

void remember_program_window() {
    program_window.window_display = glXGetCurrentDisplay();
    program_window.delete_window_atom =
        XInternAtom(program_window.window_display, "WM_DELETE_WINDOW", False);
    program_window.window_id.store(static_cast<uint64_t>(glXGetCurrentDrawable()));
    program_window.wake_descriptor.store(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    const char* extensions = glXQueryExtensionsString(program_window.window_display,
                                                      DefaultScreen(program_window.window_display));
    if (extensions != nullptr && std::strstr(extensions, "GLX_MESA_copy_sub_buffer") != nullptr)
        program_window.copy_sub_buffer = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(
            glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
}

bool copy_back_buffer_to_window(int width, int height) {
    if (program_window.copy_sub_buffer == nullptr) return false;
    // The GL driver sizes its buffers to the window as it found it when drawing; a region
    // larger than them is an X error that ends the process. So the copy is made only when the
    // window is, right now, the size the caller drew for (a resize that comes after this check
    // only clips the copy).
    Window root = None;
    int x = 0, y = 0;
    unsigned int window_width = 0, window_height = 0, border = 0, depth = 0;
    if (XGetGeometry(program_window.window_display,
                     static_cast<Window>(program_window.window_id.load()), &root, &x, &y,
                     &window_width, &window_height, &border, &depth) == 0 ||
        window_width != static_cast<unsigned int>(width) ||
        window_height != static_cast<unsigned int>(height))
        return false;
    program_window.copy_sub_buffer(program_window.window_display,
                                   static_cast<GLXDrawable>(program_window.window_id.load()), 0, 0,
                                   width, height);
    return true;
}

void set_program_window_class(const char* program_path) {
    std::string instance = program_path != nullptr ? program_path : "";
    instance = instance.substr(instance.rfind('/') + 1);
    if (instance.empty()) return;
    std::string class_name = instance;
    class_name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(class_name[0])));
    XClassHint hint{instance.data(), class_name.data()};
    XSetClassHint(program_window.window_display,
                  static_cast<Window>(program_window.window_id.load()), &hint);
    XFlush(program_window.window_display);
}

int take_close_requests() {
    int count = 0;
    XEvent event;
    while (XCheckIfEvent(program_window.window_display, &event, is_close_request, nullptr))
        ++count;
    return count;
}

bool wait_for_window_events(int timeout_ms, int also_watched) {
    if (XPending(program_window.window_display) > 0 || window_watch_has_queued_events())
        return false;
    const int wake = program_window.wake_descriptor.load();
    // poll skips the negative descriptors.
    pollfd waited[4] = {{ConnectionNumber(program_window.window_display), POLLIN, 0},
                        {wake, POLLIN, 0},
                        {also_watched, POLLIN, 0},
                        {window_watch_descriptor(), POLLIN, 0}};
    if (poll(waited, 4, timeout_ms) <= 0 || (waited[1].revents & POLLIN) == 0) return false;
    uint64_t wake_count = 0;
    return read(wake, &wake_count, sizeof wake_count) == sizeof wake_count;
}

void wake_window_thread() {
    const int wake = program_window.wake_descriptor.load();
    if (wake < 0) return;
    const uint64_t one = 1;
    // A full counter (never in practice) already wakes the reader, so a failed write is moot.
    [[maybe_unused]] const ssize_t written = write(wake, &one, sizeof one);
}

int window_thread_wake_descriptor() {
    int wake = program_window.wake_descriptor.load();
    if (wake >= 0) return wake;
    const int made = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (program_window.wake_descriptor.compare_exchange_strong(wake, made)) return made;
    close(made);
    return wake;
}

std::optional<uint64_t> program_window_id() {
    const uint64_t id = program_window.window_id.load();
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
    std::lock_guard lock(program_window.own_display_lock);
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
