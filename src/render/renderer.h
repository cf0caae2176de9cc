// Draws a frame's draw list into an image: the software renderer behind the window,
// screenshots and tests. Pictures are asked for by key (see picture_cache.h).
#pragma once

#include <chrono>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/draw_list.h"
#include "render/canvas.h"
#include "render/helpers.h"

namespace render {

// The sizes, in screen pixels, at which a frame shows each picture of its sprites and
// interface images.
using ShownSizes = std::unordered_map<std::string, std::vector<std::pair<int, int>>>;
ShownSizes shown_sizes(const platform::DrawList& list);
// Whether the picture of key, shown at w x h screen pixels, is changing size: the frame
// before (`before`) showed it, at other sizes only.
bool changing_size(const ShownSizes& before, const std::string& key, float w, float h);
// How far from its centre the picture of key shown at w x h screen pixels can show anything,
// in screen pixels (its bilinear reach included), when it is drawn already and that is known
// (Image::reach); else negative.
float shown_reach(const std::string& key, float w, float h);

// Draws the whole frame at list.screen_w x list.screen_h into out (resized as needed):
// clear colour, world sprites and lines through the camera, the user interface, then the
// advertising overlay. Rotations are counter-clockwise as seen on screen, in degrees.
//
// Every picture is drawn at its own size, unless `before` gives the sizes of the frame shown
// before: a picture changing size since then is drawn from a nearby size already drawn (or
// else drawn at a size near its own), instead of being drawn anew at every size it passes
// through. Whoever shows such a frame paints those pictures again once they keep their size.
// Pictures and texts no frame drew for a couple of seconds' worth of frames are let go.
void render(const platform::DrawList& list, Image& out, const ShownSizes* before = nullptr);
// Draws only the rectangle (x, y, w, h) of the frame into out (resized to w x h, its origin
// set to (x, y)): exactly the pixels render() gives there. Further parts of the same frame
// pass same_frame, so that they are not taken for the next frame.
void render_part(const platform::DrawList& list, int x, int y, int w, int h, Image& out, bool same_frame = false,
                 const ShownSizes* before = nullptr);

// A rectangle of the frame, in pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};
// As render_part for each of `parts` (out[i] gets parts[i]; out grows to as many images),
// drawn side by side on the helpers; the first is not taken for the same frame unless
// same_frame says so.
// stand_ins_only: the clear colour and the stand-ins of the pictures that have one (see
// PictureSource::stand_in), nothing else: a frame for a screen that shows nothing yet.
void render_parts(const platform::DrawList& list, const std::vector<PixelRect>& parts, std::vector<Image>& out,
                  bool same_frame = false, const ShownSizes* before = nullptr, bool stand_ins_only = false);

// Draws the pictures the frame needs that are not drawn yet (as render would, with `before`),
// the largest first, one after another until `budget` has passed (one at least): a frame
// whose pictures take long can be drawn over several frames. A large picture whose source
// draws parts is drawn a strip of rows at a time, over as many calls as it takes (the same
// pixels as drawn at once), so that no call takes much longer than its budget. On a device
// so slow that its quickest strip of late took more than an eighth of the budget, a call
// takes up to two and a half budgets. With helpers, all are drawn at once, side by side.
struct PicturesDrawn {
    bool ready = true;  // what is left is small (a sixteenth of the screen or less in all,
                        // drawn with the frame in little time)
    bool drew = false;  // any picture was drawn
};
PicturesDrawn draw_missing_pictures_within(const platform::DrawList& list, const ShownSizes* before,
                                           std::chrono::steady_clock::duration budget);

// Pictures a frame needs that are not drawn yet are drawn side by side on the helper threads
// (render/helpers.h: set_picture_workers), and so are the rows of their large shapes and the
// bands of a frame painted whole. The pixels are the same with any number of helpers.

// Lets go of every cached picture that `list` does not show (at the size it shows it): for a
// new scene, before its first frame, so that what it shares with the scene before is kept.
// Their memory goes back before the next frame's pictures are drawn.
void keep_only_pictures_of(const platform::DrawList& list);
// Lets go of the stand-ins of the pictures `list` shows: once a screen shows them, they are
// not painted again, and a background's stand-in is as large as the background.
void let_go_of_stand_ins(const platform::DrawList& list);

// The size (em, in pixels) an interface text is drawn at: its font size, or less where it
// shrinks to fit its box.
float drawn_text_px(const platform::DrawUiItem& item);

// Height in pixels of the advertising banner along the bottom of a w x h screen.
float banner_height(int screen_w, int screen_h);
// The line over a rewarded video's progress bar, `shown_for` seconds into it: the store's
// video is a sample that gives nothing, and says so.
std::string rewarded_video_caption(float shown_for);

// The close button of a shown advertisement, as the renderer draws it (from DrawList::ad_close_rect).
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
};
ScreenRect ad_close_button(int screen_w, int screen_h);

}  // namespace render
