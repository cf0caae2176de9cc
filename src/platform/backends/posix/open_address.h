// Opening an address outside the game on the desktop: xdg-open, started without a shell.
// A desktop has no app store: a store address ("market://...") goes to the game's web page
// instead, and a page of the game's site shipped with the game opens from its installed copy.
// The game itself still asks for, stores and logs the address it has.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Log;

struct DesktopAddresses {
    std::string web_page;  // where a store address goes: the game's web page ("" keeps it)
    std::string site;      // the game's site (services.h: page_of_site)
    std::string pages;     // the folder of the site's pages shipped with the game ("" none)
};

// What xdg-open is given for an address the game opens.
std::string desktop_address(std::string_view address, const DesktopAddresses& where);

// Hands an openable address (services.h) to xdg-open, as desktop_address maps it, without
// waiting for it. Returns false, and says why in the log, when the address is refused or
// cannot be handed on.
bool open_address_outside(std::string_view address, Log* log, const DesktopAddresses& where = {});

}  // namespace platform
