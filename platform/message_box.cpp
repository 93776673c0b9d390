// Message boxes through SDL2: a modal X11 dialog that needs no SDL video set-up.
#include "platform/message_box.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

std::atomic<MessageBoxFunction> current_function{show_sdl_message_box};

enum ButtonId { button_ok = 1, button_yes = 6, button_no = 7 };

} // namespace

MessageBoxAnswer show_message_box(const MessageBoxRequest& request) {
    return current_function.load()(request);
}

MessageBoxFunction set_message_box_function(MessageBoxFunction function) {
    return current_function.exchange(function);
}

MessageBoxAnswer show_sdl_message_box(const MessageBoxRequest& request) {
    // Enter answers the first button and Escape the last, like the keyboard on a real dialog.
    static const SDL_MessageBoxButtonData ok_buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         button_ok, "OK"},
    };
    static const SDL_MessageBoxButtonData yes_no_buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, button_yes, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, button_no, "No"},
    };
    const bool yes_no = request.buttons == MessageBoxButtons::yes_no;

    SDL_MessageBoxData data{};
    data.flags = yes_no ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_ERROR;
    data.title = request.caption;
    data.message = request.text;
    data.numbuttons = yes_no ? 2 : 1;
    data.buttons = yes_no ? yes_no_buttons : ok_buttons;

    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        // Whoever reads the program's error output learns why the box is missing.
        std::fprintf(stderr, "message box \"%s\" could not be shown: %s\n", request.caption,
                     SDL_GetError());
        return MessageBoxAnswer::failed;
    }
    switch (pressed) {
    case button_ok:
        return MessageBoxAnswer::ok;
    case button_yes:
        return MessageBoxAnswer::yes;
    default:
        // Closing the dialog from its frame counts as the escape answer.
        return yes_no ? MessageBoxAnswer::no : MessageBoxAnswer::ok;
    }
}

} // namespace platform
