// The keys a scenario presses, by name: `key left`, `key 3`, `key space`, `key tab`,
// `key shift-tab`, `key enter`, `key u` ... and the gamepad's `key pad-a`, `key pad-left` ...
#pragma once

#include <optional>
#include <string>

namespace app::sim {

// The key code (platform/keys.h) of a name, none for a name that is no key.
std::optional<int> key_code(const std::string& name);
// Every name, separated by blanks, for messages and the help.
std::string key_names();

}  // namespace app::sim
