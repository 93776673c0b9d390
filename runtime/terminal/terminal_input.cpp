// ncurses' decoded keys (function keys and bytes) turned into terminal keys.
#include "runtime/terminal/terminal_input.h"

#include "runtime/terminal/character_decoder.h"

#include <curses.h>

namespace {

// Long enough for a sequence split across two reads over SSH, short enough that Esc answers
// at once for the person typing it.
constexpr int escape_delay_ms = 50;

// Terminal thread only: the character being read may span two calls of read_terminal_keys.
CharacterDecoder decoder;

// What the terminal sent: a character, or a key ncurses decoded from a sequence (KEY_UP...).
struct Input {
    bool function_key;
    int value; // the character (Unicode) or ncurses' key number
};

std::vector<Input> read_inputs() {
    std::vector<Input> inputs;
    std::vector<char32_t> characters;
    for (int read = wgetch(stdscr); read != ERR; read = wgetch(stdscr)) {
        if (read > 0xFF) { // wgetch gives the bytes as 0 to 255, ncurses' keys above them
            decoder.drop_pending();
            inputs.push_back({true, read});
            continue;
        }
        characters.clear();
        decoder.push(static_cast<uint8_t>(read), characters);
        for (const char32_t character : characters)
            inputs.push_back({false, static_cast<int>(character)});
    }
    return inputs;
}

std::optional<TerminalKey> decode(const Input& input) {
    if (input.function_key) {
        const char* name = keyname(input.value);
        return key_of_function_key(input.value, name != nullptr ? name : "");
    }
    return key_of_character(static_cast<char32_t>(input.value));
}

bool is_escape(const Input& input) {
    return !input.function_key && input.value == key_code::escape;
}

} // namespace

void configure_terminal_input() {
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(escape_delay_ms);
    decoder.drop_pending();
}

std::vector<TerminalKey> read_terminal_keys() {
    const std::vector<Input> inputs = read_inputs();
    std::vector<TerminalKey> keys;
    for (std::size_t index = 0; index < inputs.size(); ++index) {
        const Input& input = inputs[index];
        const bool alt_prefix = is_escape(input) && index + 1 < inputs.size() &&
                                !inputs[index + 1].function_key && !is_escape(inputs[index + 1]);
        if (alt_prefix) {
            ++index;
            if (std::optional<TerminalKey> key = decode(inputs[index])) {
                key->alt = true;
                keys.push_back(*key);
            }
            continue;
        }
        if (const std::optional<TerminalKey> key = decode(input)) keys.push_back(*key);
    }
    return keys;
}
