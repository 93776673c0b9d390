// key_down and key_up: the stores they feed, the runtime's own keys and key traps.
#include "tests/input/key_pipeline_fixture.h"

#include "runtime/core/conventional_memory.h"
#include "runtime/values/string_desc.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

namespace kc = key_code;
using Pair = std::pair<int, int>;
using Pairs = std::vector<Pair>;

// One press and release of a reaches all three stores. The key-hit queue gets the code and then
// its negative. The BIOS buffer gets one (character, scan code) pair, on the press only. The port
// gets the make byte 0x1E, then the break byte 0x1E + 128 = 0x9E.
TEST_F(KeyPipelineTest, PressAndReleaseOfAFillEveryStore) {
    key_down('a');
    EXPECT_EQ(key_is_held('a'), 1);
    // The press sets key_seen to 1, which the wait tests elsewhere clear and then watch.
    EXPECT_EQ(key_seen, 1);
    key_up('a');
    EXPECT_EQ(key_is_held('a'), 0);

    EXPECT_EQ(all_key_hit_codes(), (std::vector<KeyCode>{97, -97}));
    EXPECT_EQ(all_bios_keys(), (Pairs{{97, 0x1E}}));
    EXPECT_EQ(all_port_bytes(), (std::vector<int>{0x1E, 0x9E}));
}

// One BIOS case: the modifiers held first, the key then pressed, the pairs the buffer must hold
// afterwards (empty when the combination stores nothing), and a label for failure output.
struct BiosCase {
    std::vector<KeyCode> modifiers;
    KeyCode code;
    Pairs stored;
    const char* what;
};

TEST_F(KeyPipelineTest, EachKeyStoresTheBiosPairOfItsModifierColumn) {
    // Alt+a keeps the letter's scan code with character 0, and Alt wins over Ctrl when both are
    // held. Shift swaps the keypad's two forms: with Shift, 100257 stores End's pair (0, 0x4F),
    // while 200001 types '1'.
    const BiosCase cases[] = {
        {{}, kc::f1, {{0, 0x3B}}, "F1"},
        {{kc::left_shift}, kc::f1, {{0, 0x54}}, "Shift+F1"},
        {{kc::right_alt}, kc::f1, {{0, 0x68}}, "Alt+F1"},
        {{kc::left_ctrl}, kc::f1, {{0, 0x5E}}, "Ctrl+F1"},
        {{kc::left_shift}, 'A', {{'A', 0x1E}}, "Shift+A"},
        {{kc::right_ctrl}, 'a', {{1, 0x1E}}, "Ctrl+a"},
        {{kc::left_alt}, 'a', {{0, 0x1E}}, "Alt+a"},
        {{kc::left_alt, kc::left_ctrl}, 'a', {{0, 0x1E}}, "Alt comes before Ctrl"},
        {{kc::left_alt}, '1', {{0, 0x78}}, "Alt+1"},
        {{kc::left_shift}, 9, {{0, 0x0F}}, "Shift+Tab"},
        {{kc::left_ctrl}, 13, {{10, 0x1C}}, "Ctrl+Enter"},
        {{kc::left_ctrl}, '5', {}, "Ctrl+5 is no BIOS key"},
        {{kc::left_alt}, ' ', {}, "Alt+space is no BIOS key"},
        {{}, 200, {{200, 0}}, "a character without a key"},
        {{}, 0, {{0, 0}}, "the code 0"},
        {{}, kc::delete_key, {{0, 0x53}}, "Delete"},
        {{}, kc::keypad_centre, {{0, 0x4C}}, "an extended code without a row"},
        {{}, 100257, {{'1', 0x4F}}, "keypad 1"},
        {{kc::left_shift}, 100257, {{0, 0x4F}}, "Shift+keypad 1"},
        {{kc::left_ctrl}, 100257, {{0, 0x75}}, "Ctrl+keypad 1"},
        {{}, kc::keypad_point, {{'.', 0x53}}, "keypad point"},
        {{}, 200001, {{0, 0x4F}}, "keypad 1 as End"},
        {{kc::left_shift}, 200001, {{'1', 0x4F}}, "Shift+keypad End types 1"},
        {{}, kc::keypad_enter, {{13, 0x1C}}, "keypad Enter"},
        {{kc::left_alt}, kc::keypad_enter, {{0, 0xA6}}, "Alt+keypad Enter"},
        {{}, kc::keypad_slash, {{'/', 0x35}}, "keypad /"},
        {{}, kc::left_shift, {}, "a modifier alone"},
    };
    // The whole table runs inside one test, so SetUp is called again to reset the stores and the
    // held keys between cases.
    for (const auto& c : cases) {
        SetUp();
        for (KeyCode modifier : c.modifiers)
            key_down(modifier);
        // Emptying after the modifiers are down leaves only the pairs the last key adds; a
        // modifier alone stores none, as the final case shows.
        empty_stores();
        key_down(c.code);
        EXPECT_EQ(all_bios_keys(), c.stored) << c.what;
    }
}

// A keypad key queues the character or navigation code it stands for, not its own number, and
// marks both press and release with the keypad flag. Code 0 is queued as kc::code_zero, because
// read_key_hit returns 0 for an empty queue.
TEST_F(KeyPipelineTest, KeypadKeysQueueWhatTheyTypeWithTheKeypadFlag) {
    const struct {
        KeyCode code;
        KeyCode queued;
        bool keypad;
    } cases[] = {
        {100257, '1', true},       {kc::keypad_enter, 13, true},   {100268, '*', true},
        {200001, kc::end, true},   {200010, kc::delete_key, true}, {kc::end, kc::end, false},
        {0, kc::code_zero, false},
    };
    // No SetUp runs between these cases, so each size-2 check expects all_key_hits to leave the
    // queue empty for the next case.
    for (const auto& c : cases) {
        key_down(c.code);
        key_up(c.code);
        const auto hits = all_key_hits();
        // ASSERT stops the case before hits[1] is indexed if fewer entries came.
        ASSERT_EQ(hits.size(), 2u) << c.code;
        EXPECT_EQ(hits[0].code, c.queued) << c.code;
        EXPECT_EQ(hits[1].code, -c.queued) << c.code;
        EXPECT_EQ(hits[0].keypad, c.keypad) << c.code;
        EXPECT_EQ(hits[1].keypad, c.keypad) << c.code;
    }
}

// A held keypad key answers for the character or code it stands for: holding 100271 makes
// key_is_held(13) return 1. This only works in that direction: holding 13 does not answer 100271,
// keypad 2 does not answer '8', and one Shift does not answer for the other.
TEST_F(KeyPipelineTest, KeyIsHeldAnswersForTheKeypadKeysAKeyStandsFor) {
    const struct {
        KeyCode held;
        KeyCode asked;
        int32_t expected;
    } cases[] = {
        {100271, 13, 1},
        {100256, '0', 1},
        {100265, '9', 1},
        {100266, '.', 1},
        {100270, '+', 1},
        {200000, kc::insert, 1},
        {200005, kc::keypad_centre, 1},
        {200010, kc::delete_key, 1},
        {100258, '8', 0},
        {13, 100271, 0},
        {100269, 0x4A00, 0},
        {kc::left_shift, kc::right_shift, 0},
    };
    for (const auto& c : cases) {
        hold_key(c.held);
        EXPECT_EQ(key_is_held(c.asked), c.expected) << c.held << " asked as " << c.asked;
        unhold_key(c.held);
        // Releasing the held key must bring the answer back to 0, so the 1 came from that key and
        // not from leftover state.
        EXPECT_EQ(key_is_held(c.asked), 0);
    }
}

// Holding 200 distinct codes pushes the held set past its first block. Every one must still answer
// as held, and after 1100 is freed a new code must be taken in while the other 199 stay held.
TEST_F(KeyPipelineTest, TheHeldSetGrowsPastItsFirstBlockAndReusesFreedSlots) {
    for (KeyCode code = 1000; code < 1200; ++code)
        hold_key(code);
    hold_key(1100); // already held: nothing changes
    for (KeyCode code = 1000; code < 1200; ++code)
        ASSERT_EQ(key_is_held(code), 1) << code;
    // One unhold clears 1100 even though it was held twice, so a duplicate hold adds no second
    // entry.
    unhold_key(1100);
    EXPECT_EQ(key_is_held(1100), 0);
    EXPECT_EQ(key_is_held(1101), 1);
    hold_key(5000);
    EXPECT_EQ(key_is_held(5000), 1);
    for (KeyCode code = 1000; code < 1200; ++code)
        unhold_key(code);
    EXPECT_EQ(key_is_held(1199), 0);
}

// Three presses without a release put three entries in the queue and three pairs in the BIOS
// buffer. The port gets the make byte once, so a repeat of a key already held is not sent to it
// again.
TEST_F(KeyPipelineTest, HeldKeyRepeatsReachQueueAndBiosBufferButCollapseOnThePort) {
    press({'a', 'a', 'a'});
    key_up('a');
    EXPECT_EQ(all_key_hit_codes(), (std::vector<KeyCode>{97, 97, 97, -97}));
    EXPECT_EQ(all_bios_keys(), (Pairs{{97, 0x1E}, {97, 0x1E}, {97, 0x1E}}));
    EXPECT_EQ(all_port_bytes(), (std::vector<int>{0x1E, 0x9E}));
}

// With 20 presses, the BIOS buffer takes the first 15 (a to o) while the queue takes all 20. p to
// t wait outside the buffer.
TEST_F(KeyPipelineTest, KeysBeyondTheFifteenthWaitInOrderUntilTheBiosBufferHasRoom) {
    for (KeyCode c = 'a'; c < 'a' + 20; ++c)
        key_down(c);
    Pairs bios = all_bios_keys();
    ASSERT_EQ(bios.size(), 15u);
    EXPECT_EQ(bios.front(), Pair('a', 0x1E));
    EXPECT_EQ(bios.back().first, 'o');
    const auto hits = all_key_hit_codes();
    ASSERT_EQ(hits.size(), 20u);
    EXPECT_EQ(hits.back(), 't');

    // The window side moves the waiting keys in once the module has read the buffer.
    bios_keyboard_buffer_refill();
    key_down('u');
    bios = all_bios_keys();
    std::string typed;
    for (const Pair& key : bios)
        typed.push_back(static_cast<char>(key.first));
    EXPECT_EQ(typed, "pqrstu");
}

// a to r are pressed, so p, q and r wait for room. The clear drops them as well, the refill then
// finds nothing to move, and z is stored with scan code 0x2C.
TEST_F(KeyPipelineTest, ClearingTheBiosBufferAlsoDropsTheKeysWaitingForRoom) {
    for (KeyCode c = 'a'; c < 'a' + 18; ++c)
        key_down(c);
    bios_keyboard_buffer_clear();
    bios_keyboard_buffer_refill();
    EXPECT_TRUE(all_bios_keys().empty());
    key_down('z');
    EXPECT_EQ(all_bios_keys(), (Pairs{{'z', 0x2C}}));
}

// At the start both flag bytes are 0 and 0x496 holds 16. Holding Caps Lock, Num Lock, right Shift,
// left Ctrl and right Alt sets 0x417 to 1|4|8|32|64 = 109 and 0x418 to 1, and adds 2 to 0x496.
TEST_F(KeyPipelineTest, StatusBytesMirrorTheHeldModifiersLocksAndStates) {
    EXPECT_EQ(conventional_memory[0x417], 0);
    EXPECT_EQ(conventional_memory[0x418], 0);
    EXPECT_EQ(conventional_memory[0x496], 16);

    press({kc::caps_lock, kc::num_lock, kc::right_shift, kc::left_ctrl, kc::right_alt});
    EXPECT_EQ(conventional_memory[0x417], 1 | 4 | 8 | 32 | 64);
    EXPECT_EQ(conventional_memory[0x418], 1);
    EXPECT_EQ(conventional_memory[0x496], 16 | 2);

    key_up(kc::left_ctrl);
    key_down(kc::right_ctrl);
    key_down(kc::scroll_lock_key); // with Ctrl held this is a break key, not a toggle
    EXPECT_EQ(runtime_control.exit_now, 1);
    EXPECT_EQ(conventional_memory[0x496], 16 | 2 | 1);
    // The other keys are still held, so bit 1 of 0x418 clearing here shows it follows left Ctrl
    // alone.
    EXPECT_EQ(conventional_memory[0x418] & 1, 0);
}

// A lone, first press of Insert flips kc::insert_mode_on and bit 128 of 0x417. Bit 128 of 0x418 is
// set only while Insert is down. A repeat while held, or a press with Shift held, does not flip
// the mode, and the next lone press turns it off.
TEST_F(KeyPipelineTest, InsertTogglesInsertModeOnlyWhenPressedAloneAndNotRepeated) {
    key_down(kc::insert);
    EXPECT_EQ(key_is_held(kc::insert_mode_on), 1);
    EXPECT_EQ(conventional_memory[0x417], 128);
    EXPECT_EQ(conventional_memory[0x418], 128);
    key_down(kc::insert); // a repeat while held
    EXPECT_EQ(key_is_held(kc::insert_mode_on), 1);
    key_up(kc::insert);
    EXPECT_EQ(conventional_memory[0x418], 0);

    key_down(kc::left_shift);
    key_down(kc::insert);
    key_up(kc::insert);
    EXPECT_EQ(key_is_held(kc::insert_mode_on), 1);
    key_up(kc::left_shift);

    key_down(kc::insert);
    EXPECT_EQ(key_is_held(kc::insert_mode_on), 0);
    EXPECT_EQ(conventional_memory[0x417], 0);
}

// Scroll Lock toggles kc::scroll_lock_on and bit 16 of 0x417, and holds bit 16 of 0x418 while
// down. The port gets 70, then 70 + 128 = 198, then 70; the repeat sends nothing, and no BIOS pair
// is stored.
TEST_F(KeyPipelineTest, TheScrollLockKeyTogglesScrollLockAndSendsScanCode70) {
    key_down(kc::scroll_lock_key);
    key_down(kc::scroll_lock_key); // repeat: no second toggle
    EXPECT_EQ(key_is_held(kc::scroll_lock_on), 1);
    EXPECT_EQ(conventional_memory[0x417], 16);
    EXPECT_EQ(conventional_memory[0x418], 16);
    key_up(kc::scroll_lock_key);
    EXPECT_EQ(conventional_memory[0x418], 0);
    key_down(kc::scroll_lock_key);
    EXPECT_EQ(key_is_held(kc::scroll_lock_on), 0);
    EXPECT_EQ(all_port_bytes(), (std::vector<int>{70, 70 + 128, 70}));
    EXPECT_TRUE(all_bios_keys().empty());
}

// Each modifier sends its own make byte when pressed (42, 54, 56, 29, 58). Releasing left Shift
// sends 42 + 128 = 170.
TEST_F(KeyPipelineTest, ModifiersSendMakeAndBreakCodesToThePort) {
    press({kc::left_shift, kc::right_shift, kc::left_alt, kc::left_ctrl, kc::caps_lock});
    key_up(kc::left_shift);
    EXPECT_EQ(all_port_bytes(), (std::vector<int>{42, 54, 56, 29, 58, 42 + 128}));
}

// Alt+F4 sets exit_now when exit_blocking is 0. When it is 1, it sets close_requests to
// close_request_window instead. In both cases F4 reaches neither store, so only the left Alt press
// is queued.
TEST_F(KeyPipelineTest, AltF4EndsTheProgramUnlessItHandlesCloseRequests) {
    for (int32_t blocking : {0, 1}) {
        SetUp();
        runtime_control.exit_blocking = blocking;
        press({kc::left_alt, kc::f4});
        EXPECT_EQ(runtime_control.exit_now, blocking == 0 ? 1 : 0) << blocking;
        EXPECT_EQ(runtime_control.close_requests, blocking == 0 ? 0 : close_request_window);
        EXPECT_EQ(all_key_hit_codes(), (std::vector<KeyCode>{kc::left_alt})) << blocking;
        EXPECT_TRUE(all_bios_keys().empty());
    }
}

// A break needs kc::ctrl_break, or a Ctrl held with Scroll Lock or with kc::extra_break. The same
// keys without Ctrl do nothing here. A break ends the program when exit_blocking is 0 and turns
// into close_request_break when it is 1.
TEST_F(KeyPipelineTest, BreakKeysEndTheProgramOrRequestClosing) {
    const struct {
        std::vector<KeyCode> keys;
        bool breaks;
        const char* what;
    } cases[] = {
        {{kc::ctrl_break}, true, "Ctrl+Break"},
        {{kc::left_ctrl, kc::scroll_lock_key}, true, "Ctrl+Scroll Lock"},
        {{kc::right_ctrl, kc::extra_break}, true, "Ctrl and the further break key"},
        {{kc::scroll_lock_key}, false, "Scroll Lock alone"},
        {{kc::extra_break}, false, "the further break key alone"},
        {{kc::f4}, false, "F4 alone"},
    };
    for (int32_t blocking : {0, 1}) {
        for (const auto& c : cases) {
            SetUp();
            runtime_control.exit_blocking = blocking;
            for (KeyCode code : c.keys)
                key_down(code);
            const bool ends = c.breaks && blocking == 0;
            const bool requests = c.breaks && blocking == 1;
            EXPECT_EQ(runtime_control.exit_now, ends ? 1 : 0) << c.what;
            EXPECT_EQ(runtime_control.close_requests, requests ? close_request_break : 0) << c.what;
        }
    }
}

// Pause sets bit 1 of suspend_requested and flags a pending event. Its own entries are emptied
// afterwards so that only what the resuming press adds is checked.
TEST_F(KeyPipelineTest, PauseHaltsAndTheNextPressResumesWithoutReachingAnyStore) {
    key_down(kc::pause);
    EXPECT_EQ(runtime_control.suspend_requested & 1, 1);
    EXPECT_EQ(runtime_control.event_pending, 1);
    key_up(kc::pause);
    empty_stores();

    // The resuming press clears the suspend bit and sets key_seen, but it is used up: the queue,
    // the BIOS buffer and the port stay empty.
    key_down('x');
    EXPECT_EQ(runtime_control.suspend_requested & 1, 0);
    EXPECT_EQ(key_seen, 1);
    EXPECT_TRUE(all_key_hit_codes().empty());
    EXPECT_TRUE(all_bios_keys().empty());
    EXPECT_TRUE(all_port_bytes().empty());

    key_down('y'); // running again: keys flow
    EXPECT_EQ(all_bios_keys(), (Pairs{{'y', 0x15}}));
}

// Holding Ctrl turns Num Lock into the pause key. The next press, F1, resumes and is used up, so
// the BIOS buffer stays empty.
TEST_F(KeyPipelineTest, CtrlNumLockIsThePauseKey) {
    press({kc::left_ctrl, kc::num_lock});
    EXPECT_EQ(runtime_control.suspend_requested & 1, 1);
    key_down(kc::f1);
    EXPECT_EQ(runtime_control.suspend_requested & 1, 0);
    EXPECT_TRUE(all_bios_keys().empty());
}

// What the renderer does with a request: carries it out and clears it.
void carry_out_fullscreen_request() {
    // A negative request means none is pending. exchange reads the request and stores -1 in one
    // atomic step.
    if (fullscreen.request >= 0) fullscreen.mode = fullscreen.request.exchange(-1);
}

// The display state seen after one Alt+Enter: the mode and the smooth flag. The defaulted == lets
// whole sequences be compared.
struct ShownState {
    int32_t mode;
    int32_t smooth;
    bool operator==(const ShownState&) const = default;
};

// Holds left Alt, presses Enter the given number of times, and releases Alt at the end. After each
// press it checks that a full frame was forced and records the state. A still-pending request
// counts as the shown mode, so the sequence is the same whether or not the renderer ran.
std::vector<ShownState> press_alt_enter(int times, bool renderer_runs) {
    std::vector<ShownState> shown;
    key_down(kc::left_alt);
    for (int i = 0; i < times; ++i) {
        // The flag is reset before each press, so the check that follows sees that press's own
        // setting.
        frame_builder_words.force_full_frame = 0;
        key_down(13);
        key_up(13);
        EXPECT_EQ(frame_builder_words.force_full_frame, 1);
        if (renderer_runs) carry_out_fullscreen_request();
        const int32_t mode =
            fullscreen.request >= 0 ? fullscreen.request.load() : fullscreen.mode.load();
        shown.push_back({mode, fullscreen.smooth});
    }
    key_up(kc::left_alt);
    return shown;
}

// Five presses walk through mode 1, mode 1 smooth, mode 2, mode 2 smooth, and back to 0. With
// renderer_runs false, each next state must be worked out from the still-pending request.
TEST_F(KeyPipelineTest, AltEnterCyclesThroughTheFiveDisplayStates) {
    const std::vector<ShownState> cycle = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 0}};
    for (bool renderer_runs : {true, false}) {
        SetUp();
        EXPECT_EQ(press_alt_enter(5, renderer_runs), cycle) << renderer_runs;
        // A last run of the renderer applies any request still pending, so the mode itself must
        // now be windowed.
        carry_out_fullscreen_request();
        EXPECT_EQ(fullscreen.mode, 0) << "back to windowed, renderer ran: " << renderer_runs;
        EXPECT_TRUE(all_bios_keys().empty());
    }
}

// With allowed 2, mode 1 is skipped. With smooth_rule 1, smooth is always on in both full modes.
// With allowed 1 and smooth_rule -1, presses only alternate between (1, 0) and (0, 0).
TEST_F(KeyPipelineTest, AltEnterSkipsStatesTheRulesForbid) {
    const struct {
        int32_t allowed;
        int32_t smooth_rule;
        std::vector<ShownState> states;
    } cases[] = {
        {2, 0, {{2, 0}, {2, 1}, {0, 0}}},
        {0, 1, {{1, 1}, {2, 1}, {0, 0}}},
        {1, -1, {{1, 0}, {0, 0}, {1, 0}}},
    };
    for (const auto& c : cases) {
        SetUp();
        fullscreen.allowed = c.allowed;
        fullscreen.smooth_rule = c.smooth_rule;
        EXPECT_EQ(press_alt_enter(3, true), c.states) << c.allowed << " " << c.smooth_rule;
    }
}

// allowed -1 disables the full-screen key. Alt and Enter are then queued as ordinary keys, no
// request is made and no full frame is forced.
TEST_F(KeyPipelineTest, AltEnterIsAnOrdinaryKeyWhileTheFullScreenKeyIsDisabled) {
    fullscreen.allowed = -1;
    press({kc::left_alt, 13});
    EXPECT_EQ(fullscreen.request, -1);
    EXPECT_EQ(frame_builder_words.force_full_frame, 0);
    EXPECT_EQ(all_key_hit_codes(), (std::vector<KeyCode>{kc::left_alt, 13}));
}

// With a handler and state 1, every press of F1, repeats included, adds 1 to pending and raises
// event_pending. The press is listed so that its release is swallowed: no store gets anything.
TEST_F(KeyPipelineTest, ATrappedKeyCountsPressesAndSwallowsItsRelease) {
    KeyTrap& f1 = key_traps.rows[1];
    f1.handler_id = 7;
    f1.state = 1;
    press({kc::f1, kc::f1}); // a press and its repeat: one release to swallow
    EXPECT_EQ(f1.pending, 2);
    EXPECT_EQ(runtime_control.event_pending, 1);
    key_up(kc::f1);
    EXPECT_TRUE(all_key_hit_codes().empty());
    EXPECT_TRUE(all_bios_keys().empty());

    // The one swallowed release removed F1 from the list, so this second release is queued.
    key_up(kc::f1); // no longer listed: a further release is queued
    EXPECT_EQ(all_key_hit_codes(), (std::vector<KeyCode>{-kc::f1}));

    f1.state = 2; // stopped: presses are remembered once
    f1.pending = 0;
    press({kc::f1, kc::f1});
    // In state 2 the two presses leave pending at 1, not 2.
    EXPECT_EQ(f1.pending, 1);
}

// A handler with state 0 counts nothing. With state 1, row 11 counts both keypad 8 and 200008.
// Trapped presses reach no store, as with F1 above, so the one queued Up is the press made while
// the state was 0.
TEST_F(KeyPipelineTest, AKeyTrapFiresOnlyWithAHandlerAndAState) {
    key_traps.rows[11].handler_id = 3; // Up, state 0 (off)
    key_down(kc::up);
    EXPECT_EQ(key_traps.rows[11].pending, 0);
    key_traps.rows[11].state = 1;
    key_down(100264); // keypad 8, the row's alternative key
    EXPECT_EQ(key_traps.rows[11].pending, 1);
    key_down(200008); // keypad 8 as Up queues as Up
    EXPECT_EQ(key_traps.rows[11].pending, 2);
    EXPECT_EQ(all_key_hit_codes(), (std::vector<KeyCode>{kc::up}));
}

// A user-defined row fires only when its scan code matches and the modifiers held agree with
// shift_flags. An extra modifier held but not asked for fails, and so does one asked for but not
// held. Flag 128 requires an extended key, and a modifier key pressed to fire its own row does not
// need its own flag.
TEST_F(KeyPipelineTest, UserDefinedKeysMatchScanCodeAndModifiers) {
    KeyTrap& row = key_traps.rows[15];
    row.handler_id = 1;
    row.state = 1;
    const struct {
        uint8_t scan_code;
        uint8_t flags;
        std::vector<KeyCode> keys;
        bool fires;
        const char* what;
    } cases[] = {
        {0x1E, 0, {'a'}, true, "a alone"},
        {0x1E, 0, {kc::left_shift, 'A'}, false, "Shift held but not asked for"},
        {0x1E, 2, {kc::right_shift, 'A'}, true, "either Shift answers the Shift flags"},
        {0x1E, 4, {'a'}, false, "Ctrl asked for, not held"},
        {0x1E, 4, {kc::left_ctrl, 'a'}, true, "Ctrl+a"},
        {0x1E, 32, {'a'}, false, "Num Lock asked for, off"},
        {0x1E, 32, {kc::num_lock, 'a'}, true, "Num Lock on"},
        {0x1E, 64, {kc::caps_lock, kc::left_alt, 'a'}, false, "Alt held but not asked for"},
        {0x48, 128, {kc::up}, true, "the grey Up key is extended"},
        {0x48, 128, {100264}, false, "keypad 8 is not extended"},
        {0x48, 0, {100264}, true, "keypad 8"},
        {29, 0, {kc::left_ctrl}, true, "Ctrl itself, its own flag not asked"},
        {29, 128, {kc::right_ctrl}, true, "right Ctrl is extended"},
        {42, 4, {kc::left_ctrl, kc::left_shift}, true, "Shift with Ctrl"},
    };
    // SetUp resets the fixture, so the handler and the state are set again before each case's scan
    // code and flags.
    for (const auto& c : cases) {
        SetUp();
        row.handler_id = 1;
        row.state = 1;
        row.scan_code = c.scan_code;
        row.shift_flags = c.flags;
        for (KeyCode code : c.keys)
            key_down(code);
        EXPECT_EQ(row.pending, c.fires ? 1 : 0) << c.what;
    }
}

TEST_F(KeyPipelineTest, TrappedKeysBeyond256AreNotListed) {
    // Every extended code 0x3B00-0x3BFF has the scan code of F1, so one user-defined row
    // traps 256 different codes; a second row traps one more.
    for (std::size_t row : {15u, 16u}) {
        key_traps.rows[row].handler_id = 1;
        key_traps.rows[row].state = 1;
        key_traps.rows[row].scan_code = row == 15 ? 0x3B : 0x3C;
    }
    for (KeyCode code = 0x3B00; code <= 0x3C00; ++code)
        key_down(code);
    // The row's 256 presses wrap its one-byte count to 0, while the 257th code, on row 16, counts
    // 1.
    EXPECT_EQ(key_traps.rows[15].pending, 0); // 256 presses, counted in a byte
    EXPECT_EQ(key_traps.rows[16].pending, 1);
    for (KeyCode code = 0x3B00; code <= 0x3C00; ++code)
        key_up(code);
    // Only 256 trapped keys fit in the list. The 256 releases of row 15 are swallowed, and only
    // the unlisted 0x3C00 release is queued.
    EXPECT_EQ(all_key_hit_codes(), (std::vector<KeyCode>{-0x3C00}));
}

// Soft-key text as the soft-key service sets it: a fixed-length string that never moves.
class SoftKeyTest : public KeyPipelineTest {
  protected:
    // Copies the text, without a terminator, into the row's 16-byte slot and makes a fixed-length
    // string over those bytes. The text must fit in 16 bytes, and storage_ lives as long as the
    // fixture, so the string's bytes outlive each test step.
    void set_soft_key(std::size_t row, const char* text) {
        std::memcpy(storage_[row], text, std::strlen(text));
        key_traps.rows[row].soft_key_text =
            string_new_fixed(storage_[row], static_cast<uint32_t>(std::strlen(text)), false);
    }
    // Keeps only the character of each BIOS pair, dropping the scan codes.
    static std::string typed_text() {
        std::string text;
        for (const auto& [character, scan_code] : all_bios_keys()) {
            text += static_cast<char>(character);
        }
        return text;
    }
    uint8_t storage_[32][16] = {};
};

// F1's text "dir\r" is typed as a press and a release of each character, the \r as 13. F1's own
// press and release reach no store, and F1 is not left held.
TEST_F(SoftKeyTest, ASoftKeyTypesItsTextAndSwallowsItsOwnPressAndRelease) {
    set_soft_key(1, "dir\r");
    key_down(kc::f1);
    key_up(kc::f1);
    EXPECT_EQ(typed_text(), "dir\r");
    EXPECT_EQ(all_key_hit_codes(),
              (std::vector<KeyCode>{'d', -'d', 'i', -'i', 'r', -'r', 13, -13}));
    EXPECT_EQ(key_is_held(kc::f1), 0);
}

// With both a trap and text on F2, the trap counts the press and the text is not typed. Row 3 then
// shares row 2's string, and row 20 traps x by key_code.
TEST_F(SoftKeyTest, ATrapOnTheSameKeyComesFirstAndTrapsAreNotFiredByTheText) {
    set_soft_key(2, "x");
    key_traps.rows[2].handler_id = 1;
    key_traps.rows[2].state = 1;
    key_down(0x3C00); // F2: the trap wins
    EXPECT_EQ(key_traps.rows[2].pending, 1);
    EXPECT_EQ(typed_text(), "");
    key_up(0x3C00);

    key_traps.rows[3].soft_key_text = key_traps.rows[2].soft_key_text.load();
    key_traps.rows[20].handler_id = 1;
    key_traps.rows[20].state = 1;
    key_traps.rows[20].key_code = 'x';
    key_down(0x3D00); // F3 types x, which would fire row 20 if typed by hand
    EXPECT_EQ(typed_text(), "x");
    // x typed from the soft-key text leaves row 20's count at 0.
    EXPECT_EQ(key_traps.rows[20].pending, 0);
}

TEST_F(SoftKeyTest, ATextHoldingItsOwnKeyIsTypedOnce) {
    set_soft_key(25, "ab");
    key_traps.rows[25].key_code = 'a';
    key_down('a');
    EXPECT_EQ(typed_text(), "ab");
    key_up('a');
    // The text's own release of a unlists the key, so the user's release is queued: each
    // press and release once, in some order.
    const std::vector<KeyCode> expected = {'a', -'a', 'b', -'b'};
    const std::vector<KeyCode> hits = all_key_hit_codes();
    // The order of the four entries is not fixed, so only the set of codes, each once, is checked.
    EXPECT_TRUE(std::is_permutation(hits.begin(), hits.end(), expected.begin(), expected.end()));
}

} // namespace
