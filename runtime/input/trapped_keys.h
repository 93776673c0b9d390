// Keys whose press fired a trap or soft key, so that their release is swallowed too.
#pragma once

#include "runtime/input/key_codes.h"

// Both are called on the window side only.
// Lists the code unless it is listed already; beyond 256 listed keys the code is silently
// not listed.
void trapped_keys_add(KeyCode code);
// Unlists the code and returns true when it was listed.
bool trapped_keys_remove(KeyCode code);
