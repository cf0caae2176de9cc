// Which addresses may leave the game. Opening one is the backend's business (backend.h).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Only http, https and market addresses may leave the game; anything else is refused.
// The address must also be free of control characters and white space.
bool is_openable_address(std::string_view address);
// Only http and https: what a browser opens in a new tab.
bool is_web_address(std::string_view address);

// The address as a log can show it: bytes outside printable ASCII become \xNN.
std::string printable_address(std::string_view address);

// The game's own web site ("https://.../"): some of its pages are shipped with the game (the
// privacy policy), and a backend opens those from its own copy. The page an address names
// on the site: a plain file name ("privacy.html"); "" when the address is not such a page.
std::string page_of_site(std::string_view address, std::string_view site);

}  // namespace platform
