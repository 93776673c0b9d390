// A small module on the real runtime that draws a known page: the end-to-end tests read its
// window back as text, check its title and icon, and close it.
#include "runtime/core/control.h"
#include "runtime/core/module_thread.h"
#include "runtime/core/startup.h"
#include "runtime/core/window_icon.h"
#include "runtime/core/window_title.h"
#include "runtime/values/string_desc.h"

#include "platform/clock.h"

namespace {

constexpr int64_t idle_poll_ms = 16;

void demo_body() {
    set_window_title(string_view("Pourcentage demo"));
    set_window_icon(0, 0, 0);
    // Stays until a close request starts the shutdown, then parks as every waiting loop does.
    while (runtime_control.stop_requested.load() == 0)
        platform::sleep_ms(idle_poll_ms);
    park_module_thread();
}

} // namespace

int main(int argc, char** argv) {
    return process_main(argc, argv, demo_body);
}
