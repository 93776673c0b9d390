// SDL2's X11 message box, made a transient of the program window so a window manager keeps it
// above that window.
#include "dialog/sdl_box.h"

#include "dialog/box_class.h"
#include "dialog/box_window.h"
#include "dialog/escape_closes_box.h"
#include "dialog/keep_on_top.h"
#include "platform/dialog_process_protocol.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

enum ButtonId { button_ok = 1, button_yes = 6, button_no = 7 };

// SDL sets WM_TRANSIENT_FOR on its box from the window it is given; a window made from the
// program window's id needs the video subsystem, and is nothing when that window is gone.
SDL_Window* owner_window(uint64_t window_id) {
    if (window_id == 0 || SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    return SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(window_id)));
}

} // namespace

DialogAnswer show_sdl_box(const DialogRequest& request) {
    // Enter answers the first button. Escape answers OK on an OK box; on a Yes/No box it is no
    // button's shortcut but closes the box, which then gives no answer (see below).
    static const SDL_MessageBoxButtonData ok_buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         button_ok, "OK"},
    };
    static const SDL_MessageBoxButtonData yes_no_buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, button_yes, "Yes"},
        {0, button_no, "No"},
    };

    SDL_MessageBoxData data{};
    data.flags = request.yes_no ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_ERROR;
    data.window = owner_window(request.owner_window);
    data.title = request.caption;
    data.message = request.text;
    data.numbuttons = request.yes_no ? 2 : 1;
    data.buttons = request.yes_no ? yes_no_buttons : ok_buttons;

    // Esc's keys are asked for first; its watch loops until the box goes, so it comes last.
    std::vector<BoxAction> on_shown;
    if (request.yes_no) on_shown.push_back(listen_for_escape);
    on_shown.push_back(give_box_its_class);
    if (request.keep_on_top) on_shown.push_back(keep_box_above);
    if (request.yes_no) on_shown.push_back(close_box_on_escape);
    watch_box_in_background(request.caption, std::move(on_shown));
    int pressed = -1;
    const bool shown = SDL_ShowMessageBox(&data, &pressed) == 0;
    if (!shown) std::fprintf(stderr, "SDL could not show the message box: %s\n", SDL_GetError());
    if (data.window != nullptr) SDL_DestroyWindow(data.window); // a foreign window stays
    SDL_Quit();
    if (!shown) return std::nullopt;
    switch (pressed) {
    case button_ok:
        return dialog_process::status_ok;
    case button_yes:
        return dialog_process::status_yes;
    case button_no:
        return dialog_process::status_no;
    default:
        // Closed from its frame, or with Escape: an OK box says OK, a Yes/No box says neither.
        return request.yes_no ? dialog_process::status_dismissed : dialog_process::status_ok;
    }
}
