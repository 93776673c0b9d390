// Finding a box's top-level window by its title, over xcb.
//
// The watchers that use this talk to the X server through xcb alone: SDL shows its box in a
// fork of this process, and a fork taken while another thread holds one of Xlib's
// process-wide locks could leave the child waiting on it for ever. xcb's connection has only
// locks of its own, which the forked child never touches.
#include "dialog/box_window.h"

#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr auto look_period = std::chrono::milliseconds(20);
// How long a watcher waits for its box: long enough for a box started on a busy machine.
constexpr auto box_watch_patience = std::chrono::seconds(60);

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

} // namespace

xcb_atom_t intern_atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

xcb_window_t wait_for_window_titled(xcb_connection_t* connection, const std::string& caption,
                                    std::chrono::milliseconds patience) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t client_list = intern_atom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t net_wm_name = intern_atom(connection, "_NET_WM_NAME");
    const auto give_up = std::chrono::steady_clock::now() + patience;
    do {
        for (const xcb_window_t window : top_level_windows(connection, root, client_list))
            if (title_of(connection, window, net_wm_name) == caption) return window;
        std::this_thread::sleep_for(look_period);
    } while (std::chrono::steady_clock::now() < give_up);
    return XCB_WINDOW_NONE;
}

void watch_box_in_background(const char* caption, std::vector<BoxAction> actions) {
    const auto watch = [](xcb_connection_t* connection, std::string title,
                          std::vector<BoxAction> steps) {
        const xcb_window_t window = wait_for_window_titled(connection, title, box_watch_patience);
        if (window != XCB_WINDOW_NONE)
            for (const BoxAction step : steps)
                step(connection, window);
        // A round trip before the connection closes: requests flushed just before the close
        // were lost one time in two (a WM_CLASS set, then missing).
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        xcb_disconnect(connection);
    };
    // Connected here, before the thread starts: opening a display reads the authority file
    // through a buffer of libXau's shared by the whole process, which the box's own opening on
    // this thread would race with.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return;
    }
    try {
        std::thread(watch, connection, std::string(caption), std::move(actions)).detach();
    } catch (const std::system_error&) {
        xcb_disconnect(connection);
    }
}
