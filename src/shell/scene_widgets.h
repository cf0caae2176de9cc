// Building blocks of the shell's authored screens: canvases, pictures, labels, buttons,
// sliders and dialogs as scene nodes. Positions and sizes are canvas units (reference
// 1080 x 1920, y down), relative to an anchor point of the parent's rectangle.
#pragma once

#include <string>

#include "platform/engine.h"

namespace widgets {

using platform::Arg;
using platform::Binding;
using platform::Color;
using platform::NodeRef;
using platform::Vec2;

// Where a widget sits: anchor (0,0 top left .. 1,1 bottom right), offset, size.
struct Place {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 100};
};
inline Place centred(float x, float y, float w, float h) { return {{0.5f, 0.5f}, {x, y}, {w, h}}; }
inline Place from_top(float x, float y, float w, float h) { return {{0.5f, 0.0f}, {x, y}, {w, h}}; }
inline Place from_bottom(float x, float y, float w, float h) { return {{0.5f, 1.0f}, {x, y}, {w, h}}; }

constexpr Color kInk{43, 29, 63, 255};      // dark text on light panels
constexpr Color kWhite{255, 255, 255, 255};

// "Call `method` with `arg` on the scripts of `target`".
inline Binding call(NodeRef target, const std::string& method, Arg arg = {}) { return Binding{target, method, arg}; }

// A root canvas of the reference resolution; match 0.5 until screen adaptation sets it.
NodeRef canvas(const std::string& name, int sort_order = 0);
// A node that only places its children.
NodeRef group(NodeRef parent, const std::string& name, Place place);
// A picture filling the parent (backgrounds, dimmers); it stops the pointer.
NodeRef fill(NodeRef parent, const std::string& name, const std::string& picture);
// A picture; decorations let the pointer through.
NodeRef picture(NodeRef parent, const std::string& name, const std::string& key, Place place,
                bool blocks_pointer = false);
NodeRef label(NodeRef parent, const std::string& name, const std::string& text, Place place, float font_size,
              Color color = kInk);
// A button picture with its caption, calling `on_click` when clicked.
NodeRef button(NodeRef parent, const std::string& name, const std::string& key, const std::string& caption,
               Place place, Binding on_click, float font_size = 64);
// A slider from 0 to 1 calling `on_change` with its new value.
NodeRef slider(NodeRef parent, const std::string& name, Place place, Binding on_change);

// The round close button at a panel's top right corner.
NodeRef close_button(NodeRef panel, const std::string& name, Binding on_click);
// A node covering its whole parent that only groups its children.
NodeRef overlay(NodeRef parent, const std::string& name);

// An inactive dialog: a dimmer over the whole screen and a panel with a ribbon title.
struct Dialog {
    NodeRef root;   // the dialog node (what the stack holds)
    NodeRef panel;  // put the dialog's content here; panel units, centred anchors
};
Dialog dialog(NodeRef parent, const std::string& name, const std::string& title, Vec2 panel_size);

}  // namespace widgets
