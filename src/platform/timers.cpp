/*
 * Keeps delayed calls, sequence resumes and removals in one binary heap, which run_due empties of
 * due entries and run carries out by kind. The coroutine frames belong to sequences_; a queue
 * entry holds only a sequence's id. Erasing entries other than by popping breaks the heap order,
 * so rebuild_queue must follow.
 */
#include "platform/timers.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/scene_tree.h"
#include "platform/script.h"

namespace platform {

namespace {
// Heap order: true when a comes after b.
template <class E>
bool after(const E& a, const E& b) {
    // The standard heap puts its greatest element in front, so "greater" here means later. With
    // equal due times, seq 3 runs before seq 5.
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

Timers::Timers(const Clock& clock, SceneTree& tree, Log& log) : clock_(clock), tree_(tree), log_(log) {}

Timers::~Timers() { clear(); }

void Timers::clear() {
    // A coroutine handle does not free its frame when it goes away, so each is destroyed by hand.
    for (auto& [id, seq] : sequences_) seq.handle.destroy();
    sequences_.clear();
    queue_.clear();
    deferred_.clear();
}

void Timers::push(Entry e) {
    queue_.push_back(std::move(e));
    std::push_heap(queue_.begin(), queue_.end(), after<Entry>);
}

void Timers::rebuild_queue() { std::make_heap(queue_.begin(), queue_.end(), after<Entry>); }

void Timers::invoke(Script& script, const std::string& method, double seconds) {
    if (!script.self()) return;  // a script on no node has no one to call
    push(Entry{.due = clock_.now + std::max(0.0, seconds),
               .seq = next_seq_++,
               .owner = script.self(),
               .script = &script,
               .method = method});
}

int Timers::cancel(const Script& script, std::string_view method) {
    auto matches = [&](const Entry& e) { return e.script == &script && e.method == method; };
    // During run_due an entry may sit in deferred_, so a call made from there must be looked for
    // in both lists.
    const size_t dropped = std::erase_if(queue_, matches) + std::erase_if(deferred_, matches);
    if (dropped) rebuild_queue();
    return static_cast<int>(dropped);
}

void Timers::remove_later(NodeRef node, double seconds) {
    if (!node) return;
    push(Entry{.due = clock_.now + seconds, .seq = next_seq_++, .owner = node, .removal = true});
}

void Timers::start_sequence(Script& script, Task task) {
    Task::Handle h = task.release();
    if (!h) return;
    uint64_t id = next_sequence_id_++;
    // Owner, id and map entry must be in place before the first resume: a wait reads the first two
    // from the promise, and end_sequence_if_done looks up the third.
    h.promise().owner = script.self();
    h.promise().id = id;
    sequences_[id] = Sequence{h, script.self()};
    h.resume();
    end_sequence_if_done(id);
}

void Timers::end_sequence_if_done(uint64_t id) {
    // Looked up afresh by id, since the resumed body may have started sequences and so rehashed
    // the map. A finished coroutine stays suspended at its end until destroyed here.
    auto it = sequences_.find(id);
    if (it != sequences_.end() && it->second.handle.done()) {
        it->second.handle.destroy();
        sequences_.erase(it);
    }
}

void Timers::resume_later(Task::Handle h, double seconds) {
    Entry e{.due = clock_.now + std::max(0.0, seconds),
            .seq = next_seq_++,
            .owner = h.promise().owner,
            .sequence = h.promise().id};
    // A negative wait asked for in frame 10 gets min_frame 11, so a run_due still to come in frame
    // 10 sets it aside.
    if (seconds < 0) {
        e.due = clock_.now;
        e.min_frame = clock_.frame + 1;
    }
    push(std::move(e));
}

void Timers::run_due() {
    // Entries numbered from here on were added during this walk and are deferred; otherwise a
    // zero-delay call that asks for itself again would never let the loop end.
    const uint64_t walk_start = next_seq_;
    while (!queue_.empty() && queue_.front().due <= clock_.now + Clock::kEpsilon) {
        std::pop_heap(queue_.begin(), queue_.end(), after<Entry>);
        // Moved out of the queue before it runs, because running it can push entries and
        // reallocate the vector.
        Entry e = std::move(queue_.back());
        queue_.pop_back();
        if (e.seq >= walk_start || e.min_frame > clock_.frame) {
            deferred_.push_back(std::move(e));
            continue;
        }
        run(e);
    }
    std::vector<Entry> deferred = std::move(deferred_);
    deferred_.clear();
    for (Entry& e : deferred) push(std::move(e));
}

void Timers::run(const Entry& e) {
    if (e.removal) {
        tree_.remove(e.owner);
    } else if (e.sequence) {
        auto it = sequences_.find(e.sequence);
        if (it == sequences_.end()) return;
        it->second.handle.resume();
        end_sequence_if_done(e.sequence);
    } else if (!e.script->call(e.method)) {
        log_.write("delayed call to an unknown method: " + e.method);
    }
}

void Timers::forget(std::span<const NodeRef> nodes) {
    if (queue_.empty() && deferred_.empty() && sequences_.empty()) return;
    std::vector<NodeRef> gone(nodes.begin(), nodes.end());
    auto by_index = [](NodeRef a, NodeRef b) { return a.index < b.index; };
    std::sort(gone.begin(), gone.end(), by_index);
    auto is_gone = [&](NodeRef r) {
        // The search goes by slot index alone; comparing the whole reference then rules out
        // another node that used the same slot.
        auto it = std::lower_bound(gone.begin(), gone.end(), r, by_index);
        return it != gone.end() && *it == r;
    };
    for (auto it = sequences_.begin(); it != sequences_.end();) {
        if (is_gone(it->second.owner)) {
            it->second.handle.destroy();
            it = sequences_.erase(it);
        } else {
            ++it;
        }
    }
    auto owned = [&](const Entry& e) { return is_gone(e.owner); };
    std::erase_if(deferred_, owned);
    // Only queue_ is a heap; deferred_ needs no reordering after the erase.
    if (std::erase_if(queue_, owned)) rebuild_queue();
}

}  // namespace platform
