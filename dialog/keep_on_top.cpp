// _NET_WM_STATE_ABOVE for a box some other code creates.
#include "dialog/keep_on_top.h"

#include "dialog/box_window.h"

namespace {

constexpr uint32_t net_wm_state_add = 1;

} // namespace

void keep_box_above(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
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
