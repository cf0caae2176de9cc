// The shell's part of the simulator's dump: its dialogs for `active`, and the sections
// `volumes`, `match`, `orthoSize` and `ads`.
#pragma once

namespace app::sim {

class Json;
struct SinceLastDump;

// Key/value pairs of the shell's dialogs and panels, written into the open `active` object:
// true when the node is active in the hierarchy, false when hidden or not in this scene.
void write_shell_active(Json& j);

// {"Musicvalue", "Soundvalue1", "sources": {node name: volume}} for every audio source.
void volumes_section(Json& j, const SinceLastDump&);
// The width-or-height match of the scene's main canvas; null without one.
void match_section(Json& j, const SinceLastDump&);
// The orthographic size of the main camera; null without one.
void ortho_size_section(Json& j, const SinceLastDump&);
// The ad service's counts and what it shows now ("none", "interstitial", "rewarded").
void ads_section(Json& j, const SinceLastDump&);

}  // namespace app::sim
