// Scene nodes: a name, an active flag, a place in the tree, a transform, the parts it
// carries (components.h) and its scripts. The scene tree (scene_tree.h) owns them.
//
// Transform: world position = parent's world position + parent's world scale * local
// position; world scale = parent's world scale * local scale. Rotation is a drawing
// attribute of the node itself and does not turn its children.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/components.h"
#include "platform/math.h"
#include "platform/node_ref.h"
#include "platform/script.h"

namespace platform {

class Node;

// A part that the engine finds its nodes by: when a node is given one (assigned, or copied
// from a node that has one), the node enters the engine's list of nodes with that part, once.
// The hit tests walk the colliders, the view the cameras, the interface the canvases, the
// animators the animated nodes (animators.h); nodes gone or without the part leave the list.
template <class T>
class ListedPart : public std::optional<T> {
public:
    ListedPart() = default;
    ListedPart(const ListedPart& other) : std::optional<T>(other) {}  // the node is not copied
    ListedPart& operator=(const ListedPart& other) { return set(other); }
    template <class V>
    ListedPart& operator=(V&& value) {
        return set(std::forward<V>(value));
    }
    template <class... Args>
    T& emplace(Args&&... args) {
        std::optional<T>::emplace(std::forward<Args>(args)...);
        enter_list();
        return **this;
    }

protected:
    friend class Node;
    friend class SceneTree;
    friend class Animators;
    template <class V>
    ListedPart& set(V&& value) {
        static_cast<std::optional<T>&>(*this) = std::forward<V>(value);
        enter_list();
        return *this;
    }
    void enter_list();      // when it holds a part (node.cpp, one for each kind)
    Node* node_ = nullptr;  // the node that carries it
    bool listed_ = false;   // the node is in the list
};

template <>
void ListedPart<Collider>::enter_list();
template <>
void ListedPart<Camera>::enter_list();
template <>
void ListedPart<CanvasScaler>::enter_list();
template <>
void ListedPart<Animator>::enter_list();

// The animator part. Animators that cannot act (no trigger clip playing, no main clip left to
// end) are set aside until they can: a trigger, a new animator, or their node becoming active.
class AnimatorPart : public ListedPart<Animator> {
public:
    using ListedPart<Animator>::operator=;
    // Plays the trigger's clip (Animator::kTriggerClipSeconds) and notes the trigger.
    void set_trigger(const std::string& name);

private:
    friend class Animators;
    friend class SceneTree;
    bool aside_ = false;  // in the animators' list of those set aside
};

// The collider part. Changed through a node that is not const (assigned, reset, or a field
// written through -> or *), it counts as a move of its node for the hit tests.
class ColliderPart : public ListedPart<Collider> {
public:
    using ListedPart<Collider>::operator=;
    Collider* operator->() { return &touched(); }
    const Collider* operator->() const { return std::optional<Collider>::operator->(); }
    Collider& operator*() { return touched(); }
    const Collider& operator*() const { return std::optional<Collider>::operator*(); }
    Collider& value() { return touched(); }
    const Collider& value() const { return std::optional<Collider>::value(); }
    void reset();

private:
    Collider& touched();  // notes the move, then the collider
};

// Every part a node can carry, in one struct: a copy of a node takes them in one assignment,
// so a part added here is copied too.
struct NodeParts {
    std::optional<Sprite> sprite;
    ColliderPart collider;
    std::optional<Line> line;
    ListedPart<Camera> camera;
    ListedPart<CanvasScaler> canvas;
    std::optional<RectTransform> rect;
    std::optional<Text> text;
    std::optional<Image> image;
    std::optional<Slider> slider;
    std::optional<Button> button;
    AnimatorPart animator;
    std::optional<AudioSource> audio;
};

class Node : public NodeParts {
public:
    Node() { collider.node_ = camera.node_ = canvas.node_ = animator.node_ = this; }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;

    // --- place in the tree ---
    NodeRef self() const { return self_; }
    NodeRef parent() const { return parent_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    NodeRef child(int index) const;  // none when out of range
    const std::vector<NodeRef>& children() const { return children_; }
    int sibling_index() const;
    // Moves the node under `new_parent` (none = top level), last among its children.
    void set_parent(NodeRef new_parent, bool keep_world_position = true);
    void detach() { set_parent({}, true); }

    // --- active flag ---
    bool active_self() const { return active_; }
    bool active_in_hierarchy() const { return active_in_tree_; }
    void set_active(bool active);

    // --- transform ---
    // Written through the setters, so that the hit tests know which colliders may have moved.
    const Vec3& local_position() const { return local_position_; }
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_position(Vec3 p) {
        local_position_ = p;
        moved();
    }
    void set_local_scale(Vec3 s) {
        local_scale_ = s;
        moved();
    }
    float rotation_deg = 0;  // drawn only: turns no child and no collider
    Vec3 world_position() const;
    void set_world_position(Vec3 p);
    Vec3 world_scale() const;
    // Both at once, in one walk up the parents.
    void world_transform(Vec3& position, Vec3& scale) const;

    // --- parts (NodeParts) ---
    // Adds a box collider sized to the node's sprite (1 x 1 without one).
    Collider& add_collider();

    // --- scripts ---
    template <class T, class... Args>
    T& add_script(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        attach_script(std::move(s));
        return ref;
    }
    template <class T>
    T* get_script() const {
        for (auto& s : scripts_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Script>>& scripts() const { return scripts_; }
    // Calls `method` on every script of this node that publishes it; false when none does.
    bool call_on_scripts(std::string_view method, const Arg& arg = {});

    uint64_t serial() const { return serial_; }  // creation order
    bool removal_pending() const { return removal_pending_; }
    bool survives_scene_loads() const { return survives_; }

    // The node's box or its subtree's may have changed: moved, reparented, switched on or
    // off, or its collider touched (scene_tree.h, SceneTree::take_moved).
    void moved() {
        if (!moved_) note_moved();
    }

private:
    friend class SceneTree;
    void attach_script(std::unique_ptr<Script> s);
    void note_moved();

    NodeRef self_, parent_;
    Node* parent_node_ = nullptr;  // parent_'s node, for the walks up: a node goes with its parent
    std::vector<NodeRef> children_;
    std::vector<std::unique_ptr<Script>> scripts_;
    bool active_ = true;
    bool active_in_tree_ = true;  // active, and so is every parent (kept by the scene tree)
    bool survives_ = false;
    bool removal_pending_ = false;
    bool moved_ = false;  // in the scene tree's list of moved nodes
    uint64_t serial_ = 0;
    Vec3 local_position_;
    Vec3 local_scale_{1, 1, 1};
};

// Text of a node's text widget ("" when it has none); writing to a node without one does nothing.
inline std::string text_of(NodeRef ref) {
    Node* n = ref.get();
    return n && n->text ? n->text->value : std::string();
}
inline void set_text(NodeRef ref, const std::string& value) {
    if (Node* n = ref.get(); n && n->text) n->text->value = value;
}
inline void set_active(NodeRef ref, bool active) {
    if (Node* n = ref.get()) n->set_active(active);
}
inline bool active_in_hierarchy(NodeRef ref) {
    Node* n = ref.get();
    return n && n->active_in_hierarchy();
}

template <class T>
T* ScriptRef<T>::get() const {
    Node* n = node.get();
    return n ? n->get_script<T>() : nullptr;
}

}  // namespace platform
