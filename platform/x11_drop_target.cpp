// Drag and drop onto the program window: a hidden proxy window takes the XDND messages,
// answers them, fetches the dropped files as text/uri-list and hands their paths over.
#include "platform/x11_drop_target.h"

#include "platform/dropped_files.h"
#include "platform/uri_list.h"
#include "platform/x11_error_filter.h"
#include "platform/x11_property.h"
#include "platform/x11_window.h"

#include <X11/Xatom.h>

#include <unistd.h>

#include <array>
#include <climits>
#include <deque>
#include <mutex>
#include <string>

namespace platform {
namespace {

// The protocol version this side speaks; sources of version 2 and later are understood.
constexpr long xdnd_version = 5;
constexpr long oldest_source_version = 2;
// Drops the window thread has not taken yet; a program that never looks keeps the newest.
constexpr size_t waiting_drops_limit = 16;
constexpr long whole_property_longs = LONG_MAX / 4;

struct Atoms {
    Atom aware, proxy, enter, position, status, leave, drop, finished, selection, type_list,
        action_copy, uri_list, received;
};

// One drag at a time, from XdndEnter to XdndLeave or the end of its drop. Watcher thread only.
struct Drag {
    Window source = None;
    bool offers_uri_list = false;
    bool fetching = false; // the drop asked for the files and waits for SelectionNotify
};

struct DropTarget {
    Window proxy = None;
    Window program = None;
    Atoms atoms{};
    Drag drag;
    std::string host_name;
};
DropTarget target; // set up before the watcher thread starts, then its own

// Writer: the watcher thread. Reader: the window thread.
struct WaitingDrops {
    std::mutex lock;
    std::deque<std::vector<std::string>> drops;
};
WaitingDrops waiting;

Atoms atoms_of(Display* display) {
    const char* names[] = {"XdndAware",
                           "XdndProxy",
                           "XdndEnter",
                           "XdndPosition",
                           "XdndStatus",
                           "XdndLeave",
                           "XdndDrop",
                           "XdndFinished",
                           "XdndSelection",
                           "XdndTypeList",
                           "XdndActionCopy",
                           "text/uri-list",
                           "POURCENTAGE_DROPPED_FILES"};
    std::array<Atom, std::size(names)> atoms{};
    XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False,
                 atoms.data());
    return {atoms[0], atoms[1], atoms[2], atoms[3],  atoms[4],  atoms[5], atoms[6],
            atoms[7], atoms[8], atoms[9], atoms[10], atoms[11], atoms[12]};
}

std::string local_host_name() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

void set_window_property(Display* display, Window window, Atom property, Atom type,
                         unsigned long value) {
    XChangeProperty(display, window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
}

void send_to_source(Display* display, Atom message, const std::array<long, 5>& data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target.drag.source;
    event.xclient.message_type = message;
    event.xclient.format = 32;
    for (size_t i = 0; i < data.size(); ++i)
        event.xclient.data.l[i] = data[i];
    XSendEvent(display, target.drag.source, False, NoEventMask, &event);
    XFlush(display);
}

// Whether the drag offers its data as a list of URIs: up to three types in the message,
// more in the source window's XdndTypeList.
bool offers_uri_list(Display* display, const XClientMessageEvent& enter) {
    const bool more_than_three = (enter.data.l[1] & 1) != 0;
    std::vector<unsigned long> types;
    if (more_than_three)
        types = long_property(display, target.drag.source, target.atoms.type_list);
    else
        types.assign(enter.data.l + 2, enter.data.l + 5);
    for (const unsigned long type : types)
        if (type == target.atoms.uri_list) return true;
    return false;
}

void on_enter(Display* display, const XClientMessageEvent& enter) {
    target.drag = {};
    const long source_version = (enter.data.l[1] >> 24) & 0xFF;
    if (source_version < oldest_source_version) return;
    target.drag.source = static_cast<Window>(enter.data.l[0]);
    target.drag.offers_uri_list = offers_uri_list(display, enter);
}

// Every position is answered: accepted, as a copy, anywhere in the window, when the drag
// carries files; the source is asked to keep sending positions (bit 1), since the answer
// does not change with the place.
void on_position(Display* display, const XClientMessageEvent& position) {
    if (target.drag.source != static_cast<Window>(position.data.l[0])) return;
    const bool accept = target.drag.offers_uri_list;
    send_to_source(display, target.atoms.status,
                   {static_cast<long>(target.program), accept ? 0b11 : 0b10, 0, 0,
                    accept ? static_cast<long>(target.atoms.action_copy) : 0});
}

void finish_drop(Display* display, bool accepted) {
    send_to_source(display, target.atoms.finished,
                   {static_cast<long>(target.program), accepted ? 1 : 0,
                    accepted ? static_cast<long>(target.atoms.action_copy) : 0, 0, 0});
    target.drag = {};
}

void on_drop(Display* display, const XClientMessageEvent& drop) {
    if (target.drag.source != static_cast<Window>(drop.data.l[0])) return;
    if (!target.drag.offers_uri_list) {
        finish_drop(display, false);
        return;
    }
    const auto time_stamp = static_cast<Time>(drop.data.l[2]);
    XConvertSelection(display, target.atoms.selection, target.atoms.uri_list, target.atoms.received,
                      target.proxy, time_stamp);
    XFlush(display);
    target.drag.fetching = true;
}

// The converted selection: the list of URIs, read and deleted in one go. A source that
// sends it in pieces (INCR, for lists larger than a request) is not followed.
std::string received_text(Display* display) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, target.proxy, target.atoms.received, 0, whole_property_longs,
                           True, AnyPropertyType, &type, &format, &count, &remaining,
                           &data) == Success &&
        format == 8 && type == target.atoms.uri_list && data != nullptr)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data != nullptr) XFree(data);
    return text;
}

void hand_over(std::vector<std::string> paths) {
    {
        std::lock_guard hold(waiting.lock);
        if (waiting.drops.size() == waiting_drops_limit) waiting.drops.pop_front();
        waiting.drops.push_back(std::move(paths));
    }
    wake_window_thread(); // which hands the drop to the window hook
}

void on_selection_received(Display* display, const XSelectionEvent& notify) {
    if (!target.drag.fetching || notify.selection != target.atoms.selection) return;
    std::vector<std::string> paths;
    if (notify.property != None)
        paths = file_paths_of_uri_list(received_text(display), target.host_name);
    const bool accepted = !paths.empty();
    if (accepted) hand_over(std::move(paths));
    finish_drop(display, accepted);
}

} // namespace

bool start_drop_target(Display* display) {
    const std::optional<uint64_t> program = program_window_id();
    if (!program) return false;
    target.program = static_cast<Window>(*program);
    // A drag source may close its window at any moment, even between a message and the
    // answer to it.
    ignore_x_errors_on(display);
    target.atoms = atoms_of(display);
    target.host_name = local_host_name();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    target.proxy = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, InputOnly,
                                 CopyFromParent, CWOverrideRedirect, &attributes);
    // The proxy names itself, which tells a source that the program window's XdndProxy is not
    // left over from an earlier program; sources look for XdndAware on the proxy (some on the
    // program window itself).
    set_window_property(display, target.proxy, target.atoms.proxy, XA_WINDOW, target.proxy);
    set_window_property(display, target.proxy, target.atoms.aware, XA_ATOM, xdnd_version);
    set_window_property(display, target.program, target.atoms.proxy, XA_WINDOW, target.proxy);
    set_window_property(display, target.program, target.atoms.aware, XA_ATOM, xdnd_version);
    XFlush(display);
    return true;
}

bool handle_drop_event(Display* display, const XEvent& event) {
    if (target.proxy == None) return false;
    if (event.type == SelectionNotify && event.xselection.requestor == target.proxy) {
        on_selection_received(display, event.xselection);
        return true;
    }
    // A message meant for the program window comes to its proxy with the program window's
    // id in its window field.
    if (event.type != ClientMessage ||
        (event.xclient.window != target.proxy && event.xclient.window != target.program))
        return false;
    const XClientMessageEvent& message = event.xclient;
    if (message.message_type == target.atoms.enter)
        on_enter(display, message);
    else if (message.message_type == target.atoms.position)
        on_position(display, message);
    else if (message.message_type == target.atoms.leave)
        target.drag = {};
    else if (message.message_type == target.atoms.drop)
        on_drop(display, message);
    return true;
}

std::optional<std::vector<std::string>> take_dropped_files() {
    std::lock_guard hold(waiting.lock);
    if (waiting.drops.empty()) return std::nullopt;
    std::vector<std::string> paths = std::move(waiting.drops.front());
    waiting.drops.pop_front();
    return paths;
}

} // namespace platform
