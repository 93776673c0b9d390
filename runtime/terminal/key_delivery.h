// Terminal keys into the key pipeline, as the window's keyboard callbacks hand them over.
#pragma once

#include "runtime/terminal/key_decoder.h"

// Terminal thread: the key's modifiers go down, the key goes down and up (a terminal reports
// no releases), then the modifiers go up, so the pipeline sees the key as the window sends it.
void deliver_terminal_key(const TerminalKey& key);
