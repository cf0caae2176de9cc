#include "app/sim/key_names.h"

#include <utility>

#include "platform/keys.h"

namespace app::sim {

namespace {

namespace keys = platform::keys;

// As the desktop window and the web page map their keys: A and D move like Left and Right;
// Escape and Backspace, a gamepad's B and Start are the back key.
constexpr std::pair<const char*, int> kNames[] = {
    {"back", keys::kBack},
    {"escape", keys::kBack},
    {"backspace", keys::kBack},
    {"left", keys::kLeft},
    {"right", keys::kRight},
    {"up", keys::kUp},
    {"down", keys::kDown},
    {"a", keys::kLeft},
    {"d", keys::kRight},
    {"tab", keys::kTab},
    {"shift-tab", keys::kShiftTab},
    {"enter", keys::kEnter},
    {"space", keys::kSpace},
    {"u", keys::kUndo},
    {"m", keys::kMagic},
    {"s", keys::kStore},
    {"1", keys::digit(1)},
    {"2", keys::digit(2)},
    {"3", keys::digit(3)},
    {"4", keys::digit(4)},
    {"5", keys::digit(5)},
    {"6", keys::digit(6)},
    {"7", keys::digit(7)},
    {"8", keys::digit(8)},
    {"9", keys::digit(9)},
    {"pad-left", keys::kPadLeft},
    {"pad-right", keys::kPadRight},
    {"pad-up", keys::kPadUp},
    {"pad-down", keys::kPadDown},
    {"pad-a", keys::kPadA},
    {"pad-b", keys::kBack},
    {"pad-x", keys::kUndo},
    {"pad-y", keys::kMagic},
    {"pad-start", keys::kBack},
};

}  // namespace

std::optional<int> key_code(const std::string& name) {
    for (const auto& [n, code] : kNames)
        if (name == n) return code;
    return std::nullopt;
}

std::string key_names() {
    std::string out;
    for (const auto& [n, code] : kNames) {
        if (!out.empty()) out.push_back(' ');
        out.append(n);
    }
    return out;
}

}  // namespace app::sim
