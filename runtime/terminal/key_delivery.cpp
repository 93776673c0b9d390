// Handing a terminal key to the key pipeline with its modifiers held around it.
#include "runtime/terminal/key_delivery.h"

#include "runtime/input/key_pipeline.h"

void deliver_terminal_key(const TerminalKey& key) {
    if (key.ctrl) key_down(key_code::left_ctrl);
    if (key.alt) key_down(key_code::left_alt);
    if (key.shift) key_down(key_code::left_shift);
    key_down(key.code);
    key_up(key.code);
    if (key.shift) key_up(key_code::left_shift);
    if (key.alt) key_up(key_code::left_alt);
    if (key.ctrl) key_up(key_code::left_ctrl);
}
