// A window message for what the game must tell before (or instead of) opening its window.
#pragma once

#include <string>

namespace platform::sdl {

// Shows `text` in a message window titled `title` and waits for it to be closed; false when
// no message window can be shown (no display).
bool show_message(const std::string& title, const std::string& text);

}  // namespace platform::sdl
