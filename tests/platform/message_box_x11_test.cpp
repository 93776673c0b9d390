// The real dialog, shown by the dialog executable on an X display, answered with real key
// presses.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

namespace {

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;

// Waits for the dialog titled `caption` to appear, focuses it and presses `key` in it.
bool press_key_in_dialog(const std::string& caption, const std::string& key) {
    const std::string command =
        std::string(TEST_SUPPORT_DIR) + "/press_key_in_window.sh '" + caption + "' " + key;
    return std::system(command.c_str()) == 0;
}

class RealMessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
        if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "needs xdotool";
    }

    MessageBoxAnswer show_and_press(const char* caption, MessageBoxButtons buttons,
                                    const char* key) {
        auto answer = std::async(std::launch::async, [=] {
            return platform::show_message_box_in_dialog_process(
                {"Line: 12 (in main module)\nContinue?", caption, buttons, true});
        });
        EXPECT_TRUE(press_key_in_dialog(caption, key));
        if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the dialog did not close after " << key;
            std::_Exit(1); // a dialog left open would hang the whole test program
        }
        return answer.get();
    }
};

// Return takes the default button; Escape and the close button close the box without
// choosing either button.
TEST_F(RealMessageBoxTest, ReturnAnswersYesAndEscapeOrTheCloseButtonAnswerNeither) {
    EXPECT_EQ(show_and_press("Unhandled Error #5 - yes", MessageBoxButtons::yes_no, "Return"),
              MessageBoxAnswer::yes);
    EXPECT_EQ(show_and_press("Unhandled Error #5 - escape", MessageBoxButtons::yes_no, "Escape"),
              MessageBoxAnswer::dismissed);
    EXPECT_EQ(
        show_and_press("Unhandled Error #5 - closed", MessageBoxButtons::yes_no, "close-button"),
        MessageBoxAnswer::dismissed);
}

TEST_F(RealMessageBoxTest, TheNoButtonAnswersNo) {
    // The No button is the right-hand one of the two at the foot of the box.
    EXPECT_EQ(show_and_press("Unhandled Error #5 - no", MessageBoxButtons::yes_no, "click:72,79"),
              MessageBoxAnswer::no);
}

TEST_F(RealMessageBoxTest, AnOkBoxClosesWithReturn) {
    EXPECT_EQ(show_and_press("Alert", MessageBoxButtons::ok, "Return"), MessageBoxAnswer::ok);
}

} // namespace
