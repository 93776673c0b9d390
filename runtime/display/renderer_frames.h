// The renderer's side of the frame ring: taking the newest ready frame.
#pragma once

#include "runtime/display/frame_ring.h"

#include <array>
#include <optional>

// Makes the newest ready slot newer than the shown one the shown slot, first handing every
// older ready or shown slot back to the builder unseen. Returns the index of the slot to
// show (the shown one when nothing newer is ready), or nothing when no slot holds a frame.
// Window thread only.
std::optional<int> take_newest_frame(std::array<FrameSlot, 3>& slots);
