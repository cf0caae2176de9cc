// Draws a frame's draw list into an image: the software renderer behind the window,
// screenshots and tests. Pictures are asked for by key (see picture_cache.h).
#pragma once

#include "render/canvas.h"
#include "platform/draw_list.h"

namespace render {

// Draws the whole frame at list.screen_w x list.screen_h into out (resized as needed):
// clear colour, world sprites and lines through the camera, the user interface, then the
// advertising overlay. Rotations are counter-clockwise as seen on screen, in degrees.
void render(const platform::DrawList& list, Image& out);
// A picture shown at another size than in the previous frame is changing size: it is drawn
// from a nearby cached size instead of being painted anew every frame, and at its exact size
// once it has kept that size for a frame. Pictures a frame needs that are not drawn yet are
// drawn side by side on a few threads; pictures and texts no frame drew for a couple of
// seconds' worth of frames are let go.
//
// Draws only the rectangle (x, y, w, h) of the frame into out (resized to w x h, its origin
// set to (x, y)): exactly the pixels render() gives there. Further parts of the same frame
// pass same_frame, so that they are not taken for the next frame.
void render_part(const platform::DrawList& list, int x, int y, int w, int h, Image& out, bool same_frame = false);

// Height in pixels of the advertising banner along the bottom of a w x h screen.
float banner_height(int screen_w, int screen_h);

// The close button of a shown advertisement, as the renderer draws it (from DrawList::ad_close_rect).
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
};
ScreenRect ad_close_button(int screen_w, int screen_h);

}  // namespace render
