// What the terminal sends, decoded by ncurses from xterm's terminfo into the window's keys.
#include "runtime/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals; // "\xff"s + "a": the letter is not read as a hex digit

// An ncurses screen of an xterm whose keyboard is a pipe the test writes into.
class XtermKeyboard : public ::testing::Test {
  protected:
    // The read end of a pipe serves as the ncurses keyboard and /dev/null takes its output. The
    // terminfo entry is named outright, so each sequence decodes the same way whatever terminal
    // runs the test. set_term makes the new screen current before configure_terminal_input applies
    // the reader's settings to it.
    void SetUp() override {
        // The multi-byte cases need a UTF-8 locale. A failed ASSERT here ends SetUp, and the test
        // body is then not run.
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
        int descriptors[2];
        ASSERT_EQ(pipe(descriptors), 0);
        // keyboard_ keeps the write end for keys_of. The read end is wrapped as a FILE*, which is
        // what newterm takes.
        keyboard_ = descriptors[1];
        input_ = fdopen(descriptors[0], "r");
        output_ = std::fopen("/dev/null", "w");
        screen_ = newterm("xterm-256color", output_, input_);
        ASSERT_NE(screen_, nullptr);
        set_term(screen_);
        configure_terminal_input();
        // ncurses passes 8-bit bytes on when the terminal's modes say it has 8 bits (CS8, as
        // a pseudo-terminal has); a pipe has no modes to read, so the test says so.
        meta(stdscr, TRUE);
    }
    // The screen is ended and deleted before the pipe and streams it reads and writes are closed.
    void TearDown() override {
        endwin();
        delscreen(screen_);
        close(keyboard_);
        std::fclose(input_);
        std::fclose(output_);
    }

    // A case's bytes are all in the pipe before a single read_terminal_keys call, so every key of
    // the case must come from that one read.
    std::vector<TerminalKey> keys_of(const std::string& bytes) {
        EXPECT_EQ(write(keyboard_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        return read_terminal_keys();
    }

  private:
    int keyboard_ = -1;
    FILE* input_ = nullptr;
    FILE* output_ = nullptr;
    SCREEN* screen_ = nullptr;
};

// These helpers spell out the shift, ctrl, alt order of TerminalKey's flags once, so the table
// below stays readable.
TerminalKey plain(KeyCode code) {
    return {code};
}
TerminalKey shift(KeyCode code) {
    return {code, true, false, false};
}
TerminalKey ctrl(KeyCode code) {
    return {code, false, true, false};
}
TerminalKey alt(KeyCode code) {
    return {code, false, false, true};
}

struct SequenceCase {
    const char* what;
    std::string bytes;
    std::vector<TerminalKey> keys;
};

// Both Backspace bytes map to 8, and both CR and LF map to Enter. xterm's modifier parameter is 2
// for Shift, 3 for Alt and 5 for Ctrl, as in "\x1b[1;5A". UTF-8 text comes back as code page 437
// codes, é as 0x82 and Ç as 0x80. A character with no such code gives no key, and a bad or
// cut-short UTF-8 byte is dropped without losing the key after it.
TEST_F(XtermKeyboard, SequencesBecomeTheKeysTheWindowSends) {
    const std::vector<SequenceCase> cases = {
        {"letters keep their case", "aZ", {plain('a'), plain('Z')}},
        {"Backspace as ^?", "\x7f", {plain(8)}},
        {"Backspace as ^H", "\x08", {plain(8)}},
        {"Enter as ^M", "\r", {plain(key_code::enter)}},
        {"Enter as ^J", "\n", {plain(key_code::enter)}},
        {"Tab", "\t", {plain(9)}},
        {"Ctrl+C is a key", "\x03", {ctrl('c')}},
        {"Esc alone", "\x1b", {plain(key_code::escape)}},
        {"Alt+x", "\x1bx", {alt('x')}},
        {"Esc then Up", "\x1b\x1bOA", {plain(key_code::escape), plain(key_code::up)}},
        {"arrows",
         "\x1bOA\x1bOB\x1bOD\x1bOC",
         {plain(key_code::up), plain(key_code::down), plain(key_code::left),
          plain(key_code::right)}},
        {"Home and End", "\x1bOH\x1bOF", {plain(key_code::home), plain(key_code::end)}},
        {"Insert, Delete, Page Up, Page Down",
         "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {plain(key_code::insert), plain(key_code::delete_key), plain(key_code::page_up),
          plain(key_code::page_down)}},
        {"Ctrl+Up", "\x1b[1;5A", {ctrl(key_code::up)}},
        {"Shift+Left", "\x1b[1;2D", {shift(key_code::left)}},
        {"Alt+Right", "\x1b[1;3C", {alt(key_code::right)}},
        {"Ctrl+Home", "\x1b[1;5H", {ctrl(key_code::home)}},
        {"Ctrl+Delete", "\x1b[3;5~", {ctrl(key_code::delete_key)}},
        {"Shift+Tab", "\x1b[Z", {shift(9)}},
        {"F1, F5, F10, F11, F12",
         "\x1bOP\x1b[15~\x1b[21~\x1b[23~\x1b[24~",
         {plain(key_code::f1), plain(0x3F00), plain(key_code::f10), plain(key_code::f11),
          plain(key_code::f12)}},
        {"Shift+F1", "\x1b[1;2P", {shift(key_code::f1)}},
        {"Ctrl+F5", "\x1b[15;5~", {ctrl(0x3F00)}},
        {"Alt+F12", "\x1b[24;3~", {alt(key_code::f12)}},
        {"UTF-8 text back to code page 437", "\xc3\xa9\xc3\x87", {plain(0x82), plain(0x80)}},
        {"a character code page 437 lacks", "\xe2\x82\xac", {}},
        {"an invalid byte keeps the key after it", "\xff"s + "a", {plain('a')}},
        {"so does a lone lead byte", "\xc3"s + "5\r", {plain('5'), plain(key_code::enter)}},
        {"a lone lead byte before an arrow", "\xc3\x1bOA", {plain(key_code::up)}},
        {"Alt+x after an invalid byte", "\xff\x1bx", {alt('x')}},
    };
    // The count is asserted first so that the indexing below stays in range. Comparing the code
    // alone and then the whole key makes a wrong key and wrong modifiers fail with different
    // messages.
    for (const SequenceCase& test_case : cases) {
        SCOPED_TRACE(test_case.what);
        const std::vector<TerminalKey> keys = keys_of(test_case.bytes);
        ASSERT_EQ(keys.size(), test_case.keys.size());
        for (std::size_t index = 0; index < keys.size(); ++index) {
            EXPECT_EQ(keys[index].code, test_case.keys[index].code) << "key " << index;
            EXPECT_EQ(keys[index], test_case.keys[index]) << "modifiers of key " << index;
        }
    }
}

// With no byte written, the read returns an empty list and does not wait for input.
TEST_F(XtermKeyboard, NothingTypedReadsNothing) {
    EXPECT_TRUE(read_terminal_keys().empty());
}

} // namespace
