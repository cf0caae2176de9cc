// Timers: delayed calls of script methods by name, resumes of timed sequences, delayed
// removals. One queue, due earliest first; equal due times in the order they were asked for.
//
// An entry belongs to a node (the calling script's, the sequence's, the one to remove) and
// goes with it: when the node is freed its entries leave the queue and its sequences are
// destroyed. Entries added while due ones run wait for the next frame.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/node_ref.h"
#include "platform/task.h"

namespace platform {

class Log;
class SceneTree;
class Script;

class Timers {
public:
    Timers(const Clock& clock, SceneTree& tree, Log& log);
    ~Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // Calls `method` on `script` after `seconds` (the frame in which that much time has passed).
    void invoke(Script& script, const std::string& method, double seconds);
    // Drops the script's pending calls of `method`; returns how many there were.
    int cancel(const Script& script, std::string_view method);
    // Runs a sequence until its first wait; it belongs to the script's node.
    void start_sequence(Script& script, Task task);
    void resume_later(Task::Handle sequence, double seconds);  // seconds < 0: next frame
    void remove_later(NodeRef node, double seconds);

    // Runs what is due, earliest first.
    void run_due();
    // Drops the entries and destroys the sequences of nodes about to be freed.
    void forget(std::span<const NodeRef> nodes);
    // Destroys every sequence and empties the queue (the engine's end).
    void clear();

    int pending() const { return static_cast<int>(queue_.size() + deferred_.size()); }
    int running_sequences() const { return static_cast<int>(sequences_.size()); }

private:
    struct Entry {
        double due;
        uint64_t seq;            // order of asking
        uint64_t min_frame = 0;  // not before this frame (a wait of one frame)
        NodeRef owner;
        Script* script = nullptr;  // delayed call
        std::string method;
        uint64_t sequence = 0;  // resume of this sequence
        bool removal = false;   // delayed removal of owner
    };
    struct Sequence {
        Task::Handle handle;
        NodeRef owner;
    };

    void push(Entry e);
    void rebuild_queue();
    void run(const Entry& e);
    void end_sequence_if_done(uint64_t id);

    const Clock& clock_;
    SceneTree& tree_;
    Log& log_;
    std::vector<Entry> queue_;     // a heap: the earliest entry at the front
    std::vector<Entry> deferred_;  // taken out during run_due, back into the queue after it
    uint64_t next_seq_ = 1;
    std::unordered_map<uint64_t, Sequence> sequences_;
    uint64_t next_sequence_id_ = 1;
};

}  // namespace platform
