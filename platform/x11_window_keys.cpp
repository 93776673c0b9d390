// Raw XInput2 key and motion events: Pause, Ctrl+Break and Scroll Lock, every key's scan code
// and the pointer's raw motion, handed to the window thread.
#include "platform/x11_window_keys.h"

#include "platform/drop_oldest_ring.h"
#include "platform/scan_codes.h"
#include "platform/x11_drop_target.h"
#include "platform/x11_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// Single-producer, single-consumer ring: the watcher thread writes events at write_index,
// the window thread reads them at read_index; both indexes only grow and are taken modulo
// the capacity. The writer publishes an event with a release store of write_index and the
// reader frees its place with a release store of read_index. A full ring drops new events.
template <typename Event, size_t capacity>
class EventRing {
  public:
    void put(const Event& event) {
        const size_t write = write_index_.load(std::memory_order_relaxed);
        if (write - read_index_.load(std::memory_order_acquire) == capacity) return;
        events_[write % capacity] = event;
        write_index_.store(write + 1, std::memory_order_release);
    }
    std::optional<Event> take() {
        const size_t read = read_index_.load(std::memory_order_relaxed);
        if (read == write_index_.load(std::memory_order_acquire)) return std::nullopt;
        const Event event = events_[read % capacity];
        read_index_.store(read + 1, std::memory_order_release);
        return event;
    }

  private:
    std::array<Event, capacity> events_{};
    std::atomic<size_t> write_index_{0};
    std::atomic<size_t> read_index_{0};
};

// What the watcher hands to the window thread, and the window thread's connection for
// keyboard-state queries.
struct KeyWatch {
    // Writer: the watcher thread. Reader: the window thread.
    DropOldestRing<WatchedKeyEvent, 64> watched_keys;
    // Writer: the watcher thread. Reader: the window thread. Motion comes in bursts at the
    // pointer's report rate; the window thread drains it as it wakes.
    EventRing<RawInputEvent, 1024> raw_input;
    // Keyboard-state queries from the window thread use a connection of their own.
    std::mutex state_display_lock;
    Display* state_display = nullptr;
    // The watcher leaves Xlib for good when a byte arrives on stop_pipe[0], and says so through
    // watcher_running: the process may then run its exit-time finalizers, Xlib's extensions'
    // among them, with no thread inside the library. Written by: the watcher (watcher_running
    // false) and the thread that starts it (true). A word with no destructor, so that a watcher
    // that outlives the wait for it touches nothing the exit tears down.
    int stop_pipe[2] = {-1, -1};
    std::atomic<bool> watcher_running{false};
};
KeyWatch key_watch;

void queue_event(WatchedKeyEvent event) {
    key_watch.watched_keys.push(event);
    wake_window_thread(); // the window thread hands the key to the pipeline when it wakes
}

void queue_raw_input(RawInputEvent event) {
    key_watch.raw_input.put(event);
    wake_window_thread(); // which hands the event to the device buttons or the mouse queue
}

// The first two valuators of a raw motion event, x and y, when the device reported them.
RawInputEvent relative_motion_of(const XIRawEvent& raw) {
    RawInputEvent motion{.kind = RawInputEvent::Kind::relative_motion};
    int value_index = 0;
    for (int valuator = 0; valuator < 2 && valuator < raw.valuators.mask_len * 8; ++valuator) {
        if (!XIMaskIsSet(raw.valuators.mask, valuator)) continue;
        const auto distance = static_cast<int32_t>(raw.raw_values[value_index++]);
        (valuator == 0 ? motion.dx : motion.dy) = distance;
    }
    return motion;
}

struct WatchedKeycodes {
    KeyCode pause;
    KeyCode scroll_lock;
    KeyCode left_ctrl;
    KeyCode right_ctrl;
};

bool program_window_has_focus(Display* display) {
    Window focus = None;
    int revert_to = 0;
    XGetInputFocus(display, &focus, &revert_to);
    const std::optional<uint64_t> program = program_window_id();
    return program && focus == static_cast<Window>(*program);
}

// Waits for the next event on the connection, or for the stop: false once asked to stop.
bool wait_for_event_or_stop(Display* display) {
    while (XPending(display) == 0) {
        pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0},
                           {key_watch.stop_pipe[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0 && errno != EINTR) return false;
        if (waits[1].revents != 0) return false;
    }
    return true;
}

void note_watcher_stopped() {
    key_watch.watcher_running.store(false);
}

void watch(Display* display, int xinput_opcode, WatchedKeycodes keys) {
    bool ctrl_held[2] = {false, false};
    bool break_down = false;
    while (wait_for_event_or_stop(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (handle_drop_event(display, event)) continue;
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != xinput_opcode ||
            !XGetEventData(display, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        if (cookie->evtype == XI_RawMotion) {
            const RawInputEvent motion = relative_motion_of(*raw);
            XFreeEventData(display, cookie);
            if ((motion.dx != 0 || motion.dy != 0) && program_window_has_focus(display))
                queue_raw_input(motion);
            continue;
        }
        const bool down = cookie->evtype == XI_RawKeyPress;
        const KeyCode keycode = static_cast<KeyCode>(raw->detail);
        XFreeEventData(display, cookie);

        if (keycode == keys.left_ctrl) ctrl_held[0] = down;
        if (keycode == keys.right_ctrl) ctrl_held[1] = down;
        if (!program_window_has_focus(display)) continue;
        if (const std::optional<uint16_t> scan_code = scan_code_of_keycode(keycode))
            queue_raw_input(
                {.kind = RawInputEvent::Kind::key, .scan_code = *scan_code, .down = down});
        if (keycode != keys.pause && keycode != keys.scroll_lock) continue;
        if (keycode == keys.scroll_lock) {
            queue_event({WatchedKey::scroll_lock, down});
        } else if (down && (ctrl_held[0] || ctrl_held[1])) {
            break_down = true;
            queue_event({WatchedKey::ctrl_break, true});
        } else if (!down && break_down) {
            break_down = false; // the release of Ctrl+Break is not reported
        } else {
            queue_event({WatchedKey::pause, down});
        }
    }
    note_watcher_stopped();
}

void start_watcher(Display* display, int xinput_opcode, WatchedKeycodes keys) {
    if (pipe2(key_watch.stop_pipe, O_CLOEXEC) != 0) key_watch.stop_pipe[0] = -1;
    key_watch.watcher_running.store(true);
    std::thread(watch, display, xinput_opcode, keys).detach();
}

bool keycode_down(const char (&keymap)[32], KeyCode keycode) {
    return keycode != 0 && (keymap[keycode / 8] & (1 << (keycode % 8))) != 0;
}

} // namespace

bool enter_key_held() {
    std::lock_guard lock(key_watch.state_display_lock);
    if (key_watch.state_display == nullptr) key_watch.state_display = XOpenDisplay(nullptr);
    if (key_watch.state_display == nullptr) return false;
    char keymap[32] = {};
    XQueryKeymap(key_watch.state_display, keymap);
    return keycode_down(keymap, XKeysymToKeycode(key_watch.state_display, XK_Return)) ||
           keycode_down(keymap, XKeysymToKeycode(key_watch.state_display, XK_KP_Enter));
}

bool start_watching_window_keys() {
    // The watcher blocks in XNextEvent, so it gets a connection no other thread touches.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    // Files dropped on the window come to the same thread, with or without XInput2.
    const bool receives_drops = start_drop_target(display);
    int opcode = 0;
    int first_event = 0;
    int first_error = 0;
    int major = 2;
    int minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &first_event, &first_error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        if (receives_drops) {
            start_watcher(display, -1, WatchedKeycodes{});
        } else {
            XCloseDisplay(display);
        }
        return false;
    }
    unsigned char mask_bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask_bits, XI_RawKeyPress);
    XISetMask(mask_bits, XI_RawKeyRelease);
    XISetMask(mask_bits, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, sizeof(mask_bits), mask_bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    const WatchedKeycodes keys{
        XKeysymToKeycode(display, XK_Pause),
        XKeysymToKeycode(display, XK_Scroll_Lock),
        XKeysymToKeycode(display, XK_Control_L),
        XKeysymToKeycode(display, XK_Control_R),
    };
    start_watcher(display, opcode, keys);
    return true;
}

void stop_watching_window_keys() {
    // A watcher stuck in a dead connection must not hold the exit up for long. This runs once,
    // at the end, so a short sleep between looks costs nothing at rest.
    constexpr auto patience = std::chrono::milliseconds(250);
    constexpr auto look_period = std::chrono::milliseconds(1);
    if (!key_watch.watcher_running.load() || key_watch.stop_pipe[1] < 0) return;
    const char stop = 1;
    if (write(key_watch.stop_pipe[1], &stop, 1) != 1) return;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (key_watch.watcher_running.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(look_period);
}

std::optional<WatchedKeyEvent> take_watched_key_event() {
    return key_watch.watched_keys.take();
}

std::optional<RawInputEvent> take_raw_input_event() {
    return key_watch.raw_input.take();
}

} // namespace platform
