// The mouse queues: one writer (the window thread) and one reader each.
#include "runtime/core/mouse_queue.h"

#include "platform/invariant_check.h"
#include "runtime/core/thread_wakes.h"

namespace {

// Each row's storage holds a MouseQueue built in place when the row was added, so the row's
// pointer is used as one.
MouseQueue& queue_of(int64_t row) {
    return *static_cast<MouseQueue*>(table_get(runtime_tables.mouse_queues, row));
}

} // namespace

void mouse_queue_append(int64_t queue_row, const MouseEvent& event) {
    MouseQueue& queue = queue_of(queue_row);
    const int64_t appended = queue.appended.load(std::memory_order_relaxed);
    // appended and taken only grow, and their difference is the number waiting. The acquire pairs
    // with the reader's release of taken, so the reader's last copy out ends before its slot is
    // written again.
    const int64_t waiting = appended - queue.taken.load(std::memory_order_acquire);
    CHECK_INVARIANT(waiting >= 0 && waiting <= queue.capacity);
    // With capacity 3, appended 5 and taken 2 leave 3 waiting, so the queue is full and this event
    // is dropped.
    if (waiting == queue.capacity) return;
    // The ring has capacity + 1 slots, so with capacity 3, appended 5 writes slot 1.
    queue.events[appended % (queue.capacity + 1)] = event;
    // Released after the copy, so a reader that sees the new count also sees the event.
    queue.appended.store(appended + 1, std::memory_order_release);
    module_wake.notify(); // a program waiting in a key read polls the mouse next
}

std::optional<MouseEvent> mouse_queue_take(int64_t queue_row) {
    MouseQueue& queue = queue_of(queue_row);
    const int64_t taken = queue.taken.load(std::memory_order_relaxed);
    const int64_t appended = queue.appended.load(std::memory_order_acquire);
    CHECK_INVARIANT(appended - taken >= 0 && appended - taken <= queue.capacity);
    if (taken == appended) return std::nullopt;
    const MouseEvent event = queue.events[taken % (queue.capacity + 1)];
    // Released after the copy out, which frees the slot for the writer's next append.
    queue.taken.store(taken + 1, std::memory_order_release);
    return event;
}
