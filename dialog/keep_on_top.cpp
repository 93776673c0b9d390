// _NET_WM_STATE_ABOVE for a box some other code creates, found by its title.
//
// The watcher talks to the X server through xcb alone: SDL shows its box in a fork of this
// process, and a fork taken while another thread holds one of Xlib's process-wide locks could
// leave the child waiting on it for ever. xcb's connection has only locks of its own, which
// the forked child never touches.
#include "dialog/keep_on_top.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr auto watch_period = std::chrono::milliseconds(20);
constexpr int watch_passes = 250; // five seconds
constexpr uint32_t net_wm_state_add = 1;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// The window's title, from _NET_WM_NAME (UTF-8) or else WM_NAME.
std::string title_of(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t net_wm_name) {
    for (const xcb_atom_t property : {net_wm_name, xcb_atom_t{XCB_ATOM_WM_NAME}}) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        std::string title;
        if (reply != nullptr)
            title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        if (!title.empty()) return title;
    }
    return {};
}

// The top-level client windows: the window manager's client list, or else the root's
// children when no window manager runs.
std::vector<xcb_window_t> top_level_windows(xcb_connection_t* connection, xcb_window_t root,
                                            xcb_atom_t client_list) {
    std::vector<xcb_window_t> windows;
    xcb_get_property_reply_t* listed = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, client_list, XCB_ATOM_WINDOW, 0, 4096),
        nullptr);
    if (listed != nullptr && xcb_get_property_value_length(listed) > 0) {
        const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(listed));
        windows.assign(first, first + xcb_get_property_value_length(listed) / 4);
    }
    std::free(listed);
    if (!windows.empty()) return windows;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (tree != nullptr) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        windows.assign(children, children + xcb_query_tree_children_length(tree));
    }
    std::free(tree);
    return windows;
}

void ask_to_keep_above(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "_NET_WM_STATE");
    message.data.data32[0] = net_wm_state_add;
    message.data.data32[1] = atom(connection, "_NET_WM_STATE_ABOVE");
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
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const xcb_atom_t client_list = atom(connection, "_NET_CLIENT_LIST");
        const xcb_atom_t net_wm_name = atom(connection, "_NET_WM_NAME");
        for (int pass = 0; pass < watch_passes; ++pass) {
            for (const xcb_window_t window : top_level_windows(connection, root, client_list)) {
                if (title_of(connection, window, net_wm_name) == caption) {
                    ask_to_keep_above(connection, root, window);
                    xcb_disconnect(connection);
                    return;
                }
            }
            std::this_thread::sleep_for(watch_period);
        }
    }
    xcb_disconnect(connection);
}

} // namespace

void keep_window_on_top_once_shown(const char* caption) {
    // A thread the system refuses (few processes left) costs only the keeping on top: the box
    // still shows and answers.
    try {
        std::thread(watch, std::string(caption)).detach();
    } catch (const std::system_error&) {
    }
}
