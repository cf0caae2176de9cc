// App services: quitting and opening an address outside the game.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Log;

// Only http, https and market addresses may leave the game; anything else is refused.
// The address must also be free of control characters and white space.
bool is_openable_address(std::string_view address);

// Hands an openable address to the system (xdg-open on the desktop) without waiting for it.
// Returns false, and says why in the log, when the address is refused or cannot be handed on.
bool open_address_outside(std::string_view address, Log* log);

}  // namespace platform
