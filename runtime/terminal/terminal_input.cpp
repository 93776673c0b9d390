// ncurses' decoded keys (wide characters and function keys) turned into terminal keys.
#include "runtime/terminal/terminal_input.h"

#include <curses.h>

namespace {

// Long enough for a sequence split across two reads over SSH, short enough that Esc answers
// at once for the person typing it.
constexpr int escape_delay_ms = 50;

struct ReadKey {
    int status; // OK: a character, KEY_CODE_YES: a function key, ERR: nothing waiting
    wint_t value;
};

ReadKey read_one() {
    wint_t value = 0;
    const int status = wget_wch(stdscr, &value);
    return {status, value};
}

std::optional<TerminalKey> decode(const ReadKey& read) {
    if (read.status == KEY_CODE_YES) {
        const int key = static_cast<int>(read.value);
        const char* name = keyname(key);
        return key_of_function_key(key, name != nullptr ? name : "");
    }
    return key_of_character(static_cast<char32_t>(read.value));
}

} // namespace

void configure_terminal_input() {
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(escape_delay_ms);
}

std::vector<TerminalKey> read_terminal_keys() {
    std::vector<TerminalKey> keys;
    for (ReadKey read = read_one(); read.status != ERR;) {
        ReadKey next{ERR, 0};
        const bool escape =
            read.status == OK && read.value == static_cast<wint_t>(key_code::escape);
        if (escape) {
            next = read_one();
            if (next.status == OK && next.value != static_cast<wint_t>(key_code::escape)) {
                if (std::optional<TerminalKey> key = decode(next)) {
                    key->alt = true;
                    keys.push_back(*key);
                }
                read = read_one();
                continue;
            }
        }
        if (const std::optional<TerminalKey> key = decode(read)) keys.push_back(*key);
        read = escape ? next : read_one();
    }
    return keys;
}
