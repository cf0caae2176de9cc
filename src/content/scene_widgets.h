// Building blocks of the authored scenes: cameras, world sprites and audio sources, and the
// interface as scene nodes (canvases, pictures, labels, buttons, sliders and dialogs).
// Interface positions and sizes are canvas units (reference kDesignScreen, y down), relative
// to an anchor point of the parent's rectangle.
#pragma once

#include <string>

#include "platform/node.h"

namespace content::widgets {

using platform::Arg;
using platform::Binding;
using platform::Color;
using platform::NodeRef;
using platform::Vec2;
using platform::Vec3;

// Where a widget sits: anchor (0,0 top left .. 1,1 bottom right), offset, size.
struct Place {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 100};
};
inline Place centred(float x, float y, float w, float h) { return {{0.5f, 0.5f}, {x, y}, {w, h}}; }
inline Place from_top(float x, float y, float w, float h) { return {{0.5f, 0.0f}, {x, y}, {w, h}}; }
inline Place from_bottom(float x, float y, float w, float h) { return {{0.5f, 1.0f}, {x, y}, {w, h}}; }
inline Place from_left(float x, float y, float w, float h) { return {{0.0f, 0.5f}, {x, y}, {w, h}}; }
inline Place from_right(float x, float y, float w, float h) { return {{1.0f, 0.5f}, {x, y}, {w, h}}; }

// The canvases' reference resolution: the tallest phone the scenes are laid out for (ratio
// 0.40). Wider screens show more canvas across, or, matched to their width, less down.
constexpr Vec2 kDesignScreen{1080, 2700};

// A canvas unit is smallest on a phone 640 CSS pixels high (2700 units down it, 0.237 px
// each): there a finger's 44 CSS pixels are 186 units, and a text of 10 px is 42.2 units.
// Every button's tap area is at least kMinTap, and no text is smaller than kLeastFont.
constexpr Vec2 kMinTap{186, 186};
constexpr float kLeastFont = 44;

constexpr Color kInk{43, 29, 63, 255};       // dark text on light panels
constexpr Color kPlayInk{74, 42, 140, 255};  // the play scene's text on its cream panels
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kGold{255, 214, 90, 255};  // scores and counters

// "Call `method` with `arg` on the scripts of `target`".
inline Binding call(NodeRef target, const std::string& method, Arg arg = {}) { return Binding{target, method, arg}; }

// ---- world ----

// The scene's main camera, "Main Camera", at the origin.
NodeRef main_camera(float ortho_size = 5);
// A node with a sprite at `at` (local position), `size` world units, drawn by `order`.
NodeRef sprite(NodeRef parent, const std::string& name, const std::string& picture, Vec3 at, Vec2 size, int order);
// A node with an audio source of full volume; a looping one plays while the node is active.
NodeRef audio_source(NodeRef parent, const std::string& name, const std::string& clip, bool loop);

// ---- interface ----

// A root canvas of the reference resolution; match 0.5 until screen adaptation sets it.
NodeRef canvas(const std::string& name, int sort_order = 0);
// A node that only places its children.
NodeRef group(NodeRef parent, const std::string& name, Place place);
// A picture filling the parent (backgrounds, dimmers); it stops the pointer.
NodeRef fill(NodeRef parent, const std::string& name, const std::string& picture);
// A picture; decorations let the pointer through.
NodeRef picture(NodeRef parent, const std::string& name, const std::string& key, Place place,
                bool blocks_pointer = false);
// A text; `align` -1 left, 0 centre, 1 right.
NodeRef label(NodeRef parent, const std::string& name, const std::string& text, Place place, float font_size,
              Color color = kInk, int align = 0);
// A button picture with its caption (none when empty), calling `on_click` when clicked.
NodeRef button(NodeRef parent, const std::string& name, const std::string& key, const std::string& caption, Place place,
               Binding on_click, float font_size = 64);
// A round button with an icon over it (the icon node is the button's name + "Icon").
NodeRef icon_button(NodeRef parent, const std::string& name, const std::string& icon, Place place, Place icon_place,
                    Binding on_click);
// A slider from 0 to 1 calling `on_change` with its new value.
NodeRef slider(NodeRef parent, const std::string& name, Place place, Binding on_change);

// The round close button at a panel's top right corner.
NodeRef close_button(NodeRef panel, const std::string& name, Binding on_click);
// A node covering its whole parent that only groups its children.
NodeRef overlay(NodeRef parent, const std::string& name);

// An inactive dialog: a dimmer over the whole screen (it keeps the pointer off what lies
// under it) and a panel.
struct Dialog {
    NodeRef root;   // the dialog node (what the stack holds)
    NodeRef panel;  // put the dialog's content here; panel units
};
// The panel in the middle of the screen, its content placed freely. The dim and the panel
// are `parts` + "Dim" and `parts` + "Panel" (the dialog's own name when empty).
Dialog dialog(NodeRef parent, const std::string& name, Vec2 panel_size, const std::string& parts = {});
// The panel a little below the middle, under a ribbon with the title; centred anchors.
Dialog dialog(NodeRef parent, const std::string& name, const std::string& title, Vec2 panel_size);
// The header strip at the top of a panel and the title over it, "<prefix>Header" and
// "<prefix>Title".
void panel_title(NodeRef panel, const std::string& prefix, const std::string& title, float font_size);

}  // namespace content::widgets

// Scene code outside content (the tests' stand-in scenes) says widgets::.
namespace widgets = content::widgets;
