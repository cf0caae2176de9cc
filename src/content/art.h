// Every picture of the game, drawn by code at the size it is shown at, and kept in a
// bounded cache. Keys name a picture ("toon/5", "ui/button/green"); a suffix "#Clip"
// asks for the picture as it looks while that animation clip plays ("toon/5#Closed").
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "content/canvas.h"

namespace content {

constexpr int kToonKinds = 24;

// The picture for key at w x h pixels. Unknown keys give a neutral placeholder; unknown
// clip suffixes give the base picture. The reference stays valid until the cache evicts the
// picture: once about 64 MB of other pictures were used after it, or when it was not used
// for a while (see drop_pictures_unused_for).
const Image& picture(const std::string& key, int w_px, int h_px);
// Whether the key (its base, before any "#Clip") names a picture.
bool has_picture(const std::string& key);
// How many times smaller than it is shown the picture is drawn (1 for most): a picture
// without detail, such as a soft shade over the screen, is drawn small and stretched when
// shown, for a fraction of the memory and time.
int picture_shrink(const std::string& key);
// A picture already drawn at exactly this size, or nullptr (never draws).
const Image* cached_picture(const std::string& key, int w_px, int h_px);
// Every base key, for previews and checks.
std::vector<std::string> picture_keys();
// Bytes held by the picture cache, and emptying it.
std::size_t picture_cache_bytes();
void clear_picture_cache();
// Counts one frame drawn, and drops the pictures not asked for in the last `frames` frames
// (a dialog that closed, the sizes a picture passed through while it grew).
void drop_pictures_unused_for(int frames);

// Body colour of toon kind id (0..23).
Color toon_color(int id);
// The number on toon kind id: 2^(id+1).
long long toon_number(int id);
// The number as shown on a toon: 512, 1K, 16K, 512K, 1M, 16M.
std::string toon_label(long long number);

}  // namespace content
