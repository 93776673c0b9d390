// The BIOS keyboard status bytes at 0x417, 0x418 and 0x496 of conventional memory.
#pragma once

// Rewrites the three bytes from the held-key set. Window side.
void refresh_keyboard_flags();
