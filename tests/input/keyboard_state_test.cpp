// The system keyboard's state: start-up seeding and lock keys through the test seam, and the
// X11 functions themselves when a display is there.
#include "platform/keyboard_state.h"
#include "runtime/input/key_reading.h"
#include "runtime/input/key_seeding.h"
#include "runtime/input/lock_keys.h"

#include "runtime/core/conventional_memory.h"
#include "tests/input/key_pipeline_fixture.h"

#include <poll.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

namespace kc = key_code;
using platform::KeyboardState;
using platform::LockKey;
using platform::LockStates;

// A keyboard the test sets up; lock presses flip its locks like the system would.
KeyboardState fake_keyboard;
// Each lock key the fake is asked to press is recorded here, so a test can count the presses and
// check which key was pressed.
std::vector<LockKey> pressed_lock_keys;

// Stands in for the system toggling a lock when its key is pressed.
void flip(bool& lock) {
    lock = !lock;
}

// The fake seam has three callbacks: one returns the whole fake keyboard, one returns only its
// locks, and one records a lock key press and toggles that lock. As a result, a later read sees
// the new state just as it would after a real press.
const platform::KeyboardStateFunctions fake_functions{
    [] { return fake_keyboard; },
    [] { return fake_keyboard.locks; },
    [](LockKey key) {
        pressed_lock_keys.push_back(key);
        // The conditional picks a reference to one lock. Any key other than Caps Lock or Num Lock
        // falls through to Scroll Lock.
        flip(key == LockKey::caps_lock  ? fake_keyboard.locks.caps_lock
             : key == LockKey::num_lock ? fake_keyboard.locks.num_lock
                                        : fake_keyboard.locks.scroll_lock);
    },
};

class KeyboardStateTest : public KeyPipelineTest {
  protected:
    // The seam that was installed before is kept, so that TearDown can put it back once the test
    // is done.
    void SetUp() override {
        reset();
        previous_ = platform::set_keyboard_state_functions(&fake_functions);
    }
    // Tests that loop over cases call this between cases. It resets the pipeline, the fake
    // keyboard and the press record without installing the seam again.
    void reset() {
        KeyPipelineTest::SetUp();
        fake_keyboard = {};
        pressed_lock_keys.clear();
    }
    void TearDown() override { platform::set_keyboard_state_functions(previous_); }

  private:
    // This is the seam that was in place before SetUp, and TearDown restores it.
    const platform::KeyboardStateFunctions* previous_ = nullptr;
};

// Seeding should make the pipeline hold every lock and modifier the system reports, while queuing
// nothing as a typed key.
TEST_F(KeyboardStateTest, SeedingHoldsTheSystemsLocksAndModifiersWithoutKeyHits) {
    fake_keyboard.locks = {true, true, true};
    fake_keyboard.left_shift = true;
    fake_keyboard.right_ctrl = true;
    fake_keyboard.left_alt = true;
    seed_key_pipeline_from_keyboard();

    for (KeyCode code : {kc::caps_lock, kc::num_lock, kc::scroll_lock_on, kc::left_shift,
                         kc::right_ctrl, kc::left_alt}) {
        // All three locks and all three set modifiers read as held. The unset right Shift stays
        // released.
        EXPECT_EQ(key_is_held(code), 1) << code;
    }
    EXPECT_EQ(key_is_held(kc::right_shift), 0);
    // The six set inputs give six distinct bits: 2 + 4 + 8 + 16 + 32 + 64 = 126.
    EXPECT_EQ(conventional_memory[0x417], 2 | 4 | 8 | 16 | 32 | 64);
    EXPECT_EQ(conventional_memory[0x418], 2);
    EXPECT_EQ(conventional_memory[0x496], 16 | 1);
    // Seeding leaves no key hit to be read.
    EXPECT_EQ(read_key_hit(), 0);
    EXPECT_EQ(runtime_control.suspend_requested, 0) << "Num Lock with Ctrl held is no Pause here";
}

TEST_F(KeyboardStateTest, SeedingKeepsTheSystemsScrollLockWhileItsKeyIsHeld) {
    // The Scroll Lock key is held in both cases, yet the lock's held state and its bit of 16
    // follow the system's lock and not the key.
    for (bool on : {false, true}) {
        reset();
        fake_keyboard.locks.scroll_lock = on;
        fake_keyboard.scroll_lock_key = true;
        seed_key_pipeline_from_keyboard();
        EXPECT_EQ(key_is_held(kc::scroll_lock_on), on ? 1 : 0);
        EXPECT_EQ(key_is_held(kc::scroll_lock_key), 1);
        EXPECT_EQ(conventional_memory[0x417], on ? 16 : 0);
        EXPECT_EQ(runtime_control.exit_now, 0);
    }
}

// Each case gives a starting Num Lock state, an action and whether a press is expected. Action 1
// presses only from off, and action 2 only from on. Action 0 from off and action 3 from on also
// press.
TEST_F(KeyboardStateTest, SetLockKeyPressesTheKeyOnlyWhenTheStateMustChange) {
    const struct {
        bool on;
        int32_t action;
        bool pressed;
    } cases[] = {{false, 1, true},  {true, 1, false}, {true, 2, true},
                 {false, 2, false}, {false, 0, true}, {true, 3, true}};
    for (const auto& c : cases) {
        reset();
        fake_keyboard.locks.num_lock = c.on;
        set_lock_key(LockKey::num_lock, c.action);
        // The count is the number of presses the fake recorded. It is 0 when the lock already
        // matched, and 1 otherwise.
        EXPECT_EQ(pressed_lock_keys.size(), c.pressed ? 1u : 0u) << c.on << " " << c.action;
        if (c.pressed) {
            EXPECT_EQ(pressed_lock_keys[0], LockKey::num_lock);
        }
    }
}

TEST_F(KeyboardStateTest, ReportedLockStatesReachThePipelineWhenApplied) {
    apply_reported_lock_states(); // nothing reported yet
    EXPECT_EQ(read_key_hit(), 0);

    // Reporting only stores the states. A later apply call is what moves them into the pipeline.
    report_system_lock_states({true, false, true});
    EXPECT_EQ(key_is_held(kc::caps_lock), 0) << "only the window side applies them";
    apply_reported_lock_states();
    apply_reported_lock_states(); // already in line: nothing more
    EXPECT_EQ(key_is_held(kc::caps_lock), 1);
    EXPECT_EQ(key_is_held(kc::scroll_lock_on), 1);
    EXPECT_EQ(conventional_memory[0x417], 16 | 64);
    // A lock turning on gives its key code as a key hit.
    EXPECT_EQ(read_key_hit(), kc::caps_lock);
    EXPECT_EQ(read_key_hit(), 0) << "Scroll Lock's state changes without a key event";

    report_system_lock_states({false, true, false});
    apply_reported_lock_states();
    // A lock turning off gives the negated code. Here Caps Lock goes off (giving -caps_lock), then
    // Num Lock comes on.
    EXPECT_EQ(read_key_hit(), -kc::caps_lock);
    EXPECT_EQ(read_key_hit(), kc::num_lock);
    EXPECT_EQ(conventional_memory[0x417], 32);
    // The test ends with an all-off report, applied once more.
    report_system_lock_states({});
    apply_reported_lock_states();
}

// The press goes through the fake, which toggles its lock. Reading the lock states back gives the
// toggled value, and reporting and applying it brings the pipeline's held state in line.
TEST_F(KeyboardStateTest, SetLockKeyThenPollingBringsTheHeldStateInLine) {
    set_lock_key(LockKey::caps_lock, 1);
    report_system_lock_states(platform::read_lock_states());
    apply_reported_lock_states();
    EXPECT_EQ(key_is_held(kc::caps_lock), 1);
    set_lock_key(LockKey::caps_lock, 2);
    report_system_lock_states(platform::read_lock_states());
    apply_reported_lock_states();
    EXPECT_EQ(key_is_held(kc::caps_lock), 0);
    report_system_lock_states({});
}

// The X11 functions on a connection of their own: a thread whose DISPLAY names no server.
TEST(KeyboardStateX11Test, WithoutADisplayEverythingReadsOff) {
    // DISPLAY is saved before it is replaced, and restored after the thread has ended.
    const char* display = std::getenv("DISPLAY");
    const std::optional<std::string> saved =
        display ? std::optional<std::string>(display) : std::nullopt;
    setenv("DISPLAY", ":4093", 1);
    KeyboardState state;
    // These fields are set to true first, so that the expectations show the read cleared them.
    state.locks.caps_lock = state.left_alt = true;
    // The X11 functions run on their own thread, so they open their connection while DISPLAY still
    // names no server.
    std::thread([&] {
        const auto& x11 = platform::x11_keyboard_state_functions();
        x11.press_lock_key(LockKey::caps_lock); // nothing to press on: no effect, no crash
        state = x11.read_keyboard_state();
    }).join();
    // DISPLAY is put back as it was, or removed if it was not set.
    if (saved) {
        setenv("DISPLAY", saved->c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    EXPECT_FALSE(state.locks.caps_lock || state.locks.num_lock || state.locks.scroll_lock);
    EXPECT_FALSE(state.left_shift || state.right_shift || state.left_ctrl || state.right_ctrl ||
                 state.left_alt || state.right_alt || state.scroll_lock_key);
}

TEST(KeyboardStateX11Test, PressingALockKeyTogglesItOnTheServer) {
    // This test needs a real X server, so it is skipped without one.
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    const auto& x11 = platform::x11_keyboard_state_functions();
    // Only these two: X's default keymap gives the Scroll Lock key no lock of its own.
    for (LockKey key : {LockKey::caps_lock, LockKey::num_lock}) {
        const auto is_on = [&] {
            const LockStates locks = x11.read_lock_states();
            return key == LockKey::caps_lock ? locks.caps_lock : locks.num_lock;
        };
        // Each lock is pressed twice, so the display's lock state ends as it began.
        const bool before = is_on();
        x11.press_lock_key(key);
        EXPECT_NE(is_on(), before) << static_cast<int>(key);
        x11.press_lock_key(key);
        EXPECT_EQ(is_on(), before) << static_cast<int>(key);
    }
    const KeyboardState state = x11.read_keyboard_state();
    // After the lock presses, the read should report no modifier as held.
    EXPECT_FALSE(state.left_shift || state.left_ctrl || state.left_alt) << "nothing is held";
}

// The window side's way to follow the locks: the server's indicator events on the thread's own
// connection.
TEST(KeyboardStateX11Test, IndicatorEventsFollowALockPress) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    // The watch and the takes run on one thread, so they share that thread's connection.
    std::thread([] {
        // The watch returns a descriptor that can be polled. A second call on the same thread
        // returns the same one.
        const int events = platform::watch_lock_states();
        ASSERT_GE(events, 0);
        EXPECT_EQ(platform::watch_lock_states(), events) << "one connection, watched once";
        const std::optional<LockStates> first = platform::take_lock_state_changes();
        ASSERT_TRUE(first.has_value()) << "the first take reports the states as they are";
        EXPECT_EQ(platform::take_lock_state_changes(), std::nullopt) << "nothing changed since";
        const auto& x11 = platform::x11_keyboard_state_functions();
        // Waits on the descriptor, as the window thread does, until an event brings a state.
        const auto next_change = [events] {
            std::optional<LockStates> states = platform::take_lock_state_changes();
            // This tries at most 50 waits of up to 100 ms each, about 5 s in all. The result of
            // each poll is not checked, only whether a take then yields a state.
            for (int waits = 0; !states && waits < 50; ++waits) {
                pollfd waited{events, POLLIN, 0};
                poll(&waited, 1, 100);
                states = platform::take_lock_state_changes();
            }
            return states;
        };
        x11.press_lock_key(LockKey::caps_lock);
        const std::optional<LockStates> pressed = next_change();
        ASSERT_TRUE(pressed.has_value()) << "no indicator event came";
        // Pressing Caps Lock should change only Caps Lock, so Num Lock keeps its first value.
        EXPECT_NE(pressed->caps_lock, first->caps_lock);
        EXPECT_EQ(pressed->num_lock, first->num_lock);
        x11.press_lock_key(LockKey::caps_lock);
        const std::optional<LockStates> restored = next_change();
        ASSERT_TRUE(restored.has_value()) << "no indicator event came";
        // The second press brings Caps Lock back to its first value.
        EXPECT_EQ(restored->caps_lock, first->caps_lock);
    }).join();
}

TEST(KeyboardStateX11Test, WithoutADisplayThereIsNothingToWatch) {
    const char* display = std::getenv("DISPLAY");
    const std::optional<std::string> saved =
        display ? std::optional<std::string>(display) : std::nullopt;
    setenv("DISPLAY", ":4093", 1);
    int events = 0;
    // This holds a value, not nullopt, so the expectation shows the take wrote nullopt.
    std::optional<LockStates> states = LockStates{};
    std::thread([&] {
        events = platform::watch_lock_states();
        states = platform::take_lock_state_changes();
    }).join();
    if (saved) {
        setenv("DISPLAY", saved->c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    // With no server, the watch gives -1 and the take gives no states.
    EXPECT_EQ(events, -1);
    EXPECT_EQ(states, std::nullopt);
}

} // namespace
