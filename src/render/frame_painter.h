// Keeps the window's picture of the game up to date at the least cost: each frame, the draw
// list is compared with the one on screen, item by item of the node that draws it, and only
// the rectangles around the items that changed, appeared, vanished or changed places in the
// drawing order are painted again (every item, clipped to the rectangle, so the layers stay
// right). Rectangles near each other are painted as one; when there are many, the closest
// are joined. A slowly turning ornament costs its own few thousand pixels, not the screen.
// The whole frame is painted when the screen, the camera or the clear colour changed, an
// advertisement shows, or the changes cover most of the screen.
//
// While things move, an item that moved, grew or turned by about a pixel or less (a slowly
// turning ornament) is left as it is shown until its motion adds up to more, or ends.
//
// The renderer draws a picture that is changing size from a nearby size already drawn; the
// next frame paints it once more where it is, so that what stays on screen is drawn at its
// exact size. A still picture is not painted again.
//
// The painter keeps no picture of the frame: it hands what it paints, a rectangle at a
// time, to whoever keeps the picture (the window's texture), and paints large rectangles in
// bands, a few at once, so that it needs only a few bands' worth of pixels of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/draw_list.h"
#include "render/canvas.h"
#include "render/renderer.h"

namespace render {

// Receives painted pixels: the rectangle r of the frame, r.w x r.h RGBA pixels (straight
// alpha, rows top to bottom), valid during the call.
using PutPixels = std::function<void(const PixelRect& r, const uint8_t* rgba)>;

class FramePainter {
public:
    // Rows painted at a time, by one thread.
    static constexpr int kBand = 64;

    // With a budget, a frame whose pictures are not drawn yet waits for them: each call draws
    // them for about that long, the largest first, while the screen keeps the picture it
    // shows; the frame is painted once they are all drawn (in a call of its own when drawing
    // them took half the budget or more, or more than a whole screen's paint leaves of it). A screen that shows nothing
    // yet gets at once the frame's clear colour and the stand-ins of its pictures (a background's colours, see
    // PictureSource::stand_in), then waits the same way. Without (zero, the default), every
    // frame is painted whole at once. So that no frame takes much longer than the budget
    // where pictures are drawn by one thread (a browser).
    void set_picture_budget(std::chrono::steady_clock::duration budget) { budget_ = budget; }
    // A frame painted whole takes about as long as the last few did: where that is longer than
    // three budgets (a slow device: at full speed a phone paints its screen in less), its upper
    // half is painted in one call and held, and the rest in the next, which puts all of it (the
    // frame shows one call late, never half painted; the half held is let go at once).
    //
    // Forgets what the screen shows (a new scene: everything is painted anew), but not that
    // it shows a picture, which stays until the new frame's pictures are drawn.
    void start_anew();
    // Whether the screen shows exactly the last frame asked for: every picture of it, drawn at
    // its own size, and every item where it is (none left as shown while it moves slightly).
    bool painted_all() const {
        return !waiting_ && !incomplete_ && !holding_motion_ && held_world_.empty() && held_ui_.empty() &&
               resized_.empty();
    }

    // Brings the frame up to `list`, handing every painted rectangle (or band of one) to put.
    // Returns the rectangles painted anew: none when the list draws the same picture as the
    // one shown, one rectangle of the whole screen when everything was painted.
    const std::vector<PixelRect>& paint(const platform::DrawList& list, const PutPixels& put);

private:
    // Draws the frame's missing pictures within the budget; false when the frame is not to
    // be painted now (having painted the stand-ins on a screen that showed nothing).
    bool pictures_ready(const platform::DrawList& list, const ShownSizes* before, const PutPixels& put);
    bool paint_parts(const platform::DrawList& list, const ShownSizes& before, const PutPixels& put,
                     const platform::DrawList* last, bool hold_slight);
    // The clear colour and the stand-ins of the pictures, drawn small and shown enlarged.
    void paint_stand_ins(const platform::DrawList& list, const PutPixels& put);
    // Paints the rectangle r in bands (side_by_side: several at once, on the helpers too);
    // same_frame: not the first rectangle of this frame; before: the sizes shown before, for
    // pictures that may be drawn from a nearby size.
    void paint_part(const platform::DrawList& list, const PixelRect& r, bool same_frame, const ShownSizes* before,
                    const PutPixels& put, bool side_by_side = false);

    std::vector<PixelRect> bands_;
    std::vector<Image> parts_;     // the bands painted at once
    platform::DrawList shown_;     // what the frame shows
    platform::DrawList previous_;  // the list of the previous call
    bool shown_valid_ = false, previous_valid_ = false;
    std::vector<PixelRect> changed_;
    std::vector<PixelRect> resized_;            // pictures drawn from a nearby size, to paint once more
    std::vector<size_t> held_world_, held_ui_;  // items the frame painted last left as shown
    // What a paint of the whole screen takes, about: the longest of the last few.
    std::chrono::steady_clock::duration whole_paint_takes() const;
    void whole_paint_took(std::chrono::steady_clock::duration took);
    // Paints the whole frame of `list`: at once, or where that takes longer than three budgets,
    // its upper half held now and the rest painted and put with it in the next call.
    void paint_whole(const platform::DrawList& list, const ShownSizes* before, const PutPixels& put);
    bool finish_split(const PutPixels& put);

    std::chrono::steady_clock::duration budget_{};
    std::chrono::steady_clock::duration whole_paints_[4]{};  // the last paints of the whole screen
    int whole_paints_at_ = 0;
    // A whole frame painted over two calls: its list, the sizes shown before it, the rows
    // painted and held (bands of `held_`) and the pictures to paint once more after it.
    bool splitting_ = false;
    platform::DrawList split_list_;
    ShownSizes split_before_;
    bool split_has_before_ = false;
    int split_rows_ = 0;
    std::chrono::steady_clock::duration split_took_{};  // the upper half's paint
    std::vector<PixelRect> held_bands_;
    std::vector<Image> held_;
    std::vector<PixelRect> split_resized_;
    bool waiting_ = false;         // the last frame asked for waits for its pictures
    bool holding_motion_ = false;  // the last frame asked for moved too little to be painted
    bool incomplete_ = false;      // the screen shows a frame without some of its pictures
    bool screen_has_picture_ = false;
};

// Whether two items, or two whole lists, draw the same pixels. The producing node's index
// never shows; the frame counter shows only through shining sprites, and the time an
// advertisement has been shown only in a rewarded video.
bool same_item(const platform::DrawWorldItem& a, const platform::DrawWorldItem& b);
bool same_item(const platform::DrawUiItem& a, const platform::DrawUiItem& b);
bool same_picture(const platform::DrawList& a, const platform::DrawList& b);
bool only_slight_motion(const platform::DrawList& list, const platform::DrawList& shown);
// Where `list` shows a picture changing size since the frame whose sizes are `before`: the
// renderer may draw those from a nearby size (see render).
std::vector<PixelRect> resized_pictures(const platform::DrawList& list, const ShownSizes& before);

}  // namespace render
