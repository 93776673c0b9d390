// WM_CLASS for the boxes: set before mapping on the self-drawn box, as soon as it appears on
// SDL's.
#include "dialog/box_class.h"

#include <cctype>
#include <cerrno>

std::string box_wm_class() {
    const std::string instance = program_invocation_short_name;
    std::string class_name = instance;
    if (!class_name.empty())
        class_name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(class_name[0])));
    return instance + '\0' + class_name + '\0';
}

void give_box_its_class(xcb_connection_t* connection, xcb_window_t box) {
    const std::string wm_class = box_wm_class();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, box, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                        8, static_cast<uint32_t>(wm_class.size()), wm_class.data());
    xcb_flush(connection);
}
