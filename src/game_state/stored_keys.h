// stored_keys: the keys of the preference store that the game and its peers (the advertising
// service reads "Consent") use. A store grown past a sane size keeps all of them.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace stored_keys {

inline constexpr std::array<std::string_view, 11> kNamed{
    "SaveValue",           "AllTrophiesInGame", "CashValue", "MessagePopUp",     "UndoUseValue", "MagicUseValue",
    "RedeemTrophiesCount", "FirstTime",         "Consent",   "RateCountervalue", "Rated"};

// A key the game uses: one of those named, or "GridTile" and a tile's index.
inline bool used_by_game(const std::string& key) {
    constexpr std::string_view kTile = "GridTile";
    if (key.size() > kTile.size() && key.compare(0, kTile.size(), kTile) == 0)
        return std::all_of(key.begin() + static_cast<long>(kTile.size()), key.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    return std::find(kNamed.begin(), kNamed.end(), key) != kNamed.end();
}

// Past this many bytes in its written form, a store drops keys the game does not use (a
// normal store is a few KiB; the largest board's saved tiles some tens of KiB).
inline constexpr size_t kLargestStore = 256 * 1024;

}  // namespace stored_keys
