// The line editor on the start-up screen: keys typed into the BIOS buffer, the targets and the
// page read back afterwards.
#include "runtime/input/line_input.h"

#include "runtime/screen/pages.h"
#include "runtime/values/string_desc.h"
#include "runtime/values/string_ops.h"
#include "tests/input/line_input_fixture.h"

#include <array>
#include <string>

namespace {

namespace it = input_type;

struct TypedCase {
    std::string keys;
    float stored;
    std::string row; // the prompt row after the keys, "? " included
};

// One single-precision target, as the calculator asks; every line ends with Enter.
const TypedCase typed_cases[] = {
    {"12.5\r", 12.5f, "? 12.5"},
    {"12a.5\r", 12.5f, "? 12.5"}, // a letter is refused
    {"1..5\r", 1.5f, "? 1.5"},    // so is a second point
    {"05\r", 0, "? 0"},           // and a digit after a leading zero
    {"-\r", 0, "? -"},            // an incomplete number stores what it has
    {"-5\b\r", 0, "? -"},         // also after a Backspace shortened it
    {"1E5\b\r", 1, "? 1E"},
    {"\r", 0, "?"},
    {"&H10\r", 16, "? &H10"},
    {"1,2\r", 12, "? 12"}, // a comma with one target is refused
    {"12\b3\r", 13, "? 13"},
    {"\b\b1\r", 1, "? 1"},                      // Backspace on an empty line does nothing
    {"1\t2\r", 12, "? 12"},                     // the spaces of a Tab are refused by a number
    {"1\x1C\x1D\x1E\x1F\n\v\f2\r", 12, "? 12"}, // cursor and layout keys are ignored
    {"1D5\r", 15, "? 15"},                      // no D exponent in single precision
    {"3.5E38\r", 3500, "? 3.5E3"},              // the 8 would pass the largest single
};

void PrintTo(const TypedCase& c, std::ostream* os) {
    for (const char key : c.keys)
        *os << (key >= 32 ? std::string(1, key) : "<" + std::to_string(key) + ">");
}

class LineInputTypedTest : public LineInputTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(LineInputTypedTest, StoresTheAcceptedLineAndShowsIt) {
    const TypedCase& c = GetParam();
    float percentage = -1;
    target_single(&percentage);
    print("? ");
    type(c.keys);
    line_input(1, 1);
    EXPECT_EQ(percentage, c.stored);
    EXPECT_EQ(page_text(write_page())[0], c.row);
    EXPECT_EQ(write_page().cursor_row, 2); // Enter moved to the next line
    EXPECT_EQ(write_page().cursor_col, 1);
    EXPECT_EQ(take_error(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, LineInputTypedTest, ::testing::ValuesIn(typed_cases));

TEST_F(LineInputTest, ACommaMovesToTheNextTargetOfEachType) {
    int16_t count = 7;
    double amount = 7;
    StringDesc* name = string_new(0, false);
    input_targets.types[1] = 16;
    input_targets.addresses[1] = &count;
    input_targets.types[2] = it::floating_point | 64;
    input_targets.addresses[2] = &amount;
    input_targets.types[3] = it::string;
    input_targets.addresses[3] = name;
    type("-3,2D1,\"a,b\"\r");
    line_input(3, 1);
    EXPECT_EQ(count, -3);
    EXPECT_EQ(amount, 20);
    EXPECT_EQ(text_of(name), "a,b");
    EXPECT_EQ(page_text(write_page())[0], "-3,2D1,\"a,b\""); // the rewritten E is not reprinted
    string_free(name);
}

TEST_F(LineInputTest, TargetsAreClearedBeforeInputAndOnlyTypedFieldsAreStored) {
    int32_t first = 5;
    int32_t second = 5;
    std::array<uint8_t, 4> fixed_storage{'w', 'x', 'y', 'z'};
    StringDesc* fixed = string_new_fixed(fixed_storage.data(), fixed_storage.size(), false);
    int32_t kept = 5;
    input_targets.types[1] = 32;
    input_targets.addresses[1] = &first;
    input_targets.types[2] = 32;
    input_targets.addresses[2] = &second;
    input_targets.types[3] = it::string;
    input_targets.addresses[3] = fixed;
    input_targets.types[4] = 32 | it::untouched;
    input_targets.addresses[4] = &kept;
    type("9\r");
    line_input(4, 1);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(text_of(fixed), "    ");
    EXPECT_EQ(kept, 5);
    string_free(fixed);
}

TEST_F(LineInputTest, AStringTakesEscAndQuotesAndRefusesCharactersAfterAClosingQuote) {
    StringDesc* text = string_new(0, false);
    input_targets.types[1] = it::string;
    input_targets.addresses[1] = text;
    type("\"a\x1B\"b\r");
    line_input(1, 1);
    EXPECT_EQ(text_of(text), "a\x1B");
    EXPECT_EQ(page_row(write_page(), 1, PageTextForm::code_page).substr(0, 5), "\"a\x1B\" ");
    string_free(text);
}

TEST_F(LineInputTest, AFixedLengthStringRefusesTheKeyBeyondItsLength) {
    std::array<uint8_t, 3> storage{};
    StringDesc* fixed = string_new_fixed(storage.data(), storage.size(), false);
    input_targets.types[1] = it::string;
    input_targets.addresses[1] = fixed;
    type("abcd\r");
    line_input(1, 1);
    EXPECT_EQ(text_of(fixed), "abc");
    EXPECT_EQ(page_text(write_page())[0], "abc");
    string_free(fixed);
}

TEST_F(LineInputTest, WholeLineModeTakesCommasAndQuotesAsCharacters) {
    StringDesc* line = string_new(0, false);
    input_targets.types[1] = it::string | it::whole_line;
    input_targets.addresses[1] = line;
    type("a,\"b\"c,\r");
    line_input(1, 1);
    EXPECT_EQ(text_of(line), "a,\"b\"c,");
    string_free(line);
}

TEST_F(LineInputTest, TabFillsToTheNextMultipleOfEightAndBellAddsNothing) {
    StringDesc* text = string_new(0, false);
    input_targets.types[1] = it::string;
    input_targets.addresses[1] = text;
    type("ab\tc\a\td\r");
    line_input(1, 1);
    EXPECT_EQ(text_of(text), "ab      c       d");
    EXPECT_EQ(page_text(write_page())[0], "ab      c       d");
    string_free(text);
}

TEST_F(LineInputTest, ExtendedKeysAndTheEmptyKeyAreIgnored) {
    float value = 0;
    target_single(&value);
    ASSERT_TRUE(bios_keyboard_buffer_put({'4', 0}));
    ASSERT_TRUE(bios_keyboard_buffer_put({0, 59})); // F1
    ASSERT_TRUE(bios_keyboard_buffer_put({'2', 0}));
    ASSERT_TRUE(bios_keyboard_buffer_put({13, 28}));
    line_input(1, 1);
    EXPECT_EQ(value, 42);
}

// A refused key was echoed before the check; the rebuild from the page as it was before input
// takes it off again, also when it had wrapped onto the next row.
TEST_F(LineInputTest, ARefusedKeyOnAWrappedLineVanishesAndBackspaceRepairsTheWrap) {
    float value = 0;
    target_single(&value);
    const std::string prompt = std::string(77, '.') + "? ";
    print(prompt);
    type("123x\b\b4\r");
    line_input(1, 1);
    EXPECT_EQ(value, 14);
    const std::vector<std::string> rows = page_text(write_page());
    EXPECT_EQ(rows[0], prompt + "1");
    EXPECT_EQ(rows[1], "4");
    EXPECT_EQ(rows[2], "");
    EXPECT_EQ(write_page().cursor_row, 3);
}

TEST_F(LineInputTest, WithoutNewlineTheCursorStaysBehindTheLine) {
    float value = 0;
    target_single(&value);
    type("7\r");
    line_input(1, 0);
    EXPECT_EQ(write_page().cursor_row, 1);
    EXPECT_EQ(write_page().cursor_col, 2);
}

TEST_F(LineInputTest, TheCursorIsShownWhileTypingAndItsStateRestoredAfter) {
    float value = 0;
    target_single(&value);
    write_page().cursor_visible = 0;
    type("1\r");
    line_input(1, 1);
    EXPECT_EQ(write_page().cursor_visible, 0);

    // A stop leaves the page as it was while waiting: the cursor still forced on.
    runtime_control.stop_requested = 1;
    line_input(1, 1);
    EXPECT_EQ(write_page().cursor_visible, 1);
}

TEST_F(LineInputTest, AStopWhileWaitingReturnsAtOnceWithoutStoringTheKeysOrEndingTheLine) {
    float value = 3;
    target_single(&value);
    runtime_control.auto_display = AutoDisplay::off;
    runtime_control.stop_requested = 1;
    type("5\r");
    line_input(1, 1);
    EXPECT_EQ(value, 0); // cleared before the wait
    EXPECT_EQ(page_text(write_page())[0], "");
    EXPECT_EQ(write_page().cursor_row, 1);
    EXPECT_EQ(runtime_control.auto_display, AutoDisplay::on); // the closing steps did not run
}

TEST_F(LineInputTest, TheReadPageAndThePageCopiesAreGivenBack) {
    float value = 0;
    target_single(&value);
    set_read_page(1);
    const int32_t read_before = get_read_page();
    const int32_t write_before = get_write_page();
    const int images_before = valid_image_count();
    type("1x\b2\r"); // a refusal and a Backspace use the copies
    line_input(1, 1);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(get_read_page(), read_before);
    EXPECT_EQ(get_write_page(), write_before);
    EXPECT_EQ(valid_image_count(), images_before);
}

TEST_F(LineInputTest, AutoDisplayIsOnWhileTypingAndOffAgainAfterOneMoreFrame) {
    float value = 0;
    target_single(&value);
    type("1\r");
    line_input(1, 1);
    EXPECT_EQ(runtime_control.auto_display, AutoDisplay::on);

    // Without a display thread nobody shows the frame: the request stays for when one runs.
    runtime_control.auto_display = AutoDisplay::off;
    type("1\r");
    line_input(1, 1);
    EXPECT_EQ(runtime_control.auto_display, AutoDisplay::one_more_frame);

    // A request for one more frame still pending is a display that is off.
    type("1\r");
    line_input(1, 1);
    EXPECT_EQ(runtime_control.auto_display, AutoDisplay::one_more_frame);
}

TEST_F(LineInputTest, ATargetCountOutsideTheTablesIsAnIllegalFunctionCall) {
    float value = 3;
    for (const int32_t count : {0, -1, input_targets_max + 1, INT32_MIN}) {
        target_single(&value);
        type("5\r");
        line_input(count, 1);
        EXPECT_EQ(take_error(), 5) << count;
        EXPECT_EQ(value, 3) << count;
        EXPECT_EQ(write_page().cursor_row, 1) << count;
        bios_keyboard_buffer_reset();
    }
}

TEST_F(LineInputTest, ATargetTheEditorCannotStoreIsAnIllegalFunctionCall) {
    float value = 3;
    target_single(&value);
    for (const uint32_t type_of_second : {uint32_t{12}, uint32_t{0}, it::floating_point | 16,
                                          it::unsigned_integer | 128, it::single_precision}) {
        input_targets.types[2] = type_of_second;
        input_targets.addresses[2] = nullptr; // and a storable type without a variable
        line_input(2, 1);
        EXPECT_EQ(take_error(), 5) << type_of_second;
        EXPECT_EQ(value, 3) << type_of_second;
    }
}

TEST_F(LineInputTest, APendingErrorReturnsAtOnce) {
    float value = 3;
    target_single(&value);
    runtime_control.pending_error = 6;
    line_input(1, 1);
    EXPECT_EQ(take_error(), 6);
    EXPECT_EQ(value, 3);
}

} // namespace
