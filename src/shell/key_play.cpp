// KeyPlay: the game by keyboard and gamepad.
#include "shell/key_play.h"

#include <algorithm>
#include <cmath>

#include "board/column.h"
#include "board/game_manager.h"
#include "board/grid_tile.h"
#include "board/toon.h"
#include "game_state/switches.h"
#include "platform/engine.h"
#include "platform/hit_tests.h"
#include "platform/keys.h"
#include "platform/screen_targets.h"
#include "platform/ui_layout.h"
#include "platform/view.h"

using platform::engine;
using platform::Node;
using platform::NodeRef;
namespace keys = platform::keys;

namespace {

GameManager* board() {
    Node* n = engine().find("GameManager").get();
    return n ? n->get_script<GameManager>() : nullptr;
}

int column_count(GameManager* gm) { return gm ? static_cast<int>(gm->GridAll_Colunmlist.size()) : 0; }

// A world collider's box on screen.
platform::UiRect screen_box(const Node& n) {
    const platform::ColliderBox box = platform::collider_box(n);
    const platform::View& view = engine().view();
    const platform::Vec2 a = view.world_to_screen({box.centre.x - box.half.x, box.centre.y + box.half.y, 0});
    const platform::Vec2 b = view.world_to_screen({box.centre.x + box.half.x, box.centre.y - box.half.y, 0});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

platform::Vec2 centre(const platform::UiRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// A press at the collider's middle would reach it: it is on and no interface covers it.
bool reachable_collider(NodeRef ref) {
    Node* n = ref.get();
    if (!n || !n->active_in_hierarchy() || !n->collider || !n->collider->enabled) return false;
    return !engine().hits().ui_at(centre(screen_box(*n)));
}

// A press at the widget's middle would reach it.
bool pressable(NodeRef ref) {
    if (!platform::active_in_hierarchy(ref)) return false;
    const std::optional<platform::UiRect> r = engine().ui().rect_of(ref);
    return r && engine().hits().ui_at(centre(*r)) == ref;
}

// The buttons and sliders that a press reaches now, in walk order.
std::vector<NodeRef> focusable() {
    std::vector<NodeRef> out;
    for (const platform::ScreenTarget& t : platform::screen_targets(true))
        if (t.kind != "collider" && t.node && pressable(t.node)) out.push_back(t.node);
    return out;
}

// A tap on the button, as a finger makes it.
void tap(NodeRef button) {
    platform::Input& in = engine().input();
    in.press_button(button);
    in.release_button(button);
    in.click_button(button);
}

void tap_named(const char* name) {
    NodeRef button = engine().find(name);
    if (button && button->button && pressable(button)) tap(button);
}

// The toons the magic stick may strike: each board toon a press reaches, column by column,
// from the top down.
std::vector<NodeRef> strikable_toons(GameManager* gm) {
    std::vector<NodeRef> out;
    if (!gm) return out;
    for (NodeRef column : gm->GridAll_Colunmlist) {
        Node* c = column.get();
        if (!c) continue;
        for (int i = c->child_count() - 1; i >= 0; --i) {
            NodeRef tile = c->child(i);
            if (!holds_toon(tile)) continue;
            NodeRef toon = tile->child(0);
            if (toon_of(toon) && reachable_collider(toon)) out.push_back(toon);
        }
    }
    return out;
}

// The toon nearest to `from` in a direction on screen (dx, dy: -1, 0 or 1), `from` when
// there is none that way: the nearer along the direction the better, and twice as much
// for being off to the side.
NodeRef nearest_toward(const std::vector<NodeRef>& toons, NodeRef from, int dx, int dy) {
    Node* f = from.get();
    if (!f) return from;
    const platform::Vec2 at = centre(screen_box(*f));
    NodeRef best = from;
    float best_score = 0;
    for (NodeRef t : toons) {
        if (t == from) continue;
        const platform::Vec2 c = centre(screen_box(*t));
        const float along = (c.x - at.x) * static_cast<float>(dx) + (c.y - at.y) * static_cast<float>(dy);
        const float aside = std::abs((c.x - at.x) * static_cast<float>(dy) + (c.y - at.y) * static_cast<float>(dx));
        if (along <= 1) continue;
        const float score = along + 2 * aside;
        if (best == from || score < best_score) {
            best = t;
            best_score = score;
        }
    }
    return best;
}

// One step along a list, from `at` (the first when it is not in the list).
NodeRef step(const std::vector<NodeRef>& list, NodeRef at, int by) {
    if (list.empty()) return {};
    auto it = std::find(list.begin(), list.end(), at);
    if (it == list.end()) return by < 0 ? list.back() : list.front();
    const int n = static_cast<int>(list.size());
    const int i = static_cast<int>(it - list.begin());
    return list[static_cast<size_t>(((i + by) % n + n) % n)];
}

bool is_next(int key) {
    return key == keys::kTab || key == keys::kDown || key == keys::kRight || key == keys::kPadDown ||
           key == keys::kPadRight;
}
bool is_previous(int key) {
    return key == keys::kShiftTab || key == keys::kUp || key == keys::kLeft || key == keys::kPadUp ||
           key == keys::kPadLeft;
}
bool is_press(int key) { return key == keys::kEnter || key == keys::kSpace || key == keys::kPadA; }

platform::KeyMark ring_around(const platform::UiRect& r, float grow) {
    return {r.x - grow, r.y - grow, r.w + 2 * grow, r.h + 2 * grow, KeyPlay::kRing};
}

}  // namespace

KeyPlay& KeyPlay::instance() {
    static KeyPlay keys;
    return keys;
}

void KeyPlay::Install() {
    instance() = KeyPlay{};
    engine().input().set_key_handler(&instance());
}

KeyPlay::Mode KeyPlay::mode(GameManager* gm) const {
    if (!gm || column_count(gm) == 0 || covered_) return Mode::Focus;
    if (AppController::IsMagicSericeOn && !AppController::IsTooneDestoryServiceOn) return Mode::Magic;
    if (buttons_) return Mode::Focus;
    return Mode::Board;
}

std::string KeyPlay::focus_name() const {
    Node* n = focus_.get();
    return n ? n->name : std::string();
}

NodeRef KeyPlay::highlighted_toon() const { return toon_.alive() ? toon_ : NodeRef{}; }

void KeyPlay::pointer_used() {
    if (!shown_) return;
    shown_ = false;
    let_go();
    focus_ = toon_ = {};
    buttons_ = false;
}

void KeyPlay::let_go() {
    if (held_.column) engine().input().leave_collider(held_.column);
    held_ = {};
}

void KeyPlay::follow_board(GameManager* gm) {
    const int count = column_count(gm);
    if (column_ < 0 || column_ >= count) column_ = count / 2;
    NodeRef column = gm->GridAll_Colunmlist[static_cast<size_t>(column_)];
    Held now;
    now.column = column;
    now.open = AppController::IsClickSeriveOn && !AppController::IsFatchingStop && !AppController::IsMagicSericeOn &&
               reachable_collider(column);
    if (Node* holder = gm->TempToonTileHolder.get()) now.waiting = holder->child(0);
    for (NodeRef tile : column->children()) now.toons += holds_toon(tile) ? 1 : 0;
    if (now == held_) return;
    // What changed is shown as a finger shows it: off the column, and on it again. A mouse
    // resting over another column leaves it too: the keys' column is the one that shoots.
    let_go();
    for (NodeRef other : gm->GridAll_Colunmlist)
        if (other != column) engine().input().leave_collider(other);
    if (now.open) engine().input().press_collider(column);
    held_ = now;
}

void KeyPlay::keys(const std::vector<int>& keys_down) {
    bool used = false;
    for (int key : keys_down) used |= key != keys::kBack;
    if (!used && !shown_) return;
    GameManager* gm = board();
    if (gm && column_count(gm) > 0) {
        const int c = column_ >= 0 && column_ < column_count(gm) ? column_ : column_count(gm) / 2;
        const bool covered = !!engine().hits().ui_at(
            engine().view().world_to_screen(gm->GridAll_Colunmlist[static_cast<size_t>(c)]->world_position()));
        // A dialog over the board takes the keys; once it closes they are the board's again.
        if (covered && !covered_) buttons_ = false;
        covered_ = covered;
    }
    if (used) shown_ = true;
    for (int key : keys_down) {
        if (key == keys::kBack) continue;
        switch (mode(gm)) {
            case Mode::Board: board_key(gm, key); break;
            case Mode::Magic: magic_key(key); break;
            case Mode::Focus: focus_key(key); break;
        }
    }
    mode_ = mode(gm);
    if (mode_ != Mode::Focus) focus_ = {};
    else if (focus_ && !pressable(focus_))
        focus_ = step(focusable(), {}, 1);  // a dialog came over it or it went: the ring moves on
    if (mode_ != Mode::Magic) toon_ = {};
    else if (const std::vector<NodeRef> toons = strikable_toons(gm);
             std::find(toons.begin(), toons.end(), toon_) == toons.end())
        toon_ = toons.empty() ? NodeRef{} : toons.front();  // armed: the highlight shows at once
    if (mode_ == Mode::Board) follow_board(gm);
    else let_go();
}

void KeyPlay::board_key(GameManager* gm, int key) {
    const int count = column_count(gm);
    if (column_ < 0 || column_ >= count) column_ = count / 2;
    if (key == keys::kLeft || key == keys::kPadLeft) column_ = std::max(0, column_ - 1);
    else if (key == keys::kRight || key == keys::kPadRight) column_ = std::min(count - 1, column_ + 1);
    else if (key >= keys::digit(1) && key <= keys::digit(9) && key - keys::digit(1) < count)
        column_ = key - keys::digit(1);
    else if (key == keys::kSpace || key == keys::kEnter || key == keys::kDown || key == keys::kPadA) shoot(gm);
    else if (key == keys::kUndo) tap_named("UndoButton");
    else if (key == keys::kMagic) tap_named("MagicStickBtn");
    else if (key == keys::kStore) tap_named("StoreButton");
    else if (key == keys::kTab || key == keys::kShiftTab) {
        buttons_ = true;
        let_go();
        focus_ = step(focusable(), {}, key == keys::kTab ? 1 : -1);
    }
}

void KeyPlay::shoot(GameManager* gm) {
    // The press shows the column's landing first, as a finger's press does.
    follow_board(gm);
    // The release step, as a release over the selected column makes it.
    if (AppController::IsFatchingStop) return;
    if (ClickGridColum* c = held_.column ? held_.column->get_script<ClickGridColum>() : nullptr)
        c->PlaceTileOnMouseUp();
}

void KeyPlay::magic_key(int key) {
    const std::vector<NodeRef> toons = strikable_toons(board());
    if (std::find(toons.begin(), toons.end(), toon_) == toons.end()) toon_ = toons.empty() ? NodeRef{} : toons.front();
    if (key == keys::kTab || key == keys::kShiftTab) toon_ = step(toons, toon_, key == keys::kTab ? 1 : -1);
    else if (key == keys::kLeft || key == keys::kPadLeft) toon_ = nearest_toward(toons, toon_, -1, 0);
    else if (key == keys::kRight || key == keys::kPadRight) toon_ = nearest_toward(toons, toon_, 1, 0);
    else if (key == keys::kUp || key == keys::kPadUp) toon_ = nearest_toward(toons, toon_, 0, -1);
    else if (key == keys::kDown || key == keys::kPadDown) toon_ = nearest_toward(toons, toon_, 0, 1);
    else if (is_press(key) && toon_) engine().input().press_collider(toon_);
    else if (key == keys::kMagic) tap_named("MagicStickBtn");  // disarms
    else if (key == keys::kUndo) tap_named("UndoButton");      // the buttons refuse what they refuse
    else if (key == keys::kStore) tap_named("StoreButton");
}

void KeyPlay::focus_key(int key) {
    const std::vector<NodeRef> list = focusable();
    const bool known = std::find(list.begin(), list.end(), focus_) != list.end();
    Node* slider = known && focus_->slider ? focus_.get() : nullptr;
    if (slider && (key == keys::kLeft || key == keys::kRight || key == keys::kPadLeft || key == keys::kPadRight)) {
        const float by = key == keys::kLeft || key == keys::kPadLeft ? -kSliderStep : kSliderStep;
        engine().input().set_slider(focus_, slider->slider->value + by);
        return;
    }
    const bool board_key_now = key == keys::kUndo || key == keys::kMagic || key == keys::kStore ||
                               (key >= keys::digit(1) && key <= keys::digit(9));
    if (is_next(key)) {
        focus_ = step(list, known ? focus_ : NodeRef{}, 1);
    } else if (is_previous(key)) {
        focus_ = step(list, known ? focus_ : NodeRef{}, -1);
    } else if (is_press(key)) {
        if (known && focus_->button) tap(focus_);
        else focus_ = step(list, {}, 1);  // the first press shows where the focus is
    } else if (buttons_ && board_key_now) {
        // From the play scene's buttons, a column or a tool key is the board's again.
        buttons_ = false;
        focus_ = {};
        board_key(board(), key);
    }
}

void KeyPlay::marks(std::vector<platform::KeyMark>& out) const {
    if (!shown_) return;
    const float grow =
        static_cast<float>(std::min(engine().view().screen().width, engine().view().screen().height)) * 0.012f;
    if (Node* n = toon_.get(); n && mode_ == Mode::Magic && n->active_in_hierarchy())
        out.push_back(ring_around(screen_box(*n), grow));
    if (Node* n = focus_.get(); n && mode_ == Mode::Focus && n->active_in_hierarchy())
        if (const std::optional<platform::UiRect> r = engine().ui().rect_of(focus_))
            out.push_back(ring_around(*r, grow));
    if (Node* n = held_.column.get(); n && mode_ == Mode::Board && n->active_in_hierarchy())
        out.push_back(ring_around(screen_box(*n), grow));
}
