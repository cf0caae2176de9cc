// Pictures by key and size, as the renderer draws them: each is drawn once by the picture
// source at the size it is shown at, and kept in a bounded cache. Keys mean nothing here;
// the source, set once at start-up by whoever knows the pictures, turns them into pixels.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "render/canvas.h"

namespace render {

struct PictureSource {
    // Draws the picture for key onto img, a transparent image of the size asked for.
    // Called from several threads at once.
    void (*draw)(Image& img, const std::string& key) = nullptr;
    // How many times smaller than it is shown the picture is drawn (1 for most): a picture
    // without detail, such as a soft shade over the screen, is drawn small and stretched when
    // shown, for a fraction of the memory and time. Null: 1 for every key.
    int (*shrink)(const std::string& key) = nullptr;
};

// Sets where pictures come from; before any picture is asked for. Without a source,
// pictures stay transparent.
void set_picture_source(const PictureSource& source);

// The picture for key at w x h pixels. The reference stays valid until the cache evicts the
// picture: once about 64 MB of other pictures were used after it, or when it was not used
// for a while (see drop_pictures_unused_for).
const Image& picture(const std::string& key, int w_px, int h_px);
// A picture already drawn at exactly this size, or nullptr (never draws).
const Image* cached_picture(const std::string& key, int w_px, int h_px);
// The sizes key is drawn at in the cache (never draws).
std::vector<std::pair<int, int>> cached_sizes(const std::string& key);
// Lets go of every picture but those of `keep`: keys with the size they are drawn at.
void keep_only_pictures(const std::vector<std::pair<std::string, std::pair<int, int>>>& keep);
// The source's shrink factor for key.
int picture_shrink(const std::string& key);
// Bytes held by the picture cache, and emptying it.
std::size_t picture_cache_bytes();
void clear_picture_cache();
// Counts one frame drawn, and drops the pictures not asked for in the last `frames` frames
// (a dialog that closed, the sizes a picture passed through while it grew).
void drop_pictures_unused_for(int frames);

}  // namespace render
