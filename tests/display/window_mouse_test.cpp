// The window's mouse callbacks as the mouse services see them: messages in the window's mouse
// queue and the mouse device's axes.
#include "runtime/display/window_mouse.h"

#include "runtime/core/device_state.h"
#include "runtime/core/mouse_queue.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/window_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fields of a MouseEvent that the tests compare. The defaulted == lets whole vectors be
// compared with EXPECT_EQ.
struct Message {
    int32_t x, y, buttons, button;
    MouseAction action;
    bool operator==(const Message&) const = default;
};

// Lets gtest print a differing message readably, with the action shown as its number.
std::ostream& operator<<(std::ostream& out, const Message& m) {
    return out << "{" << m.x << "," << m.y << " held " << m.buttons << " button " << m.button
               << " action " << static_cast<int>(m.action) << "}";
}

class WindowMouseTest : public ::testing::Test {
  protected:
    // Runs once for the suite, so the tables and device rows exist before any test queues messages
    // or reads the mouse axes.
    static void SetUpTestSuite() {
        create_runtime_tables();
        fill_device_table();
    }
    // Drains whatever an earlier test left in the window's mouse queue.
    void SetUp() override { taken_messages(); }
    // Puts back a 640 x 400 window, resize mode 0 and scale 1, because the axis test changes these
    // shared fields.
    void TearDown() override {
        window_state.window_width = 640;
        window_state.window_height = 400;
        window_state.resize_mode = 0;
        window_state.window_scale = 1;
    }

    static std::vector<Message> taken_messages() {
        std::vector<Message> messages;
        while (const std::optional<MouseEvent> e =
                   mouse_queue_take(runtime_tables.window_mouse_queue))
            messages.push_back({e->x, e->y, e->buttons, e->button, e->action});
        return messages;
    }
    static DeviceRecord& mouse() { return devices.rows[2]; }
};

// Button numbers are the callback's index plus one, and the held mask has bit n - 1 set for button
// n. Left (0) is button 1, mask 0b1; right (2) is button 3, adding 0b100. A wheel step queues a
// press and an immediate release of button 4 (up) or 5 (down), both at the step's position.
TEST_F(WindowMouseTest, ButtonsAreNumberedFromOneAndTheWheelStepsAreButtonsFourAndFive) {
    mouse_button_event(0, true, 10, 20);  // left down
    mouse_button_event(2, true, 11, 21);  // right down
    mouse_wheel_step(1, 12, 22);          // up
    mouse_button_event(0, false, 13, 23); // left up
    mouse_wheel_step(-1, 14, 24);         // down
    mouse_button_event(2, false, 15, 25); // right up
    using enum MouseAction;
    const std::vector<Message> expected = {
        {10, 20, 0b1, 1, press},     {11, 21, 0b101, 3, press},   {12, 22, 0b1101, 4, press},
        {12, 22, 0b101, 4, release}, {13, 23, 0b100, 1, release}, {14, 24, 0b10100, 5, press},
        {14, 24, 0b100, 5, release}, {15, 25, 0, 3, release},
    };
    EXPECT_EQ(taken_messages(), expected);
}

TEST_F(WindowMouseTest, MotionIsQueuedWithTheHeldButtonsAndRelativeMotionAsADistance) {
    mouse_button_event(1, true, 1, 1);
    mouse_motion_event(30, 40);
    mouse_button_event(1, false, 30, 40);
    mouse_motion_event(31, 41);
    // Relative motion carries the distance in x and y rather than a position.
    mouse_relative_motion(-3, 7);
    using enum MouseAction;
    const std::vector<Message> expected = {
        {1, 1, 0b10, 2, press}, {30, 40, 0b10, 0, motion},      {30, 40, 0, 2, release},
        {31, 41, 0, 0, motion}, {-3, 7, 0, 0, relative_motion},
    };
    EXPECT_EQ(taken_messages(), expected);
}

TEST_F(WindowMouseTest, AFullQueueDropsNewMessages) {
    // Pushes five more messages than the queue holds. The kept ones end at x = (capacity - 1) %
    // 600, so the newest are dropped, not the oldest.
    for (int64_t i = 0; i < first_mouse_queue_capacity + 5; ++i)
        mouse_motion_event(static_cast<int>(i % 600), 0);
    const std::vector<Message> messages = taken_messages();
    ASSERT_EQ(messages.size(), static_cast<size_t>(first_mouse_queue_capacity));
    EXPECT_EQ(messages.back().x, (first_mouse_queue_capacity - 1) % 600);
    mouse_motion_event(5, 6);
    EXPECT_EQ(taken_messages().size(), 1u) << "room again once taken";
}

// Each axis runs from -1 at the frame's left or top edge to 1 at its right or bottom, with 0 at
// the centre: x = 160 of 640 gives 160 / 320 - 1 = -0.5. In a 1280 x 800 window the program did
// not size, the frame is fitted at scale 2. There x = 1000 is frame x 500, and 500 / 320 - 1 =
// 0.5625. Positions beyond the frame come back as 1.
TEST_F(WindowMouseTest, TheAxesFollowThePositionWithinTheFrameAtAnyWindowSize) {
    // The axes are measured against the built frame, so its size is set first.
    frame_builder_words.built_frame_width = 640;
    frame_builder_words.built_frame_height = 400;
    const struct {
        const char* what;
        int32_t window_width, window_height, resize_mode, window_scale;
        int x, y;
        float axis_x, axis_y;
    } cases[] = {
        {"top-left corner", 640, 400, 0, 1, 0, 0, -1.0f, -1.0f},
        {"centre", 640, 400, 0, 1, 320, 200, 0.0f, 0.0f},
        {"a quarter in", 640, 400, 0, 1, 160, 300, -0.5f, 0.5f},
        {"centre of a window stretched twice as large", 1280, 800, 1, 1, 640, 400, 0.0f, 0.0f},
        {"a quarter in, stretched", 1280, 800, 1, 1, 320, 600, -0.5f, 0.5f},
        {"a window the program did not size: in the frame fitted at scale 2", 1280, 800, 0, 1,
         1000, 700, 0.5625f, 0.75f},
        {"beyond the frame centred in a larger window", 1000, 700, 0, 1, 900, 600, 1.0f, 1.0f},
        {"centre at scale 2", 1280, 800, 0, 2, 640, 400, 0.0f, 0.0f},
        {"a quarter in at scale 2", 1280, 800, 0, 2, 320, 600, -0.5f, 0.5f},
        {"centre at scale 3", 1920, 1200, 0, 3, 960, 600, 0.0f, 0.0f},
        {"a quarter in at scale 3", 1920, 1200, 0, 3, 480, 900, -0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        window_state.window_width = c.window_width;
        window_state.window_height = c.window_height;
        window_state.resize_mode = c.resize_mode;
        window_state.window_scale = c.window_scale;
        mouse_motion_event(c.x, c.y);
        EXPECT_FLOAT_EQ(device_axis(mouse(), 0), c.axis_x) << c.what;
        EXPECT_FLOAT_EQ(device_axis(mouse(), 1), c.axis_y) << c.what;
    }
}

} // namespace
