// A one-slot mailbox of page snapshots between the display thread and the terminal thread.
#include "runtime/terminal/page_handover.h"

#include "platform/x11_window.h"
#include "runtime/screen/image_record.h"

#include <mutex>

namespace {

// Written by the display thread only: what it handed over last, to hand over only changes.
HandedPage last_handed;
bool anything_handed = false;

// Guarded by lock: the newest page the terminal thread has not taken yet.
std::mutex lock;
std::optional<HandedPage> waiting;

} // namespace

void hand_over_display_page(ImageRecord* page) {
    HandedPage seen;
    if (page == nullptr || page->text == 0)
        seen.pixel_page = page != nullptr;
    else
        seen.text = snapshot_text_page(*page);
    if (page == nullptr || (anything_handed && seen == last_handed)) return;
    last_handed = seen;
    anything_handed = true;
    {
        const std::lock_guard<std::mutex> guard(lock);
        waiting = std::move(seen);
    }
    platform::wake_window_thread();
}

std::optional<HandedPage> take_handed_page() {
    const std::lock_guard<std::mutex> guard(lock);
    std::optional<HandedPage> taken = std::move(waiting);
    waiting.reset();
    return taken;
}
