#include "platform/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/services.h"

namespace platform {

namespace {
Engine* g_engine = nullptr;
std::vector<std::function<void()>>& static_resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
std::vector<std::function<void()>>& scene_load_handlers() {
    static std::vector<std::function<void()>> handlers;
    return handlers;
}
bool contains(float x, float y, float w, float h, Vec2 p) {
    return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
}
}  // namespace

Engine& engine() {
    if (!g_engine) g_engine = new Engine();
    return *g_engine;
}

void reset_process() {
    delete g_engine;
    g_engine = new Engine();
    for (auto& reset : static_resets()) reset();
}

void on_process_reset(std::function<void()> reset) { static_resets().push_back(std::move(reset)); }

void on_scene_load(std::function<void()> handler) { scene_load_handlers().push_back(std::move(handler)); }

Engine::Engine() {
    slots_.emplace_back();  // index 0 is "none"
    ads_.bind(&prefs_, &log_);
}

Engine::~Engine() {
    for (auto& [id, seq] : sequences_) seq.handle.destroy();
    sequences_.clear();
    // Nodes go last; while they are destroyed every handle already reads as none.
    std::vector<Slot> slots = std::move(slots_);
    slots_.clear();
    roots_.clear();
    scripts_.clear();
    slots.clear();
}

Node* Engine::resolve(NodeRef ref) const {
    if (ref.index == 0 || ref.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[ref.index];
    return s.generation == ref.generation ? s.node.get() : nullptr;
}

// ---------------------------------------------------------------- nodes

NodeRef Engine::allocate(const std::string& name) {
    uint32_t index;
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.node = std::make_unique<Node>();
    NodeRef ref{index, slot.generation};
    slot.node->self_ = ref;
    slot.node->name = name;
    slot.node->serial_ = next_serial_++;
    ++live_nodes_;
    return ref;
}

NodeRef Engine::create(const std::string& name, NodeRef parent) {
    NodeRef ref = allocate(name);
    attach(*ref.get(), parent);
    return ref;
}

void Engine::attach(Node& node, NodeRef parent) {
    if (Node* p = parent.get()) {
        p->children_.push_back(node.self_);
        node.parent_ = parent;
    } else {
        roots_.push_back(node.self_);
        node.parent_ = {};
    }
}

void Engine::detach_from_parent(Node& node) {
    auto& list = node.parent_ ? node.parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), node.self_), list.end());
    node.parent_ = {};
}

NodeRef Engine::copy(NodeRef source, NodeRef parent) {
    Node* src = source.get();
    if (!src) return {};
    ++building_;
    std::function<NodeRef(const Node&, NodeRef)> copy_tree = [&](const Node& from, NodeRef under) {
        NodeRef ref = create(from.name, under);
        Node& to = *ref.get();
        to.active_ = from.active_;
        to.local_position = from.local_position;
        to.local_scale = from.local_scale;
        to.rotation_deg = from.rotation_deg;
        to.sprite = from.sprite;
        to.collider = from.collider;
        to.line = from.line;
        to.camera = from.camera;
        to.canvas = from.canvas;
        to.rect = from.rect;
        to.text = from.text;
        to.image = from.image;
        to.slider = from.slider;
        to.button = from.button;
        to.animator = from.animator;
        to.audio = from.audio;
        for (auto& s : from.scripts_) {
            auto c = s->clone();
            c->created_ = c->started_ = false;
            to.attach_script(std::move(c));
        }
        std::vector<NodeRef> kids = from.children_;
        for (NodeRef k : kids)
            if (Node* kn = k.get()) copy_tree(*kn, ref);
        return ref;
    };
    NodeRef root = copy_tree(*src, parent);
    root->name += "(Clone)";
    --building_;
    if (building_ == 0) fire_created(*root.get());
    return root;
}

void Engine::remove(NodeRef ref, double delay_seconds) {
    Node* n = ref.get();
    if (!n) return;
    if (delay_seconds > 0) {
        timers_.push(Timer{now_ + delay_seconds, next_timer_seq_++, 0, ref, nullptr, "", 0, true});
        return;
    }
    if (n->removal_pending_) return;
    n->removal_pending_ = true;
    pending_removals_.push_back(ref);
}

NodeRef Engine::find(const std::string& name) const {
    const Node* best = nullptr;
    for (const Slot& s : slots_)
        if (s.node && s.node->name == name && s.node->active_in_hierarchy() &&
            (!best || s.node->serial_ < best->serial_))
            best = s.node.get();
    return best ? best->self_ : NodeRef{};
}

NodeRef Engine::find_any(const std::string& name) const {
    const Node* best = nullptr;
    for (const Slot& s : slots_)
        if (s.node && s.node->name == name && (!best || s.node->serial_ < best->serial_)) best = s.node.get();
    return best ? best->self_ : NodeRef{};
}

void Engine::keep_across_scene_loads(NodeRef ref) {
    Node* n = ref.get();
    if (!n) return;
    if (n->parent_) n->set_parent({}, true);
    n->survives_ = true;
}

void Engine::register_script(Node& node, Script& s) {
    s.self_ = node.self_;
    s.serial_ = next_serial_++;
    scripts_.emplace_back(&s, node.self_);
    if (building_ == 0 && node.active_in_hierarchy()) {
        s.created_ = true;
        s.on_create();
        if (node.self_.alive()) s.on_enable();
    }
}

void Engine::fire_created(Node& root) {
    if (!root.active_in_hierarchy()) return;
    std::function<void(Node&)> walk = [&](Node& n) {
        if (!n.active_) return;
        if (n.animator) { n.animator->time = 0; n.animator->ended = false; }
        for (size_t i = 0; i < n.scripts_.size(); ++i) {
            Script& s = *n.scripts_[i];
            if (s.created_) continue;
            s.created_ = true;
            s.on_create();
            s.on_enable();
        }
        std::vector<NodeRef> kids = n.children_;
        for (NodeRef k : kids)
            if (Node* kn = k.get()) walk(*kn);
    };
    walk(root);
}

void Engine::refresh_active(Node& node, bool was_active) {
    bool now_active = node.active_in_hierarchy();
    if (was_active == now_active || building_ > 0) return;
    std::function<void(Node&, bool)> walk = [&](Node& n, bool is_root) {
        if (!is_root && !n.active_) return;
        if (now_active && n.animator) { n.animator->time = 0; n.animator->ended = false; }
        for (size_t i = 0; i < n.scripts_.size(); ++i) {
            Script& s = *n.scripts_[i];
            if (now_active) {
                if (!s.created_) { s.created_ = true; s.on_create(); }
                s.on_enable();
            } else if (s.created_) {
                s.on_disable();
            }
        }
        std::vector<NodeRef> kids = n.children_;
        for (NodeRef k : kids)
            if (Node* kn = k.get()) walk(*kn, false);
    };
    walk(node, true);
}

void Engine::free_subtree(NodeRef ref) {
    Node* root = ref.get();
    if (!root) return;
    if (root->active_in_hierarchy()) {
        bool was = true;
        root->active_ = false;  // the subtree goes inactive: scripts see on_disable
        refresh_active(*root, was);
    }
    std::vector<NodeRef> doomed;
    std::function<void(Node&)> collect = [&](Node& n) {
        doomed.push_back(n.self_);
        for (NodeRef k : n.children_)
            if (Node* kn = k.get()) collect(*kn);
    };
    if ((root = ref.get()) == nullptr) return;
    collect(*root);
    detach_from_parent(*root);
    for (NodeRef d : doomed) {
        for (auto it = sequences_.begin(); it != sequences_.end();) {
            if (it->second.owner == d) {
                it->second.handle.destroy();
                it = sequences_.erase(it);
            } else {
                ++it;
            }
        }
        if (hovered_ == d) hovered_ = {};
        if (pressed_button_ == d) pressed_button_ = {};
        if (dragged_slider_ == d) dragged_slider_ = {};
    }
    for (NodeRef d : doomed) {
        Slot& slot = slots_[d.index];
        std::unique_ptr<Node> dead = std::move(slot.node);
        ++slot.generation;
        free_slots_.push_back(d.index);
        --live_nodes_;
        dead.reset();
    }
    scripts_dirty_ = true;
}

void Engine::flush_removals() {
    while (!pending_removals_.empty()) {
        std::vector<NodeRef> batch = std::move(pending_removals_);
        pending_removals_.clear();
        for (NodeRef r : batch) free_subtree(r);
    }
}

// ---------------------------------------------------------------- frame

void Engine::frame(double dt, const InputState& input) {
    // 1. clock
    dt_ = dt;
    now_ += dt;
    ++frame_count_;
    // 2. input and pointer events
    input_ = input;
    handle_input();
    // 3. starts, then every-frame steps
    run_scripts();
    // 4. due delayed calls and sequences
    run_timers();
    // 5. tweens and animators
    run_tweens_and_animators();
    // 6. advertising service
    ads_.tick(dt);
    // 7. removals of this frame take effect
    flush_removals();
    if (scripts_dirty_) {
        std::erase_if(scripts_, [](auto& e) { return !e.second.alive(); });
        scripts_dirty_ = false;
    }
    // 8. scene load
    if (pending_scene_ >= 0) perform_scene_load();
}

void Engine::run_scripts() {
    const size_t n = scripts_.size();
    for (size_t i = 0; i < n; ++i) {
        auto [s, ref] = scripts_[i];
        Node* node = ref.get();
        if (!node || !s->created_ || s->started_ || !s->enabled || !node->active_in_hierarchy()) continue;
        s->started_ = true;
        s->on_start();
    }
    for (size_t i = 0; i < n; ++i) {
        auto [s, ref] = scripts_[i];
        Node* node = ref.get();
        if (!node || !s->started_ || !s->enabled || !node->active_in_hierarchy()) continue;
        s->on_update();
    }
}

void Engine::invoke(Script& script, const std::string& method, double seconds) {
    timers_.push(Timer{now_ + std::max(0.0, seconds), next_timer_seq_++, 0, script.self(), &script, method, 0, false});
}

void Engine::start_sequence(Script& script, Task task) {
    Task::Handle h = task.release();
    if (!h) return;
    uint64_t id = next_sequence_id_++;
    h.promise().owner = script.self();
    h.promise().id = id;
    sequences_[id] = Sequence{h, script.self()};
    h.resume();
    end_sequence(id);
}

void Engine::end_sequence(uint64_t id) {
    auto it = sequences_.find(id);
    if (it != sequences_.end() && it->second.handle.done()) {
        it->second.handle.destroy();
        sequences_.erase(it);
    }
}

void Engine::schedule_resume(Task::Handle h, double seconds) {
    Timer t{now_ + std::max(0.0, seconds), next_timer_seq_++, 0, h.promise().owner, nullptr, "", h.promise().id, false};
    if (seconds < 0) { t.due = now_; t.min_frame = frame_count_ + 1; }
    timers_.push(t);
}

void Engine::run_timers() {
    const uint64_t walk_start = next_timer_seq_;
    std::vector<Timer> later;
    while (!timers_.empty() && timers_.top().due <= now_ + kTimeEpsilon) {
        Timer t = timers_.top();
        timers_.pop();
        if (t.seq >= walk_start || t.min_frame > frame_count_) {
            later.push_back(std::move(t));
            continue;
        }
        if (!t.owner.alive()) continue;
        if (t.removal) {
            remove(t.owner);
        } else if (t.sequence) {
            auto it = sequences_.find(t.sequence);
            if (it == sequences_.end()) continue;
            it->second.handle.resume();
            end_sequence(t.sequence);
        } else if (t.script && !t.script->call(t.method)) {
            log_.write("delayed call to an unknown method: " + t.method);
        }
    }
    for (Timer& t : later) timers_.push(std::move(t));
}

void Engine::tween_move(NodeRef node, Vec2 target, double seconds, const std::string& on_complete) {
    Node* n = node.get();
    if (!n) return;
    std::erase_if(tweens_, [&](const Tween& t) { return t.node == node && !t.scale; });
    tweens_.push_back(Tween{node, false, n->world_position().xy(), target, now_, seconds, on_complete});
}

void Engine::tween_scale(NodeRef node, Vec2 target, double seconds, const std::string& on_complete) {
    Node* n = node.get();
    if (!n) return;
    std::erase_if(tweens_, [&](const Tween& t) { return t.node == node && t.scale; });
    tweens_.push_back(Tween{node, true, n->local_scale.xy(), target, now_, seconds, on_complete});
}

void Engine::run_tweens_and_animators() {
    std::vector<std::pair<NodeRef, std::string>> completions;
    const size_t n = tweens_.size();
    std::vector<bool> finished(n, false);
    for (size_t i = 0; i < n; ++i) {
        Tween& tw = tweens_[i];
        Node* node = tw.node.get();
        if (!node) { finished[i] = true; continue; }
        float t = tw.seconds <= 0 ? 1.0f : static_cast<float>((now_ - tw.start + kTimeEpsilon) / tw.seconds);
        t = std::clamp(t, 0.0f, 1.0f);
        float k = ease(t);
        Vec2 v{tw.from.x + (tw.to.x - tw.from.x) * k, tw.from.y + (tw.to.y - tw.from.y) * k};
        if (tw.scale) {
            node->local_scale.x = v.x;
            node->local_scale.y = v.y;
        } else {
            node->set_world_position({v.x, v.y, node->world_position().z});
        }
        if (t >= 1) {
            finished[i] = true;
            if (!tw.on_complete.empty()) completions.emplace_back(tw.node, tw.on_complete);
        }
    }
    size_t w = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (i < n && finished[i]) continue;
        if (w != i) tweens_[w] = std::move(tweens_[i]);
        ++w;
    }
    tweens_.resize(w);
    for (auto& [node, method] : completions)
        if (Node* nd = node.get()) nd->call_on_scripts(method);

    std::vector<std::pair<NodeRef, std::string>> events;
    for (Slot& s : slots_) {
        Node* node = s.node.get();
        if (!node || !node->animator || !node->animator->enabled || !node->active_in_hierarchy()) continue;
        Animator& a = *node->animator;
        if (a.trigger_left > 0) {
            a.trigger_left -= static_cast<float>(dt_);
            if (a.trigger_left <= 0) a.trigger_clip.clear();
        }
        a.time += static_cast<float>(dt_);
        if (a.length > 0 && !a.ended && a.time + kTimeEpsilon >= a.length) {
            a.ended = true;
            if (!a.end_event.empty()) events.emplace_back(node->self_, a.end_event);
        }
    }
    for (auto& [node, method] : events)
        if (Node* nd = node.get()) nd->call_on_scripts(method);
}

// ---------------------------------------------------------------- hit tests

std::vector<NodeRef> Engine::colliders_at(Vec2 p) const {
    std::vector<const Node*> hits;
    for (const Slot& s : slots_) {
        const Node* n = s.node.get();
        if (!n || !n->collider || !n->collider->enabled || !n->active_in_hierarchy()) continue;
        Vec3 c = n->world_position();
        Vec3 sc = n->world_scale();
        float hw = std::abs(n->collider->size.x * sc.x) * 0.5f, hh = std::abs(n->collider->size.y * sc.y) * 0.5f;
        float cx = c.x + n->collider->offset.x * sc.x, cy = c.y + n->collider->offset.y * sc.y;
        if (hw > 0 && hh > 0 && p.x >= cx - hw && p.x <= cx + hw && p.y >= cy - hh && p.y <= cy + hh) hits.push_back(n);
    }
    std::sort(hits.begin(), hits.end(), [](const Node* a, const Node* b) {
        float za = a->world_position().z, zb = b->world_position().z;
        return za != zb ? za < zb : a->serial_ > b->serial_;
    });
    std::vector<NodeRef> out;
    for (auto* n : hits) out.push_back(n->self_);
    return out;
}

NodeRef Engine::first_collider_at(Vec2 p) const {
    auto all = colliders_at(p);
    return all.empty() ? NodeRef{} : all.front();
}

// ---------------------------------------------------------------- input

bool Engine::key_down(int code) const {
    return std::find(input_.keys_down.begin(), input_.keys_down.end(), code) != input_.keys_down.end();
}

void Engine::deliver_pointer(NodeRef target, void (Script::*event)()) {
    Node* n = target.get();
    if (!n) return;
    for (size_t i = 0; i < n->scripts_.size(); ++i) {
        Script& s = *n->scripts_[i];
        if (s.created_ && s.enabled) (s.*event)();
        if (!target.alive()) return;
    }
}

static void call_binding(const Binding& b, Log& log, const Arg& override_arg = {}) {
    if (!b) return;
    Node* t = b.target.get();
    const Arg& arg = std::holds_alternative<std::monostate>(override_arg) ? b.arg : override_arg;
    if (!t || !t->call_on_scripts(b.method, arg)) log.write("binding to a missing method: " + b.method);
}

void Engine::click_button(NodeRef ref) {
    Node* n = ref.get();
    if (!n || !n->button || !n->button->interactable || !n->active_in_hierarchy()) return;
    Binding b = n->button->on_click;
    call_binding(b, log_);
}

void Engine::press_button(NodeRef ref) {
    Node* n = ref.get();
    if (!n || !n->button || !n->button->interactable || !n->active_in_hierarchy()) return;
    Binding b = n->button->on_down;
    call_binding(b, log_);
}

void Engine::release_button(NodeRef ref) {
    Node* n = ref.get();
    if (!n || !n->button) return;
    Binding b = n->button->on_up;
    call_binding(b, log_);
}

void Engine::set_slider(NodeRef ref, float value) {
    Node* n = ref.get();
    if (!n || !n->slider) return;
    n->slider->value = std::clamp(value, n->slider->min, n->slider->max);
    Binding b = n->slider->on_change;
    call_binding(b, log_, Arg{n->slider->value});
}

void Engine::handle_input() {
    // An advertisement on screen takes every input; its close button or the back key closes it.
    if (ads_.overlay().showing != AdKind::None) {
        float x, y, size;
        DrawList::ad_close_rect(screen_.width, screen_.height, x, y, size);
        if ((input_.pointer_down && contains(x, y, size, size, input_.pointer)) || key_down(kBackKey))
            ads_.close_shown();
        input_.pointer_down = input_.pointer_up = false;
        input_.keys_down.clear();
        input_.touches.clear();
        if (NodeRef old = std::exchange(hovered_, NodeRef{})) deliver_pointer(old, &Script::on_pointer_exit);
        return;
    }
    NodeRef ui = input_.pointer_present ? ui_hit(input_.pointer) : NodeRef{};
    if (Node* s = dragged_slider_.get()) {
        float x, y, w, h;
        if (input_.pointer_held && ui_rect(dragged_slider_, x, y, w, h) && w > 0)
            set_slider(dragged_slider_, s->slider->min + (input_.pointer.x - x) / w * (s->slider->max - s->slider->min));
        if (!input_.pointer_held) dragged_slider_ = {};
    }
    if (input_.pointer_down && ui) {
        Node* n = ui.get();
        if (n->button && n->button->interactable) {
            pressed_button_ = ui;
            press_button(ui);
        } else if (n->slider) {
            dragged_slider_ = ui;
            float x, y, w, h;
            if (ui_rect(ui, x, y, w, h) && w > 0)
                set_slider(ui, n->slider->min + (input_.pointer.x - x) / w * (n->slider->max - n->slider->min));
        }
    }
    // After the press, so that a click shorter than a frame still clicks.
    if (input_.pointer_up && pressed_button_) {
        NodeRef b = std::exchange(pressed_button_, NodeRef{});
        release_button(b);
        if (ui == b) click_button(b);
    }
    // The world under the pointer: enter / leave, then the press.
    NodeRef target;
    if (input_.pointer_present && !ui) target = first_collider_at(screen_to_world(input_.pointer).xy());
    if (target != hovered_) {
        NodeRef old = std::exchange(hovered_, target);
        if (old) deliver_pointer(old, &Script::on_pointer_exit);
        if (target) deliver_pointer(target, &Script::on_pointer_enter);
    }
    if (input_.pointer_down && !ui && hovered_) deliver_pointer(hovered_, &Script::on_pointer_down);
}

// ---------------------------------------------------------------- camera, screen, interface

NodeRef Engine::main_camera() const {
    const Node* best = nullptr;
    for (const Slot& s : slots_) {
        const Node* n = s.node.get();
        if (n && n->camera && n->camera->main && n->active_in_hierarchy() && (!best || n->serial_ < best->serial_)) best = n;
    }
    return best ? best->self_ : NodeRef{};
}

float Engine::camera_aspect() const {
    Node* cam = main_camera().get();
    if (cam && cam->camera->aspect) return *cam->camera->aspect;
    return screen_.height > 0 ? static_cast<float>(screen_.width) / static_cast<float>(screen_.height) : 1.0f;
}

Vec3 Engine::screen_to_world(Vec2 px) const {
    Node* cam = main_camera().get();
    Vec2 c = cam ? cam->world_position().xy() : Vec2{};
    float h = (cam ? cam->camera->ortho_size : 5.0f) * 2, w = h * camera_aspect();
    return {c.x + (px.x / static_cast<float>(screen_.width) - 0.5f) * w,
            c.y + (0.5f - px.y / static_cast<float>(screen_.height)) * h, 0};
}

Vec2 Engine::world_to_screen(Vec3 p) const {
    Node* cam = main_camera().get();
    Vec2 c = cam ? cam->world_position().xy() : Vec2{};
    float h = (cam ? cam->camera->ortho_size : 5.0f) * 2, w = h * camera_aspect();
    return {((p.x - c.x) / w + 0.5f) * static_cast<float>(screen_.width),
            (0.5f - (p.y - c.y) / h) * static_cast<float>(screen_.height)};
}

float Engine::canvas_scale(NodeRef canvas_node) const {
    Node* n = canvas_node.get();
    if (!n || !n->canvas) return 1;
    const CanvasScaler& c = *n->canvas;
    float lw = std::log(static_cast<float>(screen_.width) / c.reference.x);
    float lh = std::log(static_cast<float>(screen_.height) / c.reference.y);
    return std::exp((1 - c.match) * lw + c.match * lh);
}

// A node's screen rectangle inside its parent's: stretched to it (no rect, or a stretching
// one), or placed at its anchor. `s` is the canvas scale, `sx`/`sy` the parents' scales.
namespace {
struct UiBox {
    float x, y, w, h;
};
UiBox place_in_parent(const Node& n, UiBox p, float s, float sx, float sy) {
    if (!n.rect || n.rect->stretch) {
        float w = p.w * n.local_scale.x, h = p.h * n.local_scale.y;
        return {p.x + (p.w - w) * 0.5f, p.y + (p.h - h) * 0.5f, w, h};
    }
    const RectTransform& r = *n.rect;
    float cx = p.x + r.anchor.x * p.w + r.position.x * s * sx;
    float cy = p.y + r.anchor.y * p.h + r.position.y * s * sy;
    float w = r.size.x * s * sx * n.local_scale.x, h = r.size.y * s * sy * n.local_scale.y;
    return {cx - w * 0.5f, cy - h * 0.5f, w, h};
}
}  // namespace

bool Engine::ui_rect(NodeRef ref, float& x, float& y, float& w, float& h) const {
    // Chain from the node up to its canvas.
    std::vector<const Node*> chain;
    const Node* canvas = nullptr;
    for (const Node* n = ref.get(); n; n = n->parent_.get()) {
        if (n->canvas) { canvas = n; break; }
        chain.push_back(n);
    }
    if (!canvas) return false;
    const float s = canvas_scale(canvas->self_);
    UiBox box{0, 0, static_cast<float>(screen_.width), static_cast<float>(screen_.height)};
    float sx = 1, sy = 1;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        box = place_in_parent(**it, box, s, sx, sy);
        sx *= (*it)->local_scale.x;
        sy *= (*it)->local_scale.y;
    }
    x = box.x; y = box.y; w = box.w; h = box.h;
    return true;
}

void Engine::walk_ui(const UiVisitor& visit) const {
    std::vector<const Node*> canvases;
    for (const Slot& s : slots_)
        if (s.node && s.node->canvas && s.node->active_in_hierarchy()) canvases.push_back(s.node.get());
    std::sort(canvases.begin(), canvases.end(), [](const Node* a, const Node* b) {
        return a->canvas->sort_order != b->canvas->sort_order ? a->canvas->sort_order < b->canvas->sort_order
                                                              : a->serial_ < b->serial_;
    });
    for (const Node* canvas : canvases) {
        const float s = canvas_scale(canvas->self_);
        // Pre-order walk: a parent is drawn under its children, children in order.
        std::function<void(const Node&, float, float, float, float, float, float)> walk =
            [&](const Node& n, float px, float py, float pw, float ph, float sx, float sy) {
                float x = px, y = py, w = pw, h = ph;
                const float ksx = sx * n.local_scale.x, ksy = sy * n.local_scale.y;
                if (&n != canvas) {
                    UiBox box = place_in_parent(n, {px, py, pw, ph}, s, sx, sy);
                    x = box.x; y = box.y; w = box.w; h = box.h;
                    visit(n, x, y, w, h, s * ksy);
                }
                for (NodeRef k : n.children_) {
                    const Node* kn = k.get();
                    if (kn && kn->active_) walk(*kn, x, y, w, h, ksx, ksy);
                }
            };
        walk(*canvas, 0, 0, static_cast<float>(screen_.width), static_cast<float>(screen_.height), 1, 1);
    }
}

NodeRef Engine::ui_hit(Vec2 p) const {
    NodeRef top;  // the last hit in drawing order is the one on top
    walk_ui([&](const Node& n, float x, float y, float w, float h, float) {
        if (!contains(x, y, w, h, p)) return;
        if ((n.button && n.button->interactable) || n.slider || (n.image && n.image->blocks_pointer)) top = n.self_;
    });
    return top;
}

void Engine::build_draw_list(DrawList& out) const {
    out.screen_w = screen_.width;
    out.screen_h = screen_.height;
    out.frame = frame_count_;
    out.world.clear();
    out.ui.clear();
    if (Node* cam = main_camera().get()) {
        out.camera.center = cam->world_position().xy();
        out.camera.ortho_size = cam->camera->ortho_size;
    }
    out.camera.aspect = camera_aspect();

    for (const Slot& s : slots_) {
        const Node* n = s.node.get();
        if (!n || !(n->sprite || n->line) || !n->active_in_hierarchy()) continue;
        if (n->sprite && n->sprite->visible) {
            DrawWorldItem item;
            item.picture = n->sprite->picture;
            if (n->animator && n->animator->enabled && !n->animator->trigger_clip.empty())
                item.picture += "#" + n->animator->trigger_clip;
            item.position = n->world_position();
            Vec3 sc = n->world_scale();
            item.size = {n->sprite->size.x * std::abs(sc.x), n->sprite->size.y * std::abs(sc.y)};
            item.rotation_deg = n->rotation_deg;
            item.order = n->sprite->order;
            item.grey = n->sprite->grey;
            item.shine = n->sprite->shine;
            item.tint = n->sprite->tint;
            item.node = n->self_.index;
            out.world.push_back(std::move(item));
        }
        if (n->line) {
            DrawWorldItem item;
            item.kind = DrawWorldItem::Kind::Line;
            item.picture = n->line->material;
            item.a = n->line->a;
            item.b = n->line->b;
            item.position = n->line->a;
            item.line_width = n->line->width;
            item.order = n->line->order;
            item.node = n->self_.index;
            out.world.push_back(std::move(item));
        }
    }
    std::stable_sort(out.world.begin(), out.world.end(), [this](const DrawWorldItem& a, const DrawWorldItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.position.z != b.position.z) return a.position.z > b.position.z;
        return slots_[a.node].node->serial_ < slots_[b.node].node->serial_;
    });

    walk_ui([&](const Node& n, float x, float y, float w, float h, float font_scale) {
        DrawUiItem base;
        base.x = x;
        base.y = y;
        base.w = w;
        base.h = h;
        base.rotation_deg = n.rotation_deg;
        base.node = n.self_.index;
        if (n.image) {
            DrawUiItem it = base;
            it.kind = DrawUiItem::Kind::Image;
            it.picture = n.image->picture;
            if (n.animator && n.animator->enabled && !n.animator->trigger_clip.empty())
                it.picture += "#" + n.animator->trigger_clip;
            it.color = n.image->tint;
            it.grey = n.image->grey;
            out.ui.push_back(std::move(it));
        }
        if (n.slider) {
            DrawUiItem it = base;
            it.kind = DrawUiItem::Kind::Slider;
            float range = n.slider->max - n.slider->min;
            it.slider_value = range > 0 ? (n.slider->value - n.slider->min) / range : 0;
            out.ui.push_back(std::move(it));
        }
        if (n.text) {
            DrawUiItem it = base;
            it.kind = DrawUiItem::Kind::Text;
            it.text = n.text->value;
            it.font_px = n.text->font_size * font_scale;
            it.color = n.text->color;
            it.align = n.text->align;
            it.bold = n.text->bold;
            out.ui.push_back(std::move(it));
        }
    });
    out.ads = ads_.overlay();
}

// ---------------------------------------------------------------- audio

void Engine::play_one_shot(NodeRef source, const std::string& clip) {
    Node* n = source.get();
    if (!n || !n->audio || !n->active_in_hierarchy() || clip.empty()) return;
    played_.push_back(PlayedSound{clip, n->audio->volume, n->name});
}

std::vector<PlayedSound> Engine::take_played_sounds() { return std::exchange(played_, {}); }

std::vector<PlayedSound> Engine::music_playing() const {
    std::vector<PlayedSound> out;
    for (const Slot& s : slots_) {
        const Node* n = s.node.get();
        if (n && n->audio && n->audio->loop && n->audio->playing && !n->audio->clip.empty() && n->active_in_hierarchy())
            out.push_back(PlayedSound{n->audio->clip, n->audio->volume, n->name});
    }
    return out;
}

// ---------------------------------------------------------------- scenes

void Engine::register_scene(const std::string& name, SceneBuilder builder) {
    scenes_.emplace_back(name, std::move(builder));
}

bool Engine::has_scene(const std::string& name) const {
    return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.first == name; });
}

void Engine::load_scene(const std::string& name) {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].first == name) { pending_scene_ = static_cast<int>(i); return; }
    log_.write("no scene named " + name);
}

void Engine::load_scene(int build_index) {
    if (build_index >= 0 && build_index < scene_count()) pending_scene_ = build_index;
    else log_.write("no scene at build index " + std::to_string(build_index));
}

void Engine::load_scene_now(const std::string& name) {
    load_scene(name);
    if (pending_scene_ >= 0) perform_scene_load();
}

void Engine::perform_scene_load() {
    int index = std::exchange(pending_scene_, -1);
    flush_removals();
    std::vector<NodeRef> old = roots_;
    for (NodeRef r : old)
        if (Node* n = r.get(); n && !n->survives_) free_subtree(r);
    flush_removals();
    std::erase_if(scripts_, [](auto& e) { return !e.second.alive(); });
    tweens_.clear();
    for (auto& handler : scene_load_handlers()) handler();
    build_scene(index);
}

void Engine::build_scene(int index) {
    scene_index_ = index;
    scene_name_ = scenes_[static_cast<size_t>(index)].first;
    begin_build();
    scenes_[static_cast<size_t>(index)].second();
    end_build();
}

void Engine::end_build() {
    if (building_ == 0 || --building_ > 0) return;
    std::vector<NodeRef> roots = roots_;
    for (NodeRef r : roots)
        if (Node* n = r.get()) fire_created(*n);
}

// ---------------------------------------------------------------- app

void Engine::pause(bool paused) {
    const size_t n = scripts_.size();
    for (size_t i = 0; i < n; ++i) {
        auto [s, ref] = scripts_[i];
        Node* node = ref.get();
        if (node && s->created_ && node->active_in_hierarchy()) s->on_app_pause(paused);
    }
    if (paused) prefs_.flush();
}

void Engine::quit() {
    if (quit_requested_) return;
    const size_t n = scripts_.size();
    for (size_t i = 0; i < n; ++i) {
        auto [s, ref] = scripts_[i];
        Node* node = ref.get();
        if (node && s->created_ && node->active_in_hierarchy()) s->on_app_quit();
    }
    prefs_.flush();
    quit_requested_ = true;
}

void Engine::open_address(const std::string& address) {
    if (!is_openable_address(address)) {
        std::string shown;
        for (unsigned char c : address) shown += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
        log_.write("refused to open address: " + shown);
        return;
    }
    opened_addresses.push_back(address);
    if (on_open_address) on_open_address(address);
}

}  // namespace platform
