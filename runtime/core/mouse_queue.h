// Adding mouse messages to a mouse queue and taking them out again.
#pragma once

#include "runtime/core/runtime_tables.h"

#include <cstdint>
#include <optional>

// Window thread: appends to the queue of that runtime_tables.mouse_queues row; a full queue drops
// it.
void mouse_queue_append(int64_t queue_row, const MouseEvent& event);

// The reading side (the mouse services): the oldest message not taken yet, if any.
std::optional<MouseEvent> mouse_queue_take(int64_t queue_row);
