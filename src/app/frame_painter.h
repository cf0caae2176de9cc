// Keeps the window's picture of the game up to date at the least cost: each frame, the draw
// list is compared item by item with the one on screen, and only the rectangles around the
// items that changed are painted again (every item, clipped to the rectangle, so the layers
// stay right). A slowly turning ornament costs its own few thousand pixels, not the screen.
// Whenever the change is not local (the screen, the camera, an advertisement, items added
// or removed) the whole frame is painted, exactly as a screenshot is.
//
// While things move, an item that moved, grew or turned by about a pixel or less (a slowly
// turning ornament) is left as it is shown until its motion adds up to more, or ends.
//
// The renderer draws a picture that is changing size from a nearby cached size; the first
// frame in which nothing changed any more paints the last changed rectangles once more, so
// that what stays on screen is drawn at its exact size.
#pragma once

#include <vector>

#include "content/canvas.h"
#include "platform/draw_list.h"

namespace app {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class FramePainter {
public:
    // Brings the frame up to `list`. Returns the rectangles painted anew: none when the list
    // draws the same picture as the one shown, one rectangle of the whole screen when
    // everything was painted.
    const std::vector<PixelRect>& paint(const platform::DrawList& list);
    const content::Image& frame() const { return frame_; }

private:
    bool paint_parts(const platform::DrawList& list);
    void paint_part(const platform::DrawList& list, const PixelRect& r);

    content::Image frame_, part_;
    platform::DrawList shown_;     // what the frame shows
    platform::DrawList previous_;  // the list of the previous call
    bool shown_valid_ = false, previous_valid_ = false;
    std::vector<PixelRect> changed_;
    std::vector<PixelRect> settle_;  // painted while changing, to paint once more when still
};

// Whether two items, or two whole lists, draw the same pixels. The producing node's index
// never shows; the frame counter shows only through shining sprites, and the time an
// advertisement has been shown only in a rewarded video.
bool same_item(const platform::DrawWorldItem& a, const platform::DrawWorldItem& b);
bool same_item(const platform::DrawUiItem& a, const platform::DrawUiItem& b);
bool same_picture(const platform::DrawList& a, const platform::DrawList& b);
bool only_slight_motion(const platform::DrawList& list, const platform::DrawList& shown);

}  // namespace app
