/*
 * Owns the nodes of a scene in slots addressed by index and generation, and drives the life of the
 * scripts on them. While building_ is above zero the scripts' hooks are held back, and
 * fire_created() runs them once the tree is complete. In a frame, update_scripts() starts new
 * scripts, wakes those whose skip is due, then steps stepping_, which is sorted by serial so that
 * older scripts go first. remove() only queues a node; flush_removals() frees it with its subtree
 * and sweeps the lists. These hold raw Script pointers, so the node handle is tested before the
 * script is touched.
 */
#include "platform/scene_tree.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace platform {

SceneTree::SceneTree() { slots_.emplace_back(); }  // index 0 is "none"

SceneTree::~SceneTree() { clear(); }

void SceneTree::clear() {
    // While the nodes are destroyed every handle already reads as none.
    std::vector<Slot> slots = std::move(slots_);
    slots_.clear();
    roots_.clear();
    scripts_.clear();
    unstarted_.clear();
    stepping_.clear();
    skipping_.clear();
    skipping_now_ = 0;
    dead_scripts_ = 0;
    for (auto& list : part_lists_) list.clear();
    pending_removals_.clear();
    moved_.clear();
    many_moved_ = false;
    slots.clear();
}

// ---------------------------------------------------------------- nodes

NodeRef SceneTree::allocate(const std::string& name) {
    // A reused slot had its generation raised when it was freed, so old handles do not match the
    // new node: slot 7 freed at generation 3 comes back as {7, 4}. The serial tells age where the
    // index cannot; nodes and scripts draw it from the same counter.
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

NodeRef SceneTree::create(const std::string& name, NodeRef parent) {
    NodeRef ref = allocate(name);
    attach(*ref.get(), parent);
    return ref;
}

// A dead or empty parent makes the node a root. This only adds to a list, so a node that already
// has a place must leave it through detach_from_parent() first or it would be listed twice.
void SceneTree::attach(Node& node, NodeRef parent) {
    if (Node* p = parent.get()) {
        p->children_.push_back(node.self_);
        node.parent_ = parent;
        node.parent_node_ = p;
    } else {
        roots_.push_back(node.self_);
        node.parent_ = {};
        node.parent_node_ = nullptr;
    }
    node.moved();
    update_active_in_tree(node);
}

void SceneTree::note_moved(Node& node) {
    constexpr size_t kMostMoved = 1024;
    if (many_moved_) return;
    if (moved_.size() < kMostMoved) {
        node.moved_ = true;
        moved_.push_back(node.self_);
        return;
    }
    many_moved_ = true;
    for (NodeRef ref : moved_)
        if (Node* n = resolve(ref)) n->moved_ = false;
    moved_.clear();
}

void SceneTree::update_active_in_tree(Node& node) {
    const Node* p = node.parent_node_;
    const bool now = node.active_ && (!p || p->active_in_tree_);
    // Children depend on this node only through active_in_tree_, so when it is unchanged the
    // subtree below needs no visit.
    if (now == node.active_in_tree_) return;
    node.active_in_tree_ = now;
    node.moved();
    for (NodeRef k : node.children_)
        if (Node* kn = k.get()) update_active_in_tree(*kn);
}

void SceneTree::list_part(NodeRef ref, PartKind kind) {
    Node* n = ref.get();
    if (!n) return;
    bool* listed = kind == PartKind::Collider ? &n->collider.listed_
                   : kind == PartKind::Camera ? &n->camera.listed_
                                              : &n->canvas.listed_;
    if (*listed) return;
    *listed = true;
    part_lists_[static_cast<size_t>(kind)].push_back(ref);
}

void SceneTree::sweep_part_lists() {
    auto sweep = [&](PartKind kind, auto NodeParts::*part) {
        std::erase_if(part_lists_[static_cast<size_t>(kind)], [&](NodeRef ref) {
            Node* n = resolve(ref);
            if (n && !(n->*part)) (n->*part).listed_ = false;  // lost the part: listed again when given one
            return !n || !(n->*part);
        });
    };
    sweep(PartKind::Collider, &NodeParts::collider);
    sweep(PartKind::Camera, &NodeParts::camera);
    sweep(PartKind::Canvas, &NodeParts::canvas);
}

void SceneTree::detach_from_parent(Node& node) {
    auto& list = node.parent_node_ ? node.parent_node_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), node.self_), list.end());
    node.parent_ = {};
    node.parent_node_ = nullptr;
}

// Raising building_ keeps hooks from running on a half-made copy. If a build was already open, the
// copy's hooks wait for end_build().
NodeRef SceneTree::copy(NodeRef source, NodeRef parent) {
    Node* src = source.get();
    if (!src) return {};
    ++building_;
    std::function<NodeRef(const Node&, NodeRef)> copy_tree = [&](const Node& from, NodeRef under) {
        NodeRef ref = create(from.name, under);
        Node& to = *ref.get();
        to.active_ = from.active_;
        update_active_in_tree(to);
        to.set_local_position(from.local_position());
        to.set_local_scale(from.local_scale());
        to.rotation_deg = from.rotation_deg;
        static_cast<NodeParts&>(to) = from;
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

void SceneTree::remove(NodeRef ref) {
    Node* n = ref.get();
    if (!n || n->removal_pending_) return;
    n->removal_pending_ = true;
    pending_removals_.push_back(ref);
}

// Slot order says nothing about age once slots are reused, so the whole table is scanned for the
// lowest serial: of several active nodes with the name, the oldest wins. A node queued by remove()
// can still be found until it is freed.
NodeRef SceneTree::find(const std::string& name) const {
    const Node* best = nullptr;
    for (const Slot& s : slots_)
        if (s.node && s.node->name == name && s.node->active_in_hierarchy() &&
            (!best || s.node->serial_ < best->serial_))
            best = s.node.get();
    return best ? best->self_ : NodeRef{};
}

NodeRef SceneTree::find_any(const std::string& name) const {
    const Node* best = nullptr;
    for (const Slot& s : slots_)
        if (s.node && s.node->name == name && (!best || s.node->serial_ < best->serial_)) best = s.node.get();
    return best ? best->self_ : NodeRef{};
}

// Made a root because free_all_but_survivors() looks at the flag on roots only.
void SceneTree::keep_across_scene_loads(NodeRef ref) {
    Node* n = ref.get();
    if (!n) return;
    if (n->parent_) n->set_parent({}, true);
    n->survives_ = true;
}

// Only the end of the outermost build fires the hooks. The roots are copied first since on_create
// may add some; scripts added then are handled by register_script(), as building_ is back to zero.
void SceneTree::end_build() {
    if (building_ == 0 || --building_ > 0) return;
    std::vector<NodeRef> roots = roots_;
    for (NodeRef r : roots)
        if (Node* n = r.get()) fire_created(*n);
}

// A node that becomes active starts its animator's main clip over.
void SceneTree::restart_animator(Node& n) {
    n.animator->time = 0;
    n.animator->ended = false;
    n.animator.enter_list();
}

// ---------------------------------------------------------------- scripts

void SceneTree::register_script(Node& node, Script& s) {
    s.self_ = node.self_;
    s.serial_ = next_serial_++;
    scripts_.emplace_back(&s, node.self_);
    unstarted_.emplace_back(&s, node.self_);
    s.walk_ = Script::Walk::In;
    if (s.steps_) stepping_.push_back({s.serial_, &s, node.self_});  // the newest: last
    // Otherwise on_create waits: for fire_created() during a build, for refresh_active() on an
    // inactive node.
    if (building_ == 0 && node.active_in_hierarchy()) {
        s.created_ = true;
        s.on_create();
        if (node.self_.alive()) s.on_enable();
    }
}

void SceneTree::fire_created(Node& root) {
    if (!root.active_in_hierarchy()) return;
    std::function<void(Node&)> walk = [&](Node& n) {
        if (!n.active_) return;
        if (n.animator) restart_animator(n);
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

// Called after active_ has changed, with the state in the hierarchy from before, so hooks run only
// on a real change. During a build nothing fires here; fire_created() does that later.
void SceneTree::refresh_active(Node& node, bool was_active) {
    update_active_in_tree(node);
    bool now_active = node.active_in_hierarchy();
    if (was_active == now_active || building_ > 0) return;
    std::function<void(Node&, bool)> walk = [&](Node& n, bool is_root) {
        if (!is_root && !n.active_) return;
        if (now_active && n.animator) restart_animator(n);
        for (size_t i = 0; i < n.scripts_.size(); ++i) {
            Script& s = *n.scripts_[i];
            if (now_active) {
                if (!s.created_) {
                    s.created_ = true;
                    s.on_create();
                }
                s.on_enable();
            } else if (s.created_) {
                // The skip ends before on_disable, so the script first hears of the steps it
                // missed.
                if (s.walk_ == Script::Walk::Skipping) end_skip(s, n.self_, last_stepped_frame(s), frame_dt_);
                s.on_disable();
            }
        }
        std::vector<NodeRef> kids = n.children_;
        for (NodeRef k : kids)
            if (Node* kn = k.get()) walk(*kn, false);
    };
    walk(node, true);
}

void SceneTree::update_scripts(uint64_t frame, double dt) {
    // What is registered from here on waits for the next frame.
    const size_t to_start = unstarted_.size();
    walk_end_ = next_serial_;
    for (size_t i = 0; i < to_start; ++i) {
        // Taken by value: on_start may register scripts and reallocate unstarted_. A script that
        // is disabled or inactive stays in the list and is tried again next frame.
        auto [s, ref] = unstarted_[i];
        Node* node = resolve(ref);
        if (!node || !s->created_ || s->started_ || !s->enabled || !node->active_in_hierarchy()) continue;
        s->started_ = true;
        s->on_start();
    }
    // The started ones leave; a script whose node is gone stays until the removals' sweep.
    size_t kept = 0;
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        auto entry = unstarted_[i];
        if (i < to_start && entry.second.alive() && entry.first->started_) continue;
        unstarted_[kept++] = entry;
    }
    unstarted_.resize(kept);
    // Must come before the walk: a woken script is put back into stepping_ and can step in this
    // very frame.
    wake_due_skippers(frame, dt);
    // The next entry is looked up after each step, which may add or take out scripts.
    walking_ = true;
    auto after = [&](uint64_t serial) {
        return std::upper_bound(stepping_.begin(), stepping_.end(), serial,
                                [](uint64_t x, const Stepping& e) { return x < e.serial; }) -
               stepping_.begin();
    };
    // With serials 3, 5, 8 and the step of 5 taking 3 out, 5 is now at index 0 while i is 1; the
    // lookup after 5 then gives index 1, which is 8. Plain i + 1 would miss it.
    for (size_t i = 0; i < stepping_.size() && stepping_[i].serial < walk_end_;) {
        const Stepping e = stepping_[i];
        cursor_ = e.serial;
        Node* node = resolve(e.node);
        if (node && e.script->started_ && e.script->enabled && node->active_in_hierarchy()) e.script->on_update();
        // Where the step left the walk: unchanged up to here, or found again.
        i = i < stepping_.size() && stepping_[i].serial == cursor_ ? i + 1 : static_cast<size_t>(after(cursor_));
    }
    walking_ = false;
}

void SceneTree::wake_due_skippers(uint64_t frame, double dt) {
    // A frame of another duration than the last one ends every skip: the steps skipped so far
    // lasted the last one's.
    const bool other_duration = dt != frame_dt_;
    while (!skipping_.empty() && (other_duration || skipping_.front().due <= frame)) {
        std::pop_heap(skipping_.begin(), skipping_.end(), std::greater<>{});
        Skipper k = skipping_.back();
        skipping_.pop_back();
        // A skip that ended early leaves its heap entry behind; the token tells it from a newer
        // skip of the same script. frame - 1 is the last frame missed, as the script is back in
        // the walk for this one.
        if (k.node.alive() && k.script->walk_ == Script::Walk::Skipping && k.script->skip_token_ == k.token)
            end_skip(*k.script, k.node, frame - 1, frame_dt_);
    }
    frame_ = frame;
    // Updated only now: the skips ended above report the duration their missed frames had.
    frame_dt_ = dt;
}

// In a walk, a script ahead of the cursor has not had its turn yet: at frame 10 with the cursor at
// serial 5, serial 8 gives 9, while serials 3 and 5 give 10. Outside a walk the answer is frame_.
uint64_t SceneTree::last_stepped_frame(const Script& s) const {
    const bool ahead = walking_ && s.serial_ > cursor_ && s.serial_ < walk_end_;
    return ahead ? frame_ - 1 : frame_;
}

// Counts the frames from skip_first_ to last_frame, at most skip_steps_: a skip of 5 from frame 11
// ended with last_frame 13 reports 3. The early 0 keeps the unsigned subtraction from wrapping.
// The script is back in the walk before on_steps_skipped, so the callback may rest or skip again.
void SceneTree::end_skip(Script& s, NodeRef node, uint64_t last_frame, double seconds) {
    const uint64_t missed = last_frame < s.skip_first_ ? 0 : std::min(last_frame - s.skip_first_ + 1, s.skip_steps_);
    s.walk_ = Script::Walk::In;
    --skipping_now_;
    enter_walk(s, node);
    s.on_steps_skipped(missed, seconds);
}

// Inserting by serial gives the script its old place. Put back ahead of the cursor it still gets
// its turn this frame, behind it the next, which is what last_stepped_frame() reckons with.
void SceneTree::enter_walk(Script& s, NodeRef node) {
    auto at = std::lower_bound(stepping_.begin(), stepping_.end(), s.serial_,
                               [](const Stepping& e, uint64_t x) { return e.serial < x; });
    stepping_.insert(at, {s.serial_, &s, node});
}

void SceneTree::leave_walk(const Script& s) {
    auto at = std::lower_bound(stepping_.begin(), stepping_.end(), s.serial_,
                               [](const Stepping& e, uint64_t x) { return e.serial < x; });
    if (at != stepping_.end() && at->serial == s.serial_) stepping_.erase(at);
}

void SceneTree::rest_steps(Script& s) {
    if (!s.steps_ || s.walk_ != Script::Walk::In) return;
    s.walk_ = Script::Walk::Resting;
    leave_walk(s);
}

void SceneTree::wake_steps(Script& s) {
    if (s.walk_ == Script::Walk::Resting) {
        s.walk_ = Script::Walk::In;
        enter_walk(s, s.self_);
    } else if (s.walk_ == Script::Walk::Skipping) {
        end_skip(s, s.self_, last_stepped_frame(s), frame_dt_);
    }
}

// Asked for 3 steps during its own step in frame 10, a script misses 11, 12 and 13 and is due in
// 14.
void SceneTree::skip_steps(Script& s, uint64_t steps) {
    if (!s.steps_ || s.walk_ != Script::Walk::In || steps == 0 || !s.self_.alive()) return;
    s.walk_ = Script::Walk::Skipping;
    ++skipping_now_;
    s.skip_first_ = last_stepped_frame(s) + 1;
    s.skip_steps_ = steps;
    ++s.skip_token_;
    leave_walk(s);
    // A sum that would overflow is capped, so a huge count gives a far-off due frame rather than
    // one in the past.
    const uint64_t due = steps > UINT64_MAX - s.skip_first_ ? UINT64_MAX : s.skip_first_ + steps;
    skipping_.push_back({due, s.skip_token_, &s, s.self_});
    std::push_heap(skipping_.begin(), skipping_.end(), std::greater<>{});
}

// ---------------------------------------------------------------- freeing

void SceneTree::free_subtree(NodeRef ref) {
    Node* root = ref.get();
    if (!root) return;
    if (root->active_in_hierarchy()) {
        root->active_ = false;  // the subtree goes inactive: scripts see on_disable
        refresh_active(*root, true);
    }
    if ((root = ref.get()) == nullptr) return;
    std::vector<NodeRef> doomed;
    std::function<void(Node&)> collect = [&](Node& n) {
        doomed.push_back(n.self_);
        for (NodeRef k : n.children_)
            if (Node* kn = k.get()) collect(*kn);
    };
    collect(*root);
    detach_from_parent(*root);
    if (on_free) on_free(doomed);
    for (NodeRef d : doomed) {
        Slot& slot = slots_[d.index];
        std::unique_ptr<Node> dead = std::move(slot.node);
        dead_scripts_ += dead->scripts_.size();
        for (auto& s : dead->scripts_)
            if (s->walk_ == Script::Walk::Skipping) --skipping_now_;
        ++slot.generation;
        free_slots_.push_back(d.index);
        --live_nodes_;
        // Destroyed after the generation is raised, so a destructor that looks at the old handle
        // finds no node.
        dead.reset();
    }
    scripts_dirty_ = true;
}

void SceneTree::flush_removals() {
    // Hooks run while freeing may call remove() again; the loop goes on until no new removals are
    // queued.
    while (!pending_removals_.empty()) {
        std::vector<NodeRef> batch = std::move(pending_removals_);
        pending_removals_.clear();
        for (NodeRef r : batch) free_subtree(r);
    }
    if (scripts_dirty_) {
        auto gone = [](auto& e) { return !e.second.alive(); };
        // The list of all scripts and the skips' heap keep entries that are gone (every walk
        // of theirs skips them) until they make half of it, so that a frame that frees a node
        // does not walk every script.
        if (dead_scripts_ * 2 > scripts_.size()) {
            std::erase_if(scripts_, gone);
            dead_scripts_ = 0;
        }
        // With 10 live skips this triggers at 85 entries; the fixed 64 keeps short heaps from
        // being rebuilt again and again.
        if (skipping_.size() > 2 * skipping_now_ + 64) {
            std::erase_if(skipping_, [](const Skipper& k) {
                return !k.node.alive() || k.script->walk_ != Script::Walk::Skipping || k.script->skip_token_ != k.token;
            });
            // Erasing breaks the heap order that pop_heap relies on.
            std::make_heap(skipping_.begin(), skipping_.end(), std::greater<>{});
        }
        std::erase_if(unstarted_, gone);
        std::erase_if(stepping_, [](const Stepping& e) { return !e.node.alive(); });
        sweep_part_lists();
        scripts_dirty_ = false;
    }
}

void SceneTree::free_all_but_survivors() {
    // A copy, because free_subtree() takes each freed root out of roots_.
    std::vector<NodeRef> old = roots_;
    for (NodeRef r : old)
        if (Node* n = r.get(); n && !n->survives_) free_subtree(r);
}

}  // namespace platform
