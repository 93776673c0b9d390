// The self-drawn box: an Xlib window showing the laid-out cells with the built-in 8 x 16 font.
#include "dialog/font_box.h"

#include "dialog/box_class.h"
#include "dialog/box_window.h"
#include "dialog/font_box_layout.h"
#include "dialog/keep_on_top.h"
#include "platform/dialog_process_protocol.h"
#include "runtime/display/font_glyph_data.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// 0xRRGGBB of each colour: the text screen's light grey, black, white and blue.
uint32_t rgb_of(BoxColour colour) {
    switch (colour) {
    case BoxColour::text:
        return 0x000000;
    case BoxColour::background:
        return 0xAAAAAA;
    case BoxColour::button:
        return 0xFFFFFF;
    case BoxColour::chosen_button_text:
        return 0xFFFFFF;
    case BoxColour::chosen_button:
        return 0x0000AA;
    }
    // Reached only for a value outside the enumerators, which is then drawn as black.
    return 0;
}

// The pixel value of 0xRRGGBB in a true-colour visual, channel by channel through its masks.
unsigned long pixel_of(const Visual* visual, uint32_t rgb) {
    // Scales an 8-bit channel value to the mask's width and moves it to the mask's place. For a
    // 16-bit red mask 0xF800, shift becomes 11 and bits 5, so 0xAA becomes 0xAA >> 3 = 0x15, then
    // 0x15 << 11. An 8-bit mask such as 0xFF0000 keeps the value and shifts it by 16.
    auto channel = [](unsigned long mask, uint32_t value) {
        int shift = 0;
        // A zero mask skips both loops, which leaves bits at 0, so the value is shifted right by 8
        // to nothing.
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        int bits = 0;
        while ((mask >> bits) & 1)
            ++bits;
        const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                               : static_cast<unsigned long>(value) >> (8 - bits);
        return scaled << shift;
    };
    return channel(visual->red_mask, (rgb >> 16) & 0xFF) |
           channel(visual->green_mask, (rgb >> 8) & 0xFF) | channel(visual->blue_mask, rgb & 0xFF);
}

// The whole box drawn into an image the size of the window.
XImage* drawn_box(Display* display, const Visual* visual, int depth, const BoxLayout& box) {
    // Each cell covers box_cell_width by box_cell_height pixels, so a 30 by 7 cell box is 240 by
    // 112 pixels.
    const int width = box.columns * box_cell_width;
    const int height = box.rows * box_cell_height;
    // Four bytes per pixel. Once XCreateImage succeeds, the image holds this buffer and
    // XDestroyImage frees it with the image.
    auto* pixels = static_cast<char*>(std::malloc(static_cast<std::size_t>(width * height) * 4));
    if (pixels == nullptr) return nullptr;
    XImage* image =
        XCreateImage(display, const_cast<Visual*>(visual), static_cast<unsigned>(depth), ZPixmap, 0,
                     pixels, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) {
        // Without an image nothing holds the buffer, so it is freed here.
        std::free(pixels);
        return nullptr;
    }
    for (int row = 0; row < box.rows; ++row) {
        for (int column = 0; column < box.columns; ++column) {
            const BoxCell& cell = box.cells[static_cast<std::size_t>(row * box.columns + column)];
            // Colours are worked out per cell, since a button's cells differ from the text's.
            const unsigned long foreground = pixel_of(visual, rgb_of(cell.foreground));
            const unsigned long background = pixel_of(visual, rgb_of(cell.background));
            // The glyph is read as one byte per dot, box_cell_width bytes per row; a nonzero byte
            // takes the foreground colour.
            const uint8_t* glyph = &font8x16_glyphs[cell.code * font8x16_glyph_bytes];
            for (int y = 0; y < box_cell_height; ++y) {
                for (int x = 0; x < box_cell_width; ++x) {
                    XPutPixel(image, column * box_cell_width + x, row * box_cell_height + y,
                              glyph[y * box_cell_width + x] != 0 ? foreground : background);
                }
            }
        }
    }
    return image;
}

Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// A dialog window of the box's size, titled with the caption, over the screen's middle, owned
// by the program window when there is one, and asking for the close button's message.
Window box_window(Display* display, const DialogRequest& request, const BoxLayout& box) {
    const int screen = DefaultScreen(display);
    const int width = box.columns * box_cell_width;
    const int height = box.rows * box_cell_height;
    // Placed so its middle is the screen's: a 240 pixel wide box on a 1920 pixel screen starts at
    // x 840. The background pixel is the same grey as BoxColour::background, so the server fills
    // the window with it before the first drawing.
    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), (DisplayWidth(display, screen) - width) / 2,
        (DisplayHeight(display, screen) - height) / 2, static_cast<unsigned>(width),
        static_cast<unsigned>(height), 0, 0, pixel_of(DefaultVisual(display, screen), 0xAAAAAA));
    XStoreName(display, window, request.caption);
    // The caption also goes in _NET_WM_NAME as UTF-8, which window managers that read it show in
    // place of WM_NAME.
    XChangeProperty(display, window, atom(display, "_NET_WM_NAME"), atom(display, "UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(request.caption),
                    static_cast<int>(std::strlen(request.caption)));
    XSizeHints* size = XAllocSizeHints();
    if (size != nullptr) {
        // Equal smallest and largest sizes ask the window manager not to resize the box, since the
        // image is drawn at one size.
        size->flags = PMinSize | PMaxSize;
        size->min_width = size->max_width = width;
        size->min_height = size->max_height = height;
        XSetWMNormalHints(display, window, size);
        XFree(size);
    }
    if (request.owner_window != 0) XSetTransientForHint(display, window, request.owner_window);
    const std::string wm_class = box_wm_class();
    XChangeProperty(display, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(wm_class.data()),
                    static_cast<int>(wm_class.size()));
    Atom dialog_type = atom(display, "_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(display, window, atom(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&dialog_type), 1);
    Atom close_message = atom(display, "WM_DELETE_WINDOW");
    XSetWMProtocols(display, window, &close_message, 1);
    // Selected before the window is mapped, so the first Expose that shows it is not missed.
    XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask);
    return window;
}

// The button under a point of the window, if any.
const BoxButton* button_at(const BoxLayout& box, int x, int y) {
    // Pixel to cell: x 70, y 90 is column 8, row 5. Only a cell on a button's row inside its
    // columns hits it, so a click in the gap between buttons answers nothing.
    const int row = y / box_cell_height;
    const int column = x / box_cell_width;
    for (const BoxButton& button : box.buttons) {
        if (row == button.row && column >= button.first_column &&
            column < button.first_column + button.columns)
            return &button;
    }
    return nullptr;
}

// Waits for the answer: a key, a click on a button or the close button.
int answer_from_events(Display* display, Window window, const DialogRequest& request) {
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    const int depth = DefaultDepth(display, DefaultScreen(display));
    const GC gc = DefaultGC(display, DefaultScreen(display));
    const Atom protocols = atom(display, "WM_PROTOCOLS");
    const Atom close_message = atom(display, "WM_DELETE_WINDOW");
    int chosen = 0;
    // The layout is built again whenever the choice moves, because the chosen button's colours are
    // part of its cells.
    BoxLayout box = lay_out_box(request, chosen);
    // Index of the last button: 0 for an OK box, 1 for Yes/No.
    const int last = static_cast<int>(box.buttons.size()) - 1;
    // Escape and the close button choose no button: a Yes/No box is then dismissed, neither
    // answer; an OK box has only the one answer.
    const int unanswered =
        last == 0 ? box.buttons.front().answer : dialog_process::status_dismissed;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        std::optional<int> next_chosen;
        switch (event.type) {
        case Expose:
            // Only the last Expose of a series redraws, and it puts the whole box at once rather
            // than just the exposed area.
            if (event.xexpose.count == 0) {
                if (XImage* image = drawn_box(display, visual, depth, box)) {
                    XPutImage(display, window, gc, image, 0, 0, 0, 0,
                              static_cast<unsigned>(image->width),
                              static_cast<unsigned>(image->height));
                    XDestroyImage(image);
                }
            }
            break;
        case KeyPress:
            // Index 0 reads the keysym without Shift, so Shift+Tab moves forward just as Tab does.
            switch (XLookupKeysym(&event.xkey, 0)) {
            case XK_Return:
            case XK_KP_Enter:
            case XK_space:
                return box.buttons[static_cast<std::size_t>(chosen)].answer;
            case XK_Escape:
                return unanswered;
            case XK_Tab:
            case XK_Right:
                // Moving past either end wraps: Right on No goes to Yes, and Left on Yes goes to
                // No. On an OK box both stay on 0.
                next_chosen = chosen == last ? 0 : chosen + 1;
                break;
            case XK_Left:
                next_chosen = chosen == 0 ? last : chosen - 1;
                break;
            default:
                break;
            }
            break;
        case ButtonPress:
            // Only the first mouse button answers, and only on a button's cells.
            if (event.xbutton.button == Button1) {
                if (const BoxButton* button = button_at(box, event.xbutton.x, event.xbutton.y))
                    return button->answer;
            }
            break;
        case ClientMessage:
            // The close button arrives as a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW,
            // which box_window asked for.
            if (event.xclient.message_type == protocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == close_message)
                return unanswered;
            break;
        default:
            break;
        }
        if (next_chosen) {
            chosen = *next_chosen;
            box = lay_out_box(request, chosen);
            XClearArea(display, window, 0, 0, 0, 0, True); // draws again through Expose
        }
    }
}

} // namespace

DialogAnswer show_font_box(const DialogRequest& request) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    // The drawing writes pixels through the visual's channel masks: a true-colour screen.
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    if (visual->c_class != TrueColor) {
        XCloseDisplay(display);
        return std::nullopt;
    }
    // Laid out here, with the first button chosen, only for the window's size; answer_from_events
    // lays it out again for drawing.
    const Window window = box_window(display, request, lay_out_box(request, 0));
    // The watcher starts before the window is mapped, so it is already waiting when the titled
    // window appears.
    if (request.keep_on_top) watch_box_in_background(request.caption, {keep_box_above});
    XMapRaised(display, window);
    const int answer = answer_from_events(display, window, request);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return answer;
}
