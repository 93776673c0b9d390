// The set of keys held down now, with the aliases that let one key answer for another.
#pragma once

#include "runtime/input/key_codes.h"

// Written only on the window side (the key pipeline, and start-up before the other threads
// exist); read from any thread without locks.

// Adds the code; adding a code already held does nothing. No other effect.
void hold_key(KeyCode code);
// Removes the code if held. No other effect.
void unhold_key(KeyCode code);

// 1 when the code is held, or when a key it stands for is: 13 also asks for keypad Enter,
// the digits and . / * - + for their keypad keys, and the editing keys Insert to Delete
// (0x4700-0x5300) for the keypad keys acting as them. Else 0.
int32_t key_is_held(KeyCode code);
