#include "app/watch/named_targets.h"

#include <cctype>
#include <functional>

#include "app/watch/probes.h"
#include "board/game_manager.h"
#include "board/rules.h"
#include "content/art.h"
#include "game_state/switches.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/hit_tests.h"
#include "platform/ui_layout.h"
#include "platform/view.h"

namespace app::watch {

namespace {

using platform::Node;
using platform::NodeRef;

// The buttons drawn with an icon and no caption, by node name.
struct IconName {
    const char* node;
    const char* words;
    bool counted;  // the texts inside are a count of charges left
};
constexpr IconName kIconNames[] = {
    {"HomeButton", "Home", false},
    {"StoreButton", "Store", false},
    {"UndoButton", "Undo", true},
    {"MagicStickBtn", "Magic stick", true},
    {"MagicMinusButton", "One magic stick fewer", false},
    {"MagicPlusButton", "One magic stick more", false},
    {"UndoMinusButton", "One undo fewer", false},
    {"UndoPlusButton", "One undo more", false},
    {"AdCloseButton", "Close the advertisement", false},
};

// The texts of the node's active subtree, in walk order, joined by spaces.
std::string texts_inside(const Node& n) {
    std::string out;
    std::function<void(const Node&)> walk = [&](const Node& k) {
        if (!k.active_in_hierarchy() || k.removal_pending()) return;
        if (k.text && !k.text->value.empty()) out += (out.empty() ? "" : " ") + k.text->value;
        for (NodeRef c : k.children())
            if (const Node* kid = c.get()) walk(*kid);
    };
    walk(n);
    return out;
}

bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string column_label(const GameManager& gm, int index) {
    const Node* column = gm.GridAll_Colunmlist[static_cast<size_t>(index)].get();
    int free = 0, top = 0;
    for (NodeRef tile : column->children()) {
        if (tile->child_count() == 0) ++free;
        // The toons hang from the far end: the one a shot meets is the filled tile nearest the
        // holder, the lowest index.
        else if (top == 0) top = rules::tile_number(tile);
    }
    std::string out = "Column " + std::to_string(index + 1) + ": ";
    out += top ? "top toon " + content::toon_label(top) : "empty";
    out += free ? ", " + std::to_string(free) + " free" : ", full";
    return out;
}

// The toon's words and its column, for the magic stick's choice.
std::string toon_label(const GameManager& gm, const Node& toon) {
    std::string out = "Toon " + content::toon_label(rules::toon_number(toon.self()));
    const NodeRef tile = toon.parent();
    for (size_t c = 0; c < gm.GridAll_Colunmlist.size(); ++c)
        if (tile && tile->parent() == gm.GridAll_Colunmlist[c]) out += " in column " + std::to_string(c + 1);
    return out;
}

// A press at the target's middle reaches it: for a button, the interface node there is the
// button or a part of it; for a collider, no interface node (a dialog's dim) is in front.
bool press_reaches(const Target& t) {
    const platform::Engine& e = platform::engine();
    const NodeRef at = e.hits().ui_at({t.x + t.w / 2, t.y + t.h / 2});
    // A shown advertisement covers the game: only its close button is pressed.
    if (e.ads().overlay().showing != platform::AdKind::None) return t.name == "AdCloseButton";
    if (t.kind == "slider") return at && at->name == t.name;
    if (t.kind != "button") return !at;
    for (NodeRef n = at; n; n = n->parent())
        if (n->name == t.name) return n->button.has_value();
    return false;
}

std::string button_label(const std::string& node_name) {
    for (const IconName& icon : kIconNames) {
        if (node_name != icon.node) continue;
        std::string out = icon.words;
        if (icon.counted)
            if (NodeRef n = platform::engine().find(node_name); n)
                if (std::string count = texts_inside(*n); !count.empty()) out += ", " + count + " left";
        return out;
    }
    if (ends_with(node_name, "CloseButton")) return "Close";
    NodeRef n = platform::engine().find(node_name);
    if (!n || !n->button) return "";
    return texts_inside(*n);
}

std::vector<NamedTarget> named_targets() {
    const GameManager* gm = probes::board();
    std::vector<NamedTarget> out;
    for (Target& t : screen_targets()) {
        if (!press_reaches(t)) continue;
        std::string label;
        if (t.kind == "button") {
            label = button_label(t.name);
        } else if (gm && t.name.rfind("GridColumn_c", 0) == 0) {
            for (size_t c = 0; c < gm->GridAll_Colunmlist.size(); ++c)
                if (gm->GridAll_Colunmlist[c]->name == t.name) label = column_label(*gm, static_cast<int>(c));
        } else if (gm && t.name == "ToonHolderTapArea" && probes::holder_ready(*gm)) {
            label = "Next toon " + content::toon_label(rules::toon_number(gm->TempToonTileHolder->child(0))) +
                    ": shoot into the middle column";
        } else if (gm && AppController::IsMagicSericeOn && !t.name.empty() &&
                   std::isdigit(static_cast<unsigned char>(t.name[0]))) {
            // A toon's collider (named by its number); the magic stick strikes the one pressed.
            for (NodeRef column : gm->GridAll_Colunmlist)
                for (NodeRef tile : column->children()) {
                    const Node* toon = tile->child_count() > 0 ? tile->child(0).get() : nullptr;
                    if (!toon || toon->name != t.name) continue;
                    const platform::Vec2 at = platform::engine().view().world_to_screen(toon->world_position());
                    if (at.x >= t.x && at.x <= t.x + t.w && at.y >= t.y && at.y <= t.y + t.h)
                        label = toon_label(*gm, *toon);
                }
        }
        if (!label.empty()) out.push_back({std::move(t), std::move(label)});
    }
    // The sliders, which a press at a point of the track sets to that point.
    const platform::Engine& e = platform::engine();
    e.ui().walk([&](const Node& n, const platform::UiRect& box, float) {
        if (!n.slider || n.removal_pending()) return;
        const Target t{"slider", n.name, box.x, box.y, box.w, box.h};
        if (!press_reaches(t)) return;
        const float span = n.slider->max - n.slider->min;
        const float value = span > 0 ? (n.slider->value - n.slider->min) / span : 0;
        const std::string words = n.name == "MusicSlider"   ? "Music volume"
                                  : n.name == "SoundSlider" ? "Sound effects volume"
                                                            : n.name;
        out.push_back({t, words, value});
    });
    return out;
}

}  // namespace app::watch
