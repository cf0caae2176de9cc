// Every picture of the game, drawn by code at the size it is shown at (render/ asks for
// them and keeps them). Keys name a picture ("toon/5", "ui/button/green"); a suffix "#Clip"
// asks for the picture as it looks while that animation clip plays ("toon/5#Closed").
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

namespace content {

constexpr int kToonKinds = 24;

// Makes the game's pictures the ones the renderer draws (see render::set_picture_source):
// keys name a picture, with an optional "#Clip". Unknown keys give a neutral placeholder;
// unknown clip suffixes give the base picture. "ui/dim" is drawn at an eighth of its size.
void use_game_pictures();
// Whether the key (its base, before any "#Clip") names a picture.
bool has_picture(const std::string& key);
// Every base key, for previews and checks.
std::vector<std::string> picture_keys();

// Body colour of toon kind id (0..23).
platform::Color toon_color(int id);
// The number on toon kind id: 2^(id+1).
long long toon_number(int id);
// The number as shown on a toon: 512, 1K, 16K, 512K, 1M, 16M.
std::string toon_label(long long number);

// The number on the picture of toon kind id drawn `side` pixels square: the size it is drawn
// at (em, in pixels, after shrinking to fit) and the width of its dark outline, in pixels.
struct ToonNumberLook {
    float px = 0, outline = 0;
};
ToonNumberLook toon_number_look(int id, float side);

}  // namespace content
