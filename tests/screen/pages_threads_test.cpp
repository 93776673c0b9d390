// The pause handshake between page-changing services and a running frame builder.
#include "runtime/screen/screen_control.h"
#include "tests/screen/startup_screen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class PagesThreadsTest : public StartupScreen {
  protected:
    // Clears the display-thread flag before the base teardown, because the first test below sets
    // it and nothing else in this file resets it.
    void TearDown() override {
        runtime_control.display_thread_started = 0;
        StartupScreen::TearDown();
    }
};

// Stands in for the frame builder: acknowledges pause requests and checks that the display
// page's shape never changes while it is not paused.
class FakeFrameBuilder {
  public:
    // The thread is started in the constructor's initialiser list, and thread_ is declared after
    // the three atomics, so they are already initialised when run() first reads them.
    FakeFrameBuilder() : thread_([this] { run(); }) {}
    // Setting stop_ and joining makes leaving the test's inner scope wait until the polling loop
    // has finished.
    ~FakeFrameBuilder() {
        stop_ = true;
        thread_.join();
    }
    int pauses_seen() const { return pauses_seen_; }
    bool saw_change_while_running() const { return saw_change_while_running_; }

  private:
    // Like the frame builder: every pass acknowledges a request and builds nothing until the
    // pause is released.
    void run() {
        // last_page is refreshed only on the pass where a pause ends (paused now false, was_paused
        // true), so a page rebuilt during a pause is accepted, while a different record seen at
        // any other time sets saw_change_while_running_.
        const ImageRecord* last_page = display_page_record();
        bool was_paused = false;
        while (!stop_) {
            if (runtime_control.frame_builder_pause.requested()) {
                runtime_control.frame_builder_pause.answer();
                ++pauses_seen_;
            }
            // Every pause state other than idle counts as paused, so the passes between answering
            // a request and its release never compare pages.
            const bool paused = !runtime_control.frame_builder_pause.idle();
            if (!paused && was_paused) last_page = display_page_record();
            if (!paused && display_page_record() != last_page) saw_change_while_running_ = true;
            was_paused = paused;
            std::this_thread::yield();
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<int> pauses_seen_{0};
    std::atomic<bool> saw_change_while_running_{false};
    std::thread thread_;
};

// One width change and three mode changes each pause the builder once, for four pauses in all;
// afterwards the 40-column width set first is still in force.
TEST_F(PagesThreadsTest, ScreenRebuildsWaitForTheFrameBuilderAndReleaseIt) {
    // With the display thread marked as started, the screen calls go through the pause handshake;
    // frame_compare_valid is set so the test can see the rebuild clear it.
    runtime_control.display_thread_started = 1;
    runtime_control.frame_compare_valid = 1;
    {
        FakeFrameBuilder builder;
        screen_width(0, 40, 25, width_columns_given | width_rows_given);
        screen_set_mode(13, 0, 0, screen_mode_given);
        screen_set_mode(0, 0, 0, screen_mode_given);
        screen_set_mode(0, 1, 1, screen_active_page_given | screen_visual_page_given);
        // The pause is idle again once each call returns, so every call releases the builder it
        // paused.
        EXPECT_TRUE(runtime_control.frame_builder_pause.idle());
        EXPECT_EQ(builder.pauses_seen(), 4);
        EXPECT_FALSE(builder.saw_change_while_running());
    }
    EXPECT_EQ(runtime_control.frame_compare_valid.load(), 0);
    EXPECT_EQ(write_page().width, 40);
}

// No fake builder runs in this test, so an idle pause afterwards shows that neither setting left a
// request pending, while frame_compare_valid is still cleared in both cases.
TEST_F(PagesThreadsTest, WithoutADisplayThreadOrWithAutoDisplayOffNothingWaits) {
    for (const auto& [started, auto_display] :
         {std::pair{0, AutoDisplay::on}, {1, AutoDisplay::off}}) {
        runtime_control.display_thread_started = started;
        runtime_control.auto_display = auto_display;
        runtime_control.frame_compare_valid = 1;
        screen_set_mode(13, 0, 0, screen_mode_given);
        screen_set_mode(0, 0, 0, screen_mode_given);
        EXPECT_TRUE(runtime_control.frame_builder_pause.idle());
        EXPECT_EQ(runtime_control.frame_compare_valid.load(), 0);
    }
    // Puts auto display back, since TearDown only resets display_thread_started.
    runtime_control.auto_display = AutoDisplay::on;
}

} // namespace
