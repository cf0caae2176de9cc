// Opening an address outside the game on the desktop: xdg-open, started without a shell.
#pragma once

#include <string_view>

namespace platform {

class Log;

// Hands an openable address (services.h) to xdg-open without waiting for it. Returns false,
// and says why in the log, when the address is refused or cannot be handed on.
bool open_address_outside(std::string_view address, Log* log);

}  // namespace platform
