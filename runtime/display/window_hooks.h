// What the window learns beside FreeGLUT's callbacks: every key's scan code, the pointer's
// raw motion and the files dropped on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A key message: the keyboard device's button of that scan code (0-511, 256 and up for the
// extended keys) goes down or up.
void window_key_hook(bool down, int32_t scan_code);

// Window thread, as it wakes: hands the key messages and raw pointer motion
// seen since the last call to window_key_hook and to the window's mouse queue.
void deliver_raw_input();

// Files dropped on the window: remembered for the program, finishing any earlier drop.
void window_drop_hook(std::vector<std::string> paths);

// Window thread, as it wakes: hands the drops received since the last call to
// window_drop_hook.
void deliver_dropped_files();
