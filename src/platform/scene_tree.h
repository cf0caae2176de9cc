// The scene tree: every node in a slot addressed by weak handles, the tree of parents and
// children, the scripts in creation order, and removals that wait for the end of the frame.
//
// A removed node stays its parent's child until flush_removals() frees it at the end of the
// frame; from then on every handle to it reads as none (a freed slot gets a new generation).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/node.h"
#include "platform/node_ref.h"
#include "platform/script.h"

namespace platform {

// The kinds of part whose nodes the scene tree lists (ListedPart in node.h).
enum class PartKind { Collider, Camera, Canvas };

class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // ---- nodes ----
    // While a build scope is open, scripts added to nodes are not created yet; closing the
    // outermost scope creates and enables them, tree by tree (scenes and copies build so,
    // so that a script's fields are set before its first event).
    void begin_build() { ++building_; }
    void end_build();
    NodeRef create(const std::string& name, NodeRef parent = {});
    // Deep copy of a node and its subtree with their parts and scripts (field values
    // included); the copy is named "<name>(Clone)" and placed under `parent` at the
    // source's local position. Its scripts are created at once when it is active.
    NodeRef copy(NodeRef source, NodeRef parent = {});
    // Removal at the end of the frame; until then the node is still its parent's child.
    // Removing twice is harmless.
    void remove(NodeRef node);
    // First node active in the hierarchy with this name, in creation order.
    NodeRef find(const std::string& name) const;
    // Any node with this name, active or not.
    NodeRef find_any(const std::string& name) const;
    void keep_across_scene_loads(NodeRef node);  // moves it to the top level
    const std::vector<NodeRef>& roots() const { return roots_; }
    int node_count() const { return live_nodes_; }
    Node* resolve(NodeRef ref) const {
        if (ref.index == 0 || ref.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[ref.index];
        return s.generation == ref.generation ? s.node.get() : nullptr;
    }
    // The live node in a slot (a draw item names its node so).
    const Node& at_slot(uint32_t index) const { return *slots_[index].node; }
    // Calls f(const Node&) on every live node, in slot order.
    template <class F>
    void each_node(F&& f) const {
        for (const Slot& s : slots_)
            if (s.node) f(*s.node);
    }
    // The nodes given a part of that kind, in the order they got it. It may still hold nodes
    // that are gone or have lost the part: a walk skips them, the end of a frame that freed
    // nodes sweeps them out.
    const std::vector<NodeRef>& nodes_with(PartKind kind) const { return part_lists_[static_cast<size_t>(kind)]; }
    void list_part(NodeRef node, PartKind kind);

    // ---- moves ----
    // The nodes whose box or subtree's boxes may have changed (Node::moved), each once, for the
    // hit tests: take_moved calls f(const Node&) on those still there and forgets them, or
    // returns false when more than a bound moved since the last call (then all may have).
    void note_moved(Node& node);
    template <class F>
    bool take_moved(F&& f) {
        taken_.swap(moved_);
        moved_.clear();
        const bool many = std::exchange(many_moved_, false);
        for (NodeRef ref : taken_)
            if (Node* n = resolve(ref)) {
                n->moved_ = false;
                f(static_cast<const Node&>(*n));
            }
        taken_.clear();
        return !many;
    }

    // ---- scripts ----
    // Pending starts, then every script's every-frame step, in creation order. Scripts
    // added during the walk wait for the next frame. Only the scripts whose class has an
    // every-frame step are walked for it, and of those only the ones that did not leave the
    // walk (below). `frame` and `dt` are the clock's.
    void update_scripts(uint64_t frame, double dt);
    // A script's leaving of the walk (Script::rest_steps and friends). It comes back at its
    // place in creation order: woken during the walk, it is stepped in it if its place comes
    // later. Skipped steps are counted as those the walk would have made: in frames of the
    // same duration, its node active (a script disabled meanwhile is counted as stepped).
    void rest_steps(Script& s);
    void wake_steps(Script& s);
    void skip_steps(Script& s, uint64_t steps);
    size_t stepping_count() const { return stepping_.size(); }  // scripts in the walk
    // Calls f(Script&) on every created script of a node active in the hierarchy, in
    // creation order (app pause and quit).
    template <class F>
    void each_active_script(F&& f) {
        const size_t n = scripts_.size();
        for (size_t i = 0; i < n; ++i) {
            auto [s, ref] = scripts_[i];
            Node* node = ref.get();
            if (node && s->created_ && node->active_in_hierarchy()) f(*s);
        }
    }

    // ---- freeing ----
    // Removals requested so far take effect, also those requested while they do.
    void flush_removals();
    // Frees every top-level node that does not survive scene loads.
    void free_all_but_survivors();
    // Told the nodes of a subtree about to be freed, before they are destroyed, so that
    // what other parts of the engine keep for them goes with them.
    std::function<void(std::span<const NodeRef>)> on_free;
    // Destroys every node at once, without events (the engine's end).
    void clear();

private:
    friend class Node;
    struct Slot {
        std::unique_ptr<Node> node;
        uint32_t generation = 1;
    };

    NodeRef allocate(const std::string& name);
    void attach(Node& node, NodeRef parent);
    void detach_from_parent(Node& node);
    void refresh_active(Node& node, bool was_active);
    void update_active_in_tree(Node& node);  // the node's cached flag, and its subtree's if it changed
    void sweep_part_lists();
    void restart_animator(Node& node);
    void fire_created(Node& node);  // creates and enables scripts of an active subtree
    void register_script(Node& node, Script& s);
    void end_skip(Script& s, NodeRef node, uint64_t last_frame, double seconds);  // back in the walk
    uint64_t last_stepped_frame(const Script& s) const;                           // the last frame whose step passed s
    void wake_due_skippers(uint64_t frame, double dt);
    void free_subtree(NodeRef ref);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_slots_;
    std::vector<NodeRef> roots_;
    std::vector<NodeRef> pending_removals_;
    std::vector<std::pair<Script*, NodeRef>> scripts_;    // creation order
    std::vector<std::pair<Script*, NodeRef>> unstarted_;  // not started yet, creation order
    struct Stepping {
        uint64_t serial;
        Script* script;
        NodeRef node;
    };
    std::vector<Stepping> stepping_;  // in the walk of steps, by serial (creation order)
    void enter_walk(Script& s, NodeRef node);
    void leave_walk(const Script& s);
    struct Skipper {
        uint64_t due;  // the frame it is stepped again
        uint32_t token;
        Script* script;
        NodeRef node;
        bool operator>(const Skipper& o) const { return due > o.due; }
    };
    std::vector<Skipper> skipping_;  // a heap, the earliest due first; may hold stale entries
    size_t skipping_now_ = 0;        // scripts skipping steps
    size_t dead_scripts_ = 0;        // entries of scripts_ whose node is gone
    uint64_t frame_ = 0;             // of the latest walk
    double frame_dt_ = 0;            // the duration of that frame
    bool walking_ = false;
    uint64_t cursor_ = 0, walk_end_ = 0;  // the serial stepped now, the first left for the next frame
    std::vector<NodeRef> part_lists_[3];  // by PartKind
    std::vector<NodeRef> moved_, taken_;  // moved nodes, flagged; the list taken
    bool many_moved_ = false;             // moved_ overflowed and was dropped
    bool scripts_dirty_ = false;          // some script's node was freed
    int live_nodes_ = 0;
    uint64_t next_serial_ = 1;
    int building_ = 0;
};

}  // namespace platform
