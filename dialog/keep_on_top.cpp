// _NET_WM_STATE_ABOVE for a box some other code creates, found by its title.
#include "dialog/keep_on_top.h"

#include "dialog/box_window.h"

#include <chrono>
#include <string>

namespace {

constexpr auto watch_patience = std::chrono::seconds(5);
constexpr uint32_t net_wm_state_add = 1;

void ask_to_keep_above(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = intern_atom(connection, "_NET_WM_STATE");
    message.data.data32[0] = net_wm_state_add;
    message.data.data32[1] = intern_atom(connection, "_NET_WM_STATE_ABOVE");
    message.data.data32[3] = 1; // source: an application
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Without a window manager nobody reads the message; raising is all there is.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(connection);
}

void watch(std::string caption) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) {
        const xcb_window_t window = wait_for_window_titled(connection, caption, watch_patience);
        if (window != XCB_WINDOW_NONE) {
            const xcb_window_t root =
                xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
            ask_to_keep_above(connection, root, window);
        }
    }
    xcb_disconnect(connection);
}

} // namespace

void keep_window_on_top_once_shown(const char* caption) {
    watch_box_in_background(watch, caption);
}
