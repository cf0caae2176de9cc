/*
 * Carries out the changes to a node that others must hear of: its place in the tree, active flag,
 * transform, listed parts and scripts. The node stores its own values, and the scene tree or the
 * animators are told so that their lists stay in step. Positions are stored relative to the parent
 * and worked out on each request by walking up, so moving a parent needs no update of its
 * children's values.
 */
#include "platform/node.h"

#include <algorithm>

#include "platform/animators.h"
#include "platform/engine.h"
#include "platform/scene_tree.h"

namespace platform {

NodeRef Node::child(int index) const {
    if (index < 0 || index >= child_count()) return {};
    return children_[static_cast<size_t>(index)];
}

int Node::sibling_index() const {
    // A top-level node is counted among the tree's roots; -1 means the node is in neither list.
    const auto& list = parent_ ? parent_->children_ : engine().tree().roots();
    auto it = std::find(list.begin(), list.end(), self_);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Node::set_parent(NodeRef new_parent, bool keep_world_position) {
    SceneTree& tree = engine().tree();
    // Read before detaching, because all three depend on the old parent.
    bool was_active = active_in_hierarchy();
    Vec3 world = world_position();
    Vec3 scale = world_scale();
    tree.detach_from_parent(*this);
    tree.attach(*this, new_parent);
    if (keep_world_position) {
        Vec3 pw = parent_ ? parent_->world_position() : Vec3{};
        Vec3 ps = parent_ ? parent_->world_scale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        // Inverts world_transform: world x 10 under a parent at 4 with scale 2 gives local 3. A
        // parent scale of 0 has no inverse, so that axis becomes 0 rather than infinite.
        local_position_ = {div(world.x - pw.x, ps.x), div(world.y - pw.y, ps.y), div(world.z - pw.z, ps.z)};
        local_scale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    }
    tree.refresh_active(*this, was_active);
    moved();
}

void Node::set_active(bool active) {
    if (active == active_) return;
    bool was = active_in_hierarchy();
    active_ = active;
    engine().tree().refresh_active(*this, was);
}

void Node::world_transform(Vec3& position, Vec3& scale) const {
    const Node* p = parent_node_;
    if (!p) {
        position = local_position_;
        scale = local_scale_;
        return;
    }
    Vec3 parent_position, parent_scale;
    // The parent's result comes first, so the recursion builds from the root down: a parent at x
    // 10 with scale 2 and local x 3 give 16.
    p->world_transform(parent_position, parent_scale);
    position = parent_position + scale_each(parent_scale, local_position_);
    scale = scale_each(parent_scale, local_scale_);
}

Vec3 Node::world_position() const {
    Vec3 position, scale;
    world_transform(position, scale);
    return position;
}

void Node::set_world_position(Vec3 w) {
    const Node* p = parent_node_;
    moved();
    if (!p) {
        local_position_ = w;
        return;
    }
    Vec3 pw, ps;
    p->world_transform(pw, ps);
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    local_position_ = {div(w.x - pw.x, ps.x), div(w.y - pw.y, ps.y), div(w.z - pw.z, ps.z)};
}

Vec3 Node::world_scale() const {
    const Node* p = parent_node_;
    return p ? scale_each(p->world_scale(), local_scale_) : local_scale_;
}

Collider& Node::add_collider() {
    // Replaces any collider the node had, and lists the node through the assignment. The sprite's
    // size is copied once and does not follow later changes.
    collider = Collider{};
    if (sprite) collider->size = sprite->size;
    return *collider;
}

template <>
void ListedPart<Collider>::enter_list() {
    // Comes before the check for a part, so that assigning an empty collider counts as a move too.
    if (node_) node_->moved();
    if (has_value() && node_ && !listed_) engine().tree().list_part(node_->self(), PartKind::Collider);
}
template <>
void ListedPart<Camera>::enter_list() {
    if (has_value() && node_ && !listed_) engine().tree().list_part(node_->self(), PartKind::Camera);
}
template <>
void ListedPart<CanvasScaler>::enter_list() {
    if (has_value() && node_ && !listed_) engine().tree().list_part(node_->self(), PartKind::Canvas);
}
template <>
void ListedPart<Animator>::enter_list() {
    // Unlike the other parts, this does not check listed_: each trigger or assignment must reach
    // the animators, even for a node they already know.
    if (has_value() && node_) engine().animators().add(node_->self());
}

Collider& ColliderPart::touched() {
    // The move is noted up front, because the caller writes through the returned reference later,
    // unseen from here.
    if (node_) node_->moved();
    return std::optional<Collider>::value();
}

void ColliderPart::reset() {
    std::optional<Collider>::reset();
    if (node_) node_->moved();
}

void Node::note_moved() { engine().tree().note_moved(*this); }

void AnimatorPart::set_trigger(const std::string& name) {
    if (!has_value()) return;
    Animator& a = **this;
    // Triggers are counted by name, so setting one twice leaves a single entry with times 2. The
    // clip and its remaining time simply restart with the latest trigger.
    auto counted = std::find_if(a.triggers.begin(), a.triggers.end(), [&](const auto& t) { return t.name == name; });
    if (counted == a.triggers.end()) a.triggers.push_back({name, 1});
    else ++counted->times;
    a.trigger_clip = name;
    a.trigger_left = Animator::kTriggerClipSeconds;
    enter_list();
}

bool Node::call_on_scripts(std::string_view method, const Arg& arg) {
    bool any = false;
    // Index loop: a called method may add scripts to this node.
    for (size_t i = 0; i < scripts_.size(); ++i) any = scripts_[i]->call(method, arg) || any;
    return any;
}

void Node::attach_script(std::unique_ptr<Script> s) {
    // The reference is taken before the move empties s; the node owns the script by the time the
    // tree registers it.
    Script& ref = *s;
    scripts_.push_back(std::move(s));
    engine().tree().register_script(*this, ref);
}

}  // namespace platform
