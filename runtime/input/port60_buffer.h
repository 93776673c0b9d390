// The emulated keyboard port: the make and break scan codes of keys, oldest first.
#pragma once

#include <cstdint>

// Window side: appends a make code (scan code) or break code (scan code + 128). A code equal
// to the newest byte still waiting is not appended, so a held key's repeats collapse into
// one make code. When 256 bytes wait, the oldest is dropped.
void port60_append(uint8_t code);

// Module side: what a read of the port gives: the oldest waiting byte, or when none waits the
// byte read last (129, the break code of Esc, before any key).
uint8_t port60_read();

// Module side: the number of bytes waiting.
uint32_t port60_waiting();

// Module side: drops every waiting byte.
void port60_clear();
