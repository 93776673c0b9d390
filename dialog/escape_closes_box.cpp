// Esc turned into the close button's request on a box that has no button for Esc.
//
// SDL's box takes Esc only as a button's shortcut; the Yes/No box gives Esc to no button, so
// that a box dismissed with Esc, like one closed from its frame, gives no answer at all.
#include "dialog/escape_closes_box.h"

#include "dialog/box_window.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <memory>

namespace {

// The key codes that give Escape with no modifier.
bool is_escape(xcb_connection_t* connection, xcb_keycode_t code) {
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, code, 1), nullptr);
    if (mapping == nullptr) return false;
    const bool escape = xcb_get_keyboard_mapping_keysyms_length(mapping) > 0 &&
                        xcb_get_keyboard_mapping_keysyms(mapping)[0] == XK_Escape;
    std::free(mapping);
    return escape;
}

void ask_to_close(xcb_connection_t* connection, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = intern_atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = intern_atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace

void listen_for_escape(xcb_connection_t* connection, xcb_window_t window) {
    // Every client may ask for a window's key events beside the client that made it.
    const uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection);
}

void close_box_on_escape(xcb_connection_t* connection, xcb_window_t window) {
    for (;;) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
            xcb_wait_for_event(connection), &std::free);
        if (!event) break; // the connection is gone
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_DESTROY_NOTIFY) break;
        if (type == XCB_KEY_PRESS &&
            is_escape(connection, reinterpret_cast<xcb_key_press_event_t*>(event.get())->detail))
            ask_to_close(connection, window);
    }
}
