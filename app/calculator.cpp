// The calculator's statements, one per source line, and the module body that runs them.
#include "app/calculator.h"

#include "app/calculator_texts.h"
#include "app/calculator_variables.h"
#include "runtime/core/arithmetic_signal.h"
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/core/module_thread.h"
#include "runtime/core/program_end.h"
#include "runtime/core/return_stack.h"
#include "runtime/core/statement_frame.h"
#include "runtime/core/window_icon.h"
#include "runtime/core/window_title.h"
#include "runtime/input/key_reading.h"
#include "runtime/input/line_input.h"
#include "runtime/screen/screen_control.h"
#include "runtime/screen/text_output.h"
#include "runtime/values/number_text.h"
#include "runtime/values/string_ops.h"

#include <cmath>
#include <cstdint>

namespace {

// Lines that control flows to by number: the labels 300 (first question), 330 (key loop)
// and 360 (the frame-drawing subroutine).
constexpr int32_t ask_percentage_line = 6;
constexpr int32_t read_key_line = 12;
constexpr int32_t draw_screen_line = 17;

// Return-point ids: after the call on line 5, after the call on line 14. Both continue with
// the first question.
constexpr uint32_t return_after_start = 1;
constexpr uint32_t return_after_again = 2;

constexpr uint8_t double_horizontal = 205;
constexpr uint8_t double_vertical = 186;
constexpr uint8_t double_top_left = 201;
constexpr uint8_t double_top_right = 187;
constexpr uint8_t double_bottom_left = 200;
constexpr uint8_t double_bottom_right = 188;
constexpr int32_t escape_key = 27;

ModuleProgram program;

void locate(int32_t row, int32_t column) {
    cursor_locate(row, column, 0, 0, 0, locate_row_given | locate_column_given);
}

// One output statement's item: held in a permanent holder string, moved to a new row first when
// it would not fit on the rest of the row, then printed; the line ends unless the statement
// ends with a separator.
void print_item(StringDesc* item, bool newline) {
    StringDesc* holder = string_new(0, false);
    string_assign(holder, item);
    if (runtime_control.pending_error.load() == 0) {
        print_fit_check(holder);
        print_string(holder, false);
    }
    if (newline) print_string(empty_string(), true);
    string_free(holder);
}

void print_text(const char* text, bool newline) {
    print_item(string_view(text), newline);
}

void print_char_at(int32_t row, int32_t column, uint8_t code) {
    locate(row, column);
    print_item(string_chr(code), true);
}

// " euros" goes to column 35, over the space after a number of up to four digits and its sign;
// a longer number is not covered: " euros" follows its space.
constexpr int32_t result_column = 30;
constexpr int32_t currency_column = 35;

int32_t currency_column_after(int32_t number_length) {
    const int32_t number_end = result_column + number_length - 1;
    return number_end < currency_column ? currency_column : number_end + 2;
}

// One question: the prompt, "? ", then a single-precision value read with the line editor.
// The debugger hears when the input starts waiting and when it has returned.
void ask(int32_t row, const char* question, float* target) {
    locate(row, 10);
    print_text(question, false);
    print_text(question_mark, false);
    debug_cells.line = debug_event::input_starting;
    debugger_hook(program.global_var_table, program.local_var_table);
    input_targets.types[1] = input_type::single_precision;
    input_targets.addresses[1] = target;
    line_input(1, 1);
    debug_cells.line = debug_event::input_returned;
    debugger_hook(program.global_var_table, program.local_var_table);
    if (runtime_control.stop_requested.load() != 0) park_module_thread();
}

// The frame's horizontal line on a row, drawn one column at a time by the loop counter.
void draw_double_line(int32_t row) {
    for (*calculator.column = 9; *calculator.column <= 70; *calculator.column += 1) {
        const uint32_t temp_base = temp_list_fill();
        print_char_at(row, static_cast<int32_t>(std::lrint(*calculator.column)), double_horizontal);
        temp_cleanup(temp_base);
    }
}

// Statements that only draw: a line of the frame, one of its characters (with a line end), or
// a text at a place.
template <int32_t Row>
Flow draw_double_line_statement() {
    draw_double_line(Row);
    return Flow::next();
}

template <int32_t Row, int32_t Column, uint8_t Code>
Flow draw_char_statement() {
    print_char_at(Row, Column, Code);
    return Flow::next();
}

template <int32_t Row, int32_t Column, const char* Text, bool Newline>
Flow print_text_statement() {
    locate(Row, Column);
    print_text(Text, Newline);
    return Flow::next();
}

bool key_is(const char* text) {
    return string_equal(calculator.key_text, string_view(text)) != 0;
}

bool key_is_code(int32_t code) {
    return string_equal(calculator.key_text, string_chr(code)) != 0;
}

// Single precision throughout, rounded after each operation.
float increased_amount() {
    const float product = *calculator.amount * *calculator.percentage;
    const float quotient = product / 100.0f;
    return *calculator.amount + quotient;
}

const Statement statements[] = {
    {2, false, false,
     [] {
         set_window_icon(0, 0, 0);
         return Flow::next();
     },
     "_ICON"},
    {3, true, true,
     [] {
         set_window_title(string_view(window_title_text));
         return Flow::next();
     },
     "1: _TITLE \"" CALCULATOR_TITLE_START "\" + notice$"},
    {5, true, true,
     [] {
         return_push(return_after_start);
         return Flow::go_to(draw_screen_line);
     },
     "10: GOSUB 360: GOTO 300"},
    {ask_percentage_line, true, true,
     [] {
         ask(10, percentage_question, calculator.percentage);
         return Flow::next();
     },
     "300: LOCATE 10, 10: PRINT \"votre pourcentage sans virgule : \"; : INPUT percentage"},
    {7, true, true,
     [] {
         ask(12, amount_question, calculator.amount);
         return Flow::next();
     },
     "310: LOCATE 12, 10: PRINT \"votre apport :\"; : INPUT amount"},
    {9, true, true, print_text_statement<14, 10, result_label, true>,
     "325: LOCATE 14, 10: PRINT \"vous avez gagner : \""},
    {10, true, true,
     [] {
         locate(14, result_column);
         StringDesc* number = number_text_single(increased_amount());
         const int32_t number_length = number->length;
         print_item(string_concat(number, space_string()), true);
         locate(14, currency_column_after(number_length));
         print_text(currency_text, false);
         return Flow::next();
     },
     "320: LOCATE 14, 30: PRINT STR$(amount + amount * percentage / 100) + \" \": LOCATE 14, 35 "
     "(after its space for a number longer than 4 digits): PRINT \" euros\";"},
    {read_key_line, true, true,
     [] {
         string_assign(calculator.key_text, read_key_string());
         return Flow::next();
     },
     "330: key_text = INKEY$"},
    {13, true, true,
     [] {
         if (key_is("Q") || key_is("q") || key_is_code(escape_key)) {
             screen_clear(0, 0, 0);
             exit_program(program.global_var_table, program.local_var_table);
         }
         return Flow::next();
     },
     "331: IF key_text = \"Q\" OR key_text = \"q\" OR key_text = CHR$(27) THEN CLS: SYSTEM"},
    {14, true, true,
     [] {
         if (key_is("R") || key_is("r")) {
             screen_clear(0, 0, 0);
             return_push(return_after_again);
             return Flow::go_to(draw_screen_line);
         }
         return Flow::next();
     },
     "332: IF key_text = \"R\" OR key_text = \"r\" THEN CLS: GOSUB 360: GOTO 300"},
    {15, true, true, [] { return Flow::go_to(read_key_line); }, "333: GOTO 330"},
    {draw_screen_line, true, true, draw_double_line_statement<4>,
     "360: FOR column = 9 TO 70: LOCATE 4, column: PRINT CHR$(205): NEXT"},
    {18, true, true, draw_double_line_statement<6>,
     "370: FOR column = 9 TO 70: LOCATE 6, column: PRINT CHR$(205): NEXT"},
    {19, true, true, draw_char_statement<5, 9, double_vertical>,
     "380: LOCATE 5, 9: PRINT CHR$(186)"},
    {20, true, true, draw_char_statement<5, 70, double_vertical>,
     "390: LOCATE 5, 70: PRINT CHR$(186)"},
    {21, true, true, draw_char_statement<4, 70, double_top_right>,
     "395: LOCATE 4, 70: PRINT CHR$(187)"},
    {22, true, true, draw_char_statement<4, 9, double_top_left>,
     "400: LOCATE 4, 9: PRINT CHR$(201)"},
    {23, true, true, draw_char_statement<6, 9, double_bottom_left>,
     "410: LOCATE 6, 9: PRINT CHR$(200)"},
    {24, true, true, draw_char_statement<6, 70, double_bottom_right>,
     "420: LOCATE 6, 70: PRINT CHR$(188)"},
    {25, true, true, print_text_statement<5, 10, banner_text, true>,
     "430: LOCATE 5, 10: PRINT banner$"},
    {26, true, true, print_text_statement<20, 18, quit_help, false>,
     "440: LOCATE 20, 18: PRINT \" Appuyez sur (Q) ou sur la touche (esc) pour quitter\";"},
    {27, true, true, print_text_statement<21, 18, again_help, false>,
     "450: LOCATE 21, 18: PRINT \" Appuyez sur (R) pour un nouveau calcul\";"},
    {28, true, true,
     [] {
         // Both calls continue with the first question; an empty stack is reachable only by
         // the debugger's jumps, and continuing after its error ends the program.
         if (return_pop()) return Flow::go_to(ask_percentage_line);
         raise_error(error_number::return_without_gosub);
         return Flow::next();
     },
     "500: RETURN"},
    // The end of the module: the debugger hears that the program ends, then the end statement.
    {0, false, false,
     []() -> Flow {
         debug_cells.line = debug_event::program_ending;
         debugger_hook(program.global_var_table, program.local_var_table);
         end_program();
     }},
};

} // namespace

void calculator_main() {
    install_arithmetic_signal_handler();
    create_calculator_variables();
    program = {statements, calculator_global_table(), calculator_local_table()};
    run_statements(program);
}

std::span<const Statement> calculator_statements() {
    return statements;
}
