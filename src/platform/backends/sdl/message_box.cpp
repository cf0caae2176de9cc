/*
 * Shows an SDL information box without a parent window, turning SDL's zero for success into true.
 */
#include "platform/backends/sdl/message_box.h"

#include <SDL.h>

namespace platform::sdl {

bool show_message(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace platform::sdl
