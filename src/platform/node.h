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

// The animator part: an optional Animator that, when its node is given one (assigned, or
// copied from an animated node), enters the node in the engine's list of animated nodes.
// Only the nodes in that list are stepped (animators.h).
class AnimatorPart : public std::optional<Animator> {
public:
    AnimatorPart() = default;
    AnimatorPart(const AnimatorPart& other) : std::optional<Animator>(other) {}  // the node is not copied
    AnimatorPart& operator=(const AnimatorPart& other) { return set(other); }
    template <class V>
    AnimatorPart& operator=(V&& value) { return set(std::forward<V>(value)); }
    template <class... Args>
    Animator& emplace(Args&&... args) {
        std::optional<Animator>::emplace(std::forward<Args>(args)...);
        enter_list();
        return **this;
    }

private:
    friend class Node;
    template <class V>
    AnimatorPart& set(V&& value) {
        static_cast<std::optional<Animator>&>(*this) = std::forward<V>(value);
        enter_list();
        return *this;
    }
    void enter_list();      // when it holds an animator
    Node* node_ = nullptr;  // the node that carries it
};

// Every part a node can carry, in one struct: a copy of a node takes them in one assignment,
// so a part added here is copied too.
struct NodeParts {
    std::optional<Sprite> sprite;
    std::optional<Collider> collider;
    std::optional<Line> line;
    std::optional<Camera> camera;
    std::optional<CanvasScaler> canvas;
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
    Node() { animator.node_ = this; }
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
    bool active_in_hierarchy() const;
    void set_active(bool active);

    // --- transform ---
    Vec3 local_position;
    Vec3 local_scale{1, 1, 1};
    float rotation_deg = 0;
    Vec3 world_position() const;
    void set_world_position(Vec3 p);
    Vec3 world_scale() const;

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

private:
    friend class SceneTree;
    void attach_script(std::unique_ptr<Script> s);

    NodeRef self_, parent_;
    std::vector<NodeRef> children_;
    std::vector<std::unique_ptr<Script>> scripts_;
    bool active_ = true;
    bool survives_ = false;
    bool removal_pending_ = false;
    uint64_t serial_ = 0;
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
