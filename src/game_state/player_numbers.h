// player_numbers: the player's numbers (trophies, cash, charges) are 32-bit ints: sums saturate instead of
// wrapping, and texts are read back strictly.
#pragma once

#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/prefs.h"

namespace player_numbers {

inline int saturate(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}
inline int add(int a, int b) { return saturate(static_cast<int64_t>(a) + b); }
inline int sub(int a, int b) { return saturate(static_cast<int64_t>(a) - b); }

// A decimal int with an optional minus sign and nothing else; nullopt otherwise (also on overflow).
inline std::optional<int> parse_int(std::string_view s) {
    int value = 0;
    if (s.empty() || s.front() == '+') return std::nullopt;
    auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (err != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

inline int stored(const std::string& key) { return platform::engine().prefs().get_int(key); }
inline void store(const std::string& key, int value) { platform::engine().prefs().set_int(key, value); }

}  // namespace player_numbers
