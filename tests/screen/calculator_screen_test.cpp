// The calculator's screen drawn the way the program module draws it, read back as text.
#include "runtime/screen/screen_control.h"
#include "runtime/screen/text_output.h"
#include "runtime/values/string_ops.h"
#include "tests/screen/startup_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

class CalculatorScreenTest : public StartupScreen {
  protected:
    // Both row and column are passed as given; locate rows and columns count from 1.
    static void locate(int32_t row, int32_t column) {
        cursor_locate(row, column, 0, 0, 0, locate_row_given | locate_column_given);
    }
    // An output statement's item: the fit check, the item, and the line end unless `stay`.
    static void print_item(const StringDesc* item, bool line_end) {
        // With line_end true, an empty string printed with its line end flag finishes the item.
        print_fit_check(item);
        print_string(item, false);
        if (line_end) print_string(empty_string(), true);
    }
    static void print_text(std::string_view text, bool line_end) {
        // The length is cast to 32 bits to suit string_view_len.
        print_item(string_view_len(text.data(), static_cast<uint32_t>(text.size())), line_end);
    }
    // A prompt of line input: printed without the fit check.
    static void prompt(std::string_view text) {
        // The prompt is followed by "? ", whose trailing space does not appear in the expected
        // rows, so "votre apport :" reads as "votre apport :?".
        print_string(string_view_len(text.data(), static_cast<uint32_t>(text.size())), false);
        print_string(string_view("? "), false);
    }

    // Rows 4 and 6 get character 205 in columns 9 through 70, then the corners and sides overwrite
    // columns 9 and 70: 201 and 187 at the top, 200 and 188 at the bottom, 186 on row 5, leaving
    // 60 horizontal pieces between them.
    static void draw_frame_and_texts() {
        for (int32_t column = 9; column <= 70; ++column) {
            locate(4, column);
            print_item(string_chr(205), true);
        }
        for (int32_t column = 9; column <= 70; ++column) {
            locate(6, column);
            print_item(string_chr(205), true);
        }
        const struct {
            int32_t row, column, code;
        } corners_and_sides[] = {{5, 9, 186}, {5, 70, 186}, {4, 70, 187},
                                 {4, 9, 201}, {6, 9, 200},  {6, 70, 188}};
        for (const auto& piece : corners_and_sides) {
            locate(piece.row, piece.column);
            print_item(string_chr(piece.code), true);
        }
        // The banner starts one column right of the left side at column 9.
        locate(5, 10);
        print_text(banner, true);
        locate(20, 18);
        print_text(" Appuyez sur (Q) ou sur la touche (esc) pour quitter", false);
        locate(21, 18);
        print_text(" Appuyez sur (R) pour un nouveau calcul", false);
    }

    static constexpr std::string_view banner = "  Mivorel et autre - calcul de pourcentage ";

    // temp_list_fill's result is kept so that TearDown can clean up temporaries from that base
    // before the screen fixture is torn down, in the reverse order of SetUp.
    void SetUp() override {
        StartupScreen::SetUp();
        temp_base_ = temp_list_fill();
    }
    void TearDown() override {
        temp_cleanup(temp_base_);
        StartupScreen::TearDown();
    }

    uint32_t temp_base_ = 0;
};

// Row indexes here are locate rows minus one and string positions are columns minus one, so the
// frame on locate row 4 from column 9 becomes rows[3] with an 8-space indent; the banner row is
// padded to the 60 cells between the sides.
std::vector<std::string> expected_calculator_screen() {
    std::vector<std::string> rows(25);
    std::string double_line;
    for (int i = 0; i < 60; ++i)
        double_line += "═";
    const std::string indent(8, ' ');
    rows[3] = indent + "╔" + double_line + "╗";
    std::string banner_row = std::string("  Mivorel et autre - calcul de pourcentage ");
    banner_row.resize(60, ' ');
    rows[4] = indent + "║" + banner_row + "║";
    rows[5] = indent + "╚" + double_line + "╝";
    rows[9] = std::string(9, ' ') + "votre pourcentage sans virgule : ?";
    rows[11] = std::string(9, ' ') + "votre apport :?";
    rows[19] = std::string(17, ' ') + " Appuyez sur (Q) ou sur la touche (esc) pour quitter";
    rows[20] = std::string(17, ' ') + " Appuyez sur (R) pour un nouveau calcul";
    return rows;
}

// The code-page form gives the raw bytes: at row index 3, position 8 is column 9's corner 201,
// position 9 its first 205 and position 69 the corner 187 at column 70.
TEST_F(CalculatorScreenTest, FrameBannerPromptsAndHelpLinesLandWhereTheModulePutsThem) {
    draw_frame_and_texts();
    EXPECT_EQ(take_error(), 0);
    locate(10, 10);
    prompt("votre pourcentage sans virgule : ");
    locate(12, 10);
    prompt("votre apport :");
    EXPECT_EQ(screen_text(), expected_calculator_screen());
    EXPECT_EQ(write_page().height, 25) << "no row of the layout switched the screen";

    const auto bytes = page_text(write_page(), PageTextForm::code_page);
    EXPECT_EQ(static_cast<uint8_t>(bytes[3][8]), 201);
    EXPECT_EQ(static_cast<uint8_t>(bytes[3][9]), 205);
    EXPECT_EQ(static_cast<uint8_t>(bytes[3][69]), 187);
    EXPECT_EQ(static_cast<uint8_t>(bytes[4][8]), 186);
    EXPECT_EQ(static_cast<uint8_t>(bytes[5][8]), 200);
    EXPECT_EQ(static_cast<uint8_t>(bytes[5][69]), 188);
}

// "vous avez gagner : " fills columns 10 to 28, " 110 " columns 30 to 34 and " euros" starts at
// 35, so the row reads "vous avez gagner :", three spaces (28, 29, 30), "110", then two spaces
// (34, 35) before "euros".
TEST_F(CalculatorScreenTest, AShortResultsSpaceIsOverlappedByItsUnit) {
    locate(14, 10);
    print_text("vous avez gagner : ", true);
    locate(14, 30);
    print_text(" 110 ", true);
    locate(14, 35);
    print_text(" euros", false);
    EXPECT_EQ(screen_text()[13], std::string(9, ' ') + "vous avez gagner :   110  euros");
}

// screen_clear with zero arguments blanks all 25 rows, and redrawing reproduces the exact same
// expected screen.
TEST_F(CalculatorScreenTest, ANewCalculationClearsEverythingAndDrawsTheSameScreenAgain) {
    draw_frame_and_texts();
    locate(14, 30);
    print_text(" 110 ", true);
    screen_clear(0, 0, 0);
    EXPECT_EQ(screen_text(), std::vector<std::string>(25));
    draw_frame_and_texts();
    locate(10, 10);
    prompt("votre pourcentage sans virgule : ");
    locate(12, 10);
    prompt("votre apport :");
    EXPECT_EQ(screen_text(), expected_calculator_screen());
}

} // namespace
