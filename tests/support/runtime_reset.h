// One reset of the runtime's shared state for test fixtures that run many tests in one process.
#pragma once

// Puts the words the threads share, the full-screen words, the line editor's targets and the
// key pipeline (held and trapped keys, key traps, the BIOS buffer, the key-hit queue, port 0x60,
// the keyboard flags) back as start-up leaves them. Call it from a fixture's SetUp (and
// TearDown) while no runtime thread runs. The string storage and the screen are left alone:
// their fixtures start them once per process.
void reset_runtime_for_tests();
