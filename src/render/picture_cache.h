// Pictures by key and size, as the renderer draws them: each is drawn once by the picture
// source at the size it is shown at, and kept in a bounded cache. Keys mean nothing here;
// the source, set once at start-up by whoever knows the pictures, turns them into pixels.
// Of a picture larger than the screen, the part on screen can be drawn and kept alone.
#pragma once

#include <cstddef>
#include <memory>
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
    // Whether the picture for key can be drawn a part at a time (null: none can), and draws
    // such a part of the picture at whole_w x whole_h: img is the part, placed by
    // img.origin_x and img.origin_y in the whole picture, and gets exactly the pixels the
    // whole picture has there.
    bool (*draws_parts)(const std::string& key) = nullptr;
    void (*draw_part)(Image& img, const std::string& key, int whole_w, int whole_h) = nullptr;
    // The key of a picture drawn in a fraction of the time that stands for key on a screen
    // that would otherwise show nothing until key is drawn (a background's plain colours), or
    // "" for none. Null: none for any key.
    std::string (*stand_in)(const std::string& key) = nullptr;
};

// A rectangle of a picture, in its pixels.
struct PicturePart {
    int x = 0, y = 0, w = 0, h = 0;
};

// A picture as it is drawn and kept: key at w x h pixels, all of it or only `part`.
struct PictureAt {
    std::string key;
    int w = 0, h = 0;
    PicturePart part;  // no pixels (w or h 0): all of it
};

// Sets where pictures come from; before any picture is asked for. Without a source,
// pictures stay transparent.
void set_picture_source(const PictureSource& source);

// The picture for key at w x h pixels. The reference stays valid until the cache evicts the
// picture: once about 64 MB of other pictures were used after it, or when it was not used
// for a while (see drop_pictures_unused_for).
const Image& picture(const std::string& key, int w_px, int h_px);
// The picture, or only its part (that part's pixels, at the part's size); a part of a key
// the source draws whole only is cut from the whole picture.
const Image& picture(const PictureAt& at);
// A picture drawn a part at a time by whoever shows it: the pixels of `at`'s part (as
// picture(at) draws them, not kept), and the whole picture once all its parts are put
// together, kept as picture(key, img.w, img.h) would draw it (unless it is kept already).
Image draw_picture_part(const PictureAt& at);
const Image& keep_picture(const std::string& key, Image img);
// A picture already drawn at exactly this size, or nullptr (never draws).
const Image* cached_picture(const std::string& key, int w_px, int h_px);
const Image* cached_picture(const PictureAt& at);
// The sizes key is drawn whole at in the cache (never draws).
std::vector<std::pair<int, int>> cached_sizes(const std::string& key);
// Lets go of every picture but those of `keep`. The pictures let go of are handed back: their
// memory goes back when the last copy goes.
std::vector<std::shared_ptr<const Image>> keep_only_pictures(const std::vector<PictureAt>& keep);
// Lets go of the pictures of `gone` that are drawn (their memory goes back at once).
void drop_pictures(const std::vector<PictureAt>& gone);
// The source's shrink factor for key, and whether it draws parts of key.
int picture_shrink(const std::string& key);
// The source's stand-in for key ("" for none).
std::string picture_stand_in(const std::string& key);
bool picture_parts(const std::string& key);
// Bytes held by the picture cache, and emptying it.
std::size_t picture_cache_bytes();
void clear_picture_cache();
// Counts one frame drawn, and drops the pictures not asked for in the last `frames` frames
// (a dialog that closed, the sizes a picture passed through while it grew).
void drop_pictures_unused_for(int frames);
// While the cache holds more than `bytes` (0: no such bound), a new picture makes room by
// letting go of those not asked for in the last 10 frames, least recently used first: what
// a frame shows is always kept, what frames no longer show goes well before the couple of
// seconds of drop_pictures_unused_for.
void keep_pictures_within(std::size_t bytes);

}  // namespace render
