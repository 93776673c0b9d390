// A full check of the string storage's invariants, for tests and debugging sessions.
#pragma once

#include <string>

// True when every invariant holds: the heap and conventional lists are in ascending order of
// text with no overlapping strings, each listed descriptor's list_index is its index, heap
// strings lie below the fill point, conventional ones inside the string area, slots match
// their strings, and each TempList entry's temp_index is its index. Otherwise false, with the
// first broken invariant described in *why when given.
bool string_invariants_hold(std::string* why = nullptr);
