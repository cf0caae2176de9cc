// store_keys: the keys of the player's store, one constant each. The texts are the names the
// store has always had: a store written by an earlier version reads back the same, so a key
// is never renamed. An absent integer key reads as 0 and an absent text as empty.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace store_keys {

// ---- the player's numbers ----
inline constexpr const char* kTrophies = "AllTrophiesInGame";  // the trophy balance, shown as the best score
inline constexpr const char* kCash = "CashValue";
inline constexpr const char* kUndoCharges = "UndoUseValue";
inline constexpr const char* kMagicCharges = "MagicUseValue";
inline constexpr const char* kRedeemTrophiesCount = "RedeemTrophiesCount";  // read at a play scene's start only
// The numbers a player can never see below zero.
inline constexpr const char* kPlayerNumbers[] = {kTrophies, kCash, kUndoCharges, kMagicCharges};

// ---- first run ----
inline constexpr const char* kFirstRunGiven = "MessagePopUp";  // 1 once the tutorial and the first charges were given
inline constexpr const char* kConsentAnswered = "FirstTime";   // 1 once the consent question was answered
inline constexpr const char* kConsent = "Consent";             // text: "0" personalised ads, "1" declined

// ---- rate prompt ----
inline constexpr const char* kRateCounter = "RateCountervalue";  // play-scene starts since the prompt last showed
inline constexpr const char* kRated = "Rated";                   // 1 once a rate button was pressed

// ---- saved board ----
inline constexpr const char* kBoardSaved = "SaveValue";  // 1 once a board was saved
// The saved toon of a grid tile, by its place in the board's tile list: "tile name,toon id".
inline constexpr std::string_view kSavedTilePrefix = "GridTile";
inline std::string saved_tile(size_t index) { return std::string(kSavedTilePrefix) + std::to_string(index); }

// ---- our own, not the game's: the highest game score ever reached ----
inline constexpr const char* kBestGameScore = "BestGameScore";

// ---- our own, not the game's: the sliders' volumes in thousandths ----
inline constexpr const char* kMusicVolume = "toon-merge.music-volume";
inline constexpr const char* kSoundVolume = "toon-merge.sound-volume";

// ---- what a store grown past a sane size keeps ----
// Every key named above (the advertising service reads kConsent too).
inline constexpr const char* kNamed[] = {
    kTrophies, kCash,        kUndoCharges, kMagicCharges, kRedeemTrophiesCount, kFirstRunGiven, kConsentAnswered,
    kConsent,  kRateCounter, kRated,       kBoardSaved,   kBestGameScore,       kMusicVolume,   kSoundVolume};

// A key the game uses: one of those named, or a saved tile's ("GridTile" and a tile's index).
inline bool used_by_game(const std::string& key) {
    if (key.size() > kSavedTilePrefix.size() && key.compare(0, kSavedTilePrefix.size(), kSavedTilePrefix) == 0)
        return std::all_of(key.begin() + static_cast<long>(kSavedTilePrefix.size()), key.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    return std::find(std::begin(kNamed), std::end(kNamed), std::string_view(key)) != std::end(kNamed);
}

// Past this many bytes in its written form, a store drops keys the game does not use (a
// normal store is a few KiB; the largest board's saved tiles some tens of KiB).
inline constexpr size_t kLargestStore = 256 * 1024;

}  // namespace store_keys
