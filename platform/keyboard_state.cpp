// Keyboard state through Xlib: XKB indicators for the locks, the keymap for held keys, XTest
// for pressing lock keys.
#include "platform/keyboard_state.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <atomic>
#include <utility>

namespace platform {
namespace {

// A connection of this layer's own, one per thread, so that the window thread's lock-state
// events and the module thread's lock presses never share an Xlib connection. Opened on first use;
// a thread that finds no display does not try again. The runtime's threads live as long as the
// process, so one connection each is all it ever opens.
class XConnection {
  public:
    XConnection() {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) return;
        int opcode = 0, error = 0;
        int major = XkbMajorVersion, minor = XkbMinorVersion;
        has_xkb_ = XkbQueryExtension(display_, &opcode, &xkb_event_type_, &error, &major, &minor);
        int xtest_event = 0, xtest_error = 0, xtest_major = 0, xtest_minor = 0;
        has_xtest_ =
            XTestQueryExtension(display_, &xtest_event, &xtest_error, &xtest_major, &xtest_minor);
        if (has_xkb_) find_indicators();
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* display() const { return display_; }
    bool has_xkb() const { return has_xkb_; }
    bool has_xtest() const { return has_xtest_; }
    // The indicator bit of each lock, in LockKey order.
    unsigned indicator_bit(LockKey key) const { return indicator_bits_[static_cast<int>(key)]; }
    unsigned lock_indicator_bits() const {
        return indicator_bits_[0] | indicator_bits_[1] | indicator_bits_[2];
    }
    // The type every XKB event arrives with; xkb_type tells them apart.
    int xkb_event_type() const { return xkb_event_type_; }

    // Lock-state watching: asked for once; the first take reports the states as they are.
    bool watching() const { return watching_; }
    void start_watching() {
        XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbIndicatorStateNotify,
                              lock_indicator_bits(), lock_indicator_bits());
        XFlush(display_);
        watching_ = true;
        first_take_ = true;
    }
    bool take_first() { return std::exchange(first_take_, false); }

  private:
    // The usual indices (0 Caps, 1 Num, 2 Scroll) unless the keymap names them elsewhere.
    void find_indicators() {
        constexpr const char* names[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
        for (int i = 0; i < 3; ++i) {
            const Atom name = XInternAtom(display_, names[i], False);
            int index = -1;
            if (XkbGetNamedIndicator(display_, name, &index, nullptr, nullptr, nullptr) &&
                index >= 0 && index < 32) {
                indicator_bits_[i] = 1u << index;
            }
        }
    }

    Display* display_ = nullptr;
    bool has_xkb_ = false;
    bool has_xtest_ = false;
    int xkb_event_type_ = 0;
    bool watching_ = false;
    bool first_take_ = false;
    std::array<unsigned, 3> indicator_bits_{1u, 2u, 4u};
};

// Never closed: the X server drops it when the process ends. A thread-local destructor would
// close it during exit, while the process may be ending because that very connection was lost.
XConnection& connection() {
    thread_local XConnection* connection = new XConnection;
    return *connection;
}

KeySym lock_key_symbol(LockKey key) {
    switch (key) {
    case LockKey::caps_lock:
        return XK_Caps_Lock;
    case LockKey::num_lock:
        return XK_Num_Lock;
    case LockKey::scroll_lock:
        return XK_Scroll_Lock;
    }
    return NoSymbol;
}

LockStates lock_states_of_indicators(const XConnection& x, unsigned indicators) {
    return {(indicators & x.indicator_bit(LockKey::caps_lock)) != 0,
            (indicators & x.indicator_bit(LockKey::num_lock)) != 0,
            (indicators & x.indicator_bit(LockKey::scroll_lock)) != 0};
}

LockStates x11_read_lock_states() {
    XConnection& x = connection();
    unsigned indicators = 0;
    if (x.display() == nullptr || !x.has_xkb() ||
        XkbGetIndicatorState(x.display(), XkbUseCoreKbd, &indicators) != Success) {
        return {};
    }
    return lock_states_of_indicators(x, indicators);
}

KeyboardState x11_read_keyboard_state() {
    KeyboardState state;
    state.locks = x11_read_lock_states();
    Display* display = connection().display();
    if (display == nullptr) return state;
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    const auto held = [&](KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        return code != 0 && (keymap[code / 8] & (1 << (code % 8))) != 0;
    };
    state.scroll_lock_key = held(XK_Scroll_Lock);
    state.left_shift = held(XK_Shift_L);
    state.right_shift = held(XK_Shift_R);
    state.left_ctrl = held(XK_Control_L);
    state.right_ctrl = held(XK_Control_R);
    state.left_alt = held(XK_Alt_L);
    // Layouts with AltGr give the right Alt key the level-three shift instead of Alt_R.
    state.right_alt = held(XK_Alt_R) || held(XK_ISO_Level3_Shift);
    return state;
}

void x11_press_lock_key(LockKey key) {
    XConnection& x = connection();
    if (x.display() == nullptr || !x.has_xtest()) return;
    const KeyCode code = XKeysymToKeycode(x.display(), lock_key_symbol(key));
    if (code == 0) return;
    XTestFakeKeyEvent(x.display(), code, True, CurrentTime);
    XTestFakeKeyEvent(x.display(), code, False, CurrentTime);
    // Wait until the server has handled both, so the next read sees the new lock state.
    XSync(x.display(), False);
}

constexpr KeyboardStateFunctions x11_functions{x11_read_keyboard_state, x11_read_lock_states,
                                               x11_press_lock_key};

std::atomic<const KeyboardStateFunctions*> current_functions{&x11_functions};

} // namespace

KeyboardState read_keyboard_state() {
    return current_functions.load()->read_keyboard_state();
}

LockStates read_lock_states() {
    return current_functions.load()->read_lock_states();
}

void press_lock_key(LockKey key) {
    current_functions.load()->press_lock_key(key);
}

int watch_lock_states() {
    XConnection& x = connection();
    if (x.display() == nullptr || !x.has_xkb()) return -1;
    if (!x.watching()) x.start_watching();
    return ConnectionNumber(x.display());
}

std::optional<LockStates> take_lock_state_changes() {
    XConnection& x = connection();
    if (!x.watching()) return std::nullopt;
    std::optional<LockStates> states;
    // The round trip comes before the events are taken, so none is left waiting behind it.
    if (x.take_first()) states = x11_read_lock_states();
    while (XPending(x.display()) > 0) {
        XEvent event;
        XNextEvent(x.display(), &event);
        if (event.type != x.xkb_event_type()) continue;
        const auto& xkb_event = reinterpret_cast<const XkbEvent&>(event);
        if (xkb_event.any.xkb_type == XkbIndicatorStateNotify)
            states = lock_states_of_indicators(x, xkb_event.indicators.state);
    }
    return states;
}

const KeyboardStateFunctions* set_keyboard_state_functions(const KeyboardStateFunctions* table) {
    return current_functions.exchange(table);
}

const KeyboardStateFunctions& x11_keyboard_state_functions() {
    return x11_functions;
}

} // namespace platform
