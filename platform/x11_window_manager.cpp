// The watch connection: the program window's destruction, its full-screen state and the answers to
// size requests.
#include "platform/x11_window_manager.h"

#include "platform/x11_property.h"
#include "platform/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <optional>
#include <vector>

namespace platform {
namespace {

// Used by the window thread only, but for program_window_destroyed, which any thread reads.
struct WindowWatch {
    Display* display = nullptr;
    Window window = None;
    Atom wm_state = None;            // _NET_WM_STATE
    Atom wm_state_fullscreen = None; // _NET_WM_STATE_FULLSCREEN
    bool shows_fullscreen = false;
    uint64_t configure_answers = 0;
    std::atomic<bool> destroyed{false};
    // The connection again, for the error handler, which runs on any thread.
    std::atomic<const void*> display_for_errors{nullptr};
};
WindowWatch watch;

Atom atom(const char* name) {
    return XInternAtom(watch.display, name, False);
}

// Whether the window's list of atoms or windows under `property` holds `wanted`.
bool property_lists(Window window, Atom property, Atom type, unsigned long wanted) {
    for (const unsigned long item : long_property(watch.display, window, property, type))
        if (item == wanted) return true;
    return false;
}

// The one window a property names, when it names one.
std::optional<Window> named_window(Window window, Atom property) {
    const std::vector<unsigned long> items =
        long_property(watch.display, window, property, XA_WINDOW);
    if (items.empty()) return std::nullopt;
    return static_cast<Window>(items.back());
}

bool has_fullscreen_state(Window window) {
    return property_lists(window, watch.wm_state, XA_ATOM, watch.wm_state_fullscreen);
}

// The window manager's check window, when one runs: the root names it, and it names itself.
// A window manager that was killed leaves the root's property naming a window that is gone.
std::optional<Window> window_manager_check_window() {
    const Atom check = atom("_NET_SUPPORTING_WM_CHECK");
    const Window root = DefaultRootWindow(watch.display);
    const std::optional<Window> named = named_window(root, check);
    if (!named) return std::nullopt;
    const std::optional<Window> confirmed = named_window(*named, check);
    XSync(watch.display, False); // the look-up's error, if any, is reported now
    if (confirmed != named) return std::nullopt;
    return named;
}

bool window_manager_offers_fullscreen() {
    if (!window_manager_check_window()) return false;
    return property_lists(DefaultRootWindow(watch.display), atom("_NET_SUPPORTED"), XA_ATOM,
                          watch.wm_state_fullscreen);
}

} // namespace

void watch_program_window() {
    const std::optional<uint64_t> window = program_window_id();
    if (!window) return;
    watch.display = XOpenDisplay(nullptr);
    if (watch.display == nullptr) return;
    watch.display_for_errors.store(watch.display);
    watch.window = static_cast<Window>(*window);
    watch.wm_state = atom("_NET_WM_STATE");
    watch.wm_state_fullscreen = atom("_NET_WM_STATE_FULLSCREEN");
    XSelectInput(watch.display, watch.window, StructureNotifyMask | PropertyChangeMask);
    watch.shows_fullscreen = has_fullscreen_state(watch.window);
    XFlush(watch.display);
}

int window_watch_descriptor() {
    return watch.display != nullptr ? ConnectionNumber(watch.display) : -1;
}

bool window_watch_has_queued_events() {
    return watch.display != nullptr && XPending(watch.display) > 0;
}

WindowWatchNews take_window_watch_news() {
    WindowWatchNews news;
    if (watch.display == nullptr) return news;
    while (XPending(watch.display) > 0) {
        XEvent event;
        XNextEvent(watch.display, &event);
        if (event.xany.window != watch.window) continue;
        if (event.type == DestroyNotify) {
            watch.destroyed.store(true);
        } else if (event.type == ConfigureNotify) {
            ++watch.configure_answers;
            news.configure_answered = true;
        } else if (event.type == PropertyNotify && event.xproperty.atom == watch.wm_state &&
                   !watch.destroyed.load()) {
            const bool shows = has_fullscreen_state(watch.window);
            news.fullscreen_changed = news.fullscreen_changed || shows != watch.shows_fullscreen;
            watch.shows_fullscreen = shows;
        }
    }
    news.destroyed = watch.destroyed.load();
    return news;
}

bool window_manager_shows_fullscreen() {
    return watch.shows_fullscreen;
}

uint64_t configure_answer_count() {
    return watch.configure_answers;
}

bool ask_window_manager_for_fullscreen(bool on) {
    if (watch.display == nullptr || watch.destroyed.load() || !window_manager_offers_fullscreen())
        return false;
    constexpr long remove = 0, add = 1, from_an_application = 1;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = watch.window;
    message.xclient.message_type = watch.wm_state;
    message.xclient.format = 32;
    message.xclient.data.l[0] = on ? add : remove;
    message.xclient.data.l[1] = static_cast<long>(watch.wm_state_fullscreen);
    message.xclient.data.l[2] = 0;
    message.xclient.data.l[3] = from_an_application;
    XSendEvent(watch.display, DefaultRootWindow(watch.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(watch.display);
    return true;
}

bool program_window_destroyed() {
    return watch.destroyed.load();
}

void note_program_window_destroyed() {
    watch.destroyed.store(true);
}

bool is_window_manager_watch(const void* display) {
    return display != nullptr && display == watch.display_for_errors.load();
}

} // namespace platform
