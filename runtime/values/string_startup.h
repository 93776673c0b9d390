// Start-up of string storage: descriptor pool, StringHeap, lists, DataSegment, permanent strings.
#pragma once

// Zeroes conventional memory, sets up the DataSegment (strings from offset 256, slots and
// stack from the top, 8 zero bytes reserved there), allocates the descriptor pool, the 1 MB
// heap block and the three lists, then makes empty_string and space_string. The runtime calls
// it once before the module thread starts; later calls do nothing, so that every unit that
// needs strings may ask for them.
void string_storage_startup();
