/*
 * Takes one frame's pointer and key state and turns it into calls on scripts and widget bindings.
 * Input::handle gives a shown advertisement everything first; otherwise it finds the interface
 * node under the pointer once and passes it to the widgets, then to the world, and the key handler
 * comes last. The hovered collider, pressed button and dragged slider are remembered between
 * frames as handles, because the scripts called here may remove nodes at any moment.
 */
#include "platform/input.h"

#include <algorithm>
#include <utility>

#include "platform/ads.h"
#include "platform/draw_list.h"
#include "platform/hit_tests.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_layout.h"
#include "platform/view.h"

namespace platform {

namespace {
void call_binding(const Binding& b, Log& log, const Arg& override_arg = {}) {
    if (!b) return;
    Node* t = b.target.get();
    // An empty override means the argument stored in the binding is used; a slider overrides it
    // with its new value.
    const Arg& arg = std::holds_alternative<std::monostate>(override_arg) ? b.arg : override_arg;
    if (!t || !t->call_on_scripts(b.method, arg)) log.warn("binding to a missing method: " + b.method);
}
}  // namespace

bool Input::key_down(int code) const {
    return std::find(state_.keys_down.begin(), state_.keys_down.end(), code) != state_.keys_down.end();
}

void Input::deliver_pointer(NodeRef target, void (Script::*event)()) {
    Node* n = target.get();
    if (!n) return;
    // Goes by index and reads the size anew each turn, since a handler may change the list of
    // scripts. Once a handler has freed the node, `n` must not be touched, hence the check after
    // each event.
    for (size_t i = 0; i < n->scripts().size(); ++i) {
        Script& s = *n->scripts()[i];
        if (s.created() && s.enabled) (s.*event)();
        if (!target.alive()) return;
    }
}

void Input::press_collider(NodeRef collider) { deliver_pointer(collider, &Script::on_pointer_down); }
void Input::leave_collider(NodeRef collider) { deliver_pointer(collider, &Script::on_pointer_exit); }

void Input::click_button(NodeRef ref) {
    Node* n = ref.get();
    if (!n || !n->button || !n->button->interactable || !n->active_in_hierarchy()) return;
    // A copy, because the called method may change or remove the button that holds the binding.
    Binding b = n->button->on_click;
    call_binding(b, log_);
}

void Input::press_button(NodeRef ref) {
    Node* n = ref.get();
    if (!n || !n->button || !n->button->interactable || !n->active_in_hierarchy()) return;
    Binding b = n->button->on_down;
    call_binding(b, log_);
}

void Input::release_button(NodeRef ref) {
    Node* n = ref.get();
    // Unlike a press or click, a release doesn't ask whether the button is interactable or active,
    // so one disabled while held still gets its on_up.
    if (!n || !n->button) return;
    Binding b = n->button->on_up;
    call_binding(b, log_);
}

void Input::set_slider(NodeRef ref, float value) {
    Node* n = ref.get();
    if (!n || !n->slider) return;
    n->slider->value = std::clamp(value, n->slider->min, n->slider->max);
    Binding b = n->slider->on_change;
    call_binding(b, log_, Arg{n->slider->value});
}

void Input::drag_slider(NodeRef ref) {
    Node* n = ref.get();
    std::optional<UiRect> box = ui_.rect_of(ref);
    // With a track at x 100, 200 wide, and a range of 0 to 10, a pointer at 150 gives 2.5.
    // Positions beyond the ends are clamped by set_slider; a box without width is skipped, as it
    // would divide by zero.
    if (n && box && box->w > 0)
        set_slider(ref, n->slider->min + (state_.pointer.x - box->x) / box->w * (n->slider->max - n->slider->min));
}

void Input::handle(const InputState& state) {
    state_ = state;
    if (ads_.overlay().showing != AdKind::None) {
        give_to_ad();
        return;
    }
    if (key_handler_ && state_.pointer_down) key_handler_->pointer_used();
    const NodeRef ui = state_.pointer_present ? hits_.ui_at(state_.pointer) : NodeRef{};
    deliver_to_widgets(ui);
    deliver_to_world(ui);
    if (key_handler_) key_handler_->keys(state_.keys_down);
}

void Input::give_to_ad() {
    UiRect close;
    DrawList::ad_close_rect(view_.screen().width, view_.screen().height, close.x, close.y, close.w);
    close.h = close.w;
    // Tested before the state is cleared below, which hides the press and the keys from scripts
    // that ask later in the frame.
    if ((state_.pointer_down && close.contains(state_.pointer)) || back_key_down()) ads_.close_shown();
    state_.pointer_down = state_.pointer_up = false;
    state_.keys_down.clear();
    state_.touches.clear();
    if (NodeRef old = std::exchange(hovered_, NodeRef{})) deliver_pointer(old, &Script::on_pointer_exit);
}

void Input::deliver_to_widgets(NodeRef ui) {
    // Continues an earlier drag wherever the pointer is now. It comes before the press, which
    // drags once itself, so a new drag isn't applied twice in its first frame.
    if (dragged_slider_) {
        if (state_.pointer_held) drag_slider(dragged_slider_);
        else dragged_slider_ = {};
    }
    if (state_.pointer_down && ui) {
        Node* n = ui.get();
        if (n->button && n->button->interactable) {
            pressed_button_ = ui;
            press_button(ui);
        } else if (n->slider) {
            dragged_slider_ = ui;
            drag_slider(ui);
        }
    }
    // After the press, so that a click shorter than a frame still clicks.
    if (state_.pointer_up && pressed_button_) {
        NodeRef b = std::exchange(pressed_button_, NodeRef{});
        release_button(b);
        // Pressing one button and letting go over another gives the first its on_up, but neither a
        // click.
        if (ui == b) click_button(b);
    }
}

void Input::deliver_to_world(NodeRef ui) {
    // Leave / enter, then the press. Handles of removed nodes read as none, so a removed
    // node gets no more events.
    // A press the interface took keeps the world out until the pointer moves or presses
    // again: a finger lifted from a dialog's button that closed the dialog is not a finger
    // entering the column under it.
    if (state_.pointer_down && ui) {
        world_held_off_ = true;
        held_off_at_ = state_.pointer;
    } else if (world_held_off_ &&
               (state_.pointer_down || !state_.pointer_present || !(state_.pointer == held_off_at_))) {
        world_held_off_ = false;
    }
    // Stays none while the interface or the hold-off keeps the world out, so a collider hovered
    // until now gets its exit event.
    NodeRef target;
    if (state_.pointer_present && !ui && !world_held_off_)
        target = hits_.first_collider_at(view_.screen_to_world(state_.pointer).xy());
    if (target != hovered_) {
        // hovered_ changes before any handler runs, and the old collider's exit comes before the
        // new one's enter.
        NodeRef old = std::exchange(hovered_, target);
        if (old) deliver_pointer(old, &Script::on_pointer_exit);
        if (target) deliver_pointer(target, &Script::on_pointer_enter);
    }
    // Last, so a finger that lands straight on a collider gives it enter and then down in the same
    // frame.
    if (state_.pointer_down && !ui && hovered_) deliver_pointer(hovered_, &Script::on_pointer_down);
}

}  // namespace platform
