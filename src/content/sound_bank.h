// Every clip of the game, made ahead of need and kept for the whole process: on a worker
// thread started at launch, or, where there are no threads (the web), in slices of a few
// milliseconds that the frame loop hands out. Clips are made in the order the game first
// needs them: the button click and the splash's tune first, the play scene's last.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/sound.h"

namespace content {

class SoundBank {
public:
    SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;
    // Stops a running worker after its current block.
    ~SoundBank();

    // Every clip name, in the order the bank makes them.
    static const std::vector<std::string>& order_of_need();

    // Starts making every clip on a thread of its own; false when no thread can be started.
    bool start_worker();
    // Without a worker, on the calling thread: makes up to `blocks` blocks of samples, or for
    // about `budget` (one block at least). True once every clip is made. With a worker
    // running they make nothing.
    bool make_blocks(size_t blocks);
    bool make_for(std::chrono::steady_clock::duration budget);
    // The same after a frame, in what is left of it: `frame_work` is how long the frame
    // itself ran, `since_last_frame_end` the time from the end of the frame before. The slice
    // keeps the frame within kFrameBudget (a 60 Hz frame, less a margin) and the gap between
    // frame ends within kLongestFrameGap, and is kMostPerFrame at most; below kSmallestSlice
    // it makes nothing.
    static constexpr auto kMostPerFrame = std::chrono::milliseconds(8);
    static constexpr auto kFrameBudget = std::chrono::milliseconds(14);
    static constexpr auto kLongestFrameGap = std::chrono::milliseconds(30);
    static constexpr auto kSmallestSlice = std::chrono::milliseconds(1);
    bool make_after_frame(std::chrono::steady_clock::duration frame_work,
                          std::chrono::steady_clock::duration since_last_frame_end);
    // Every clip made when it returns: waits for the worker, or makes the rest.
    void finish();

    // A scene starts: clips that no scene from here on plays are let go and not made again.
    // The splash shows once per process: any other scene takes its tune away.
    void scene_started(const std::string& scene);

    // The clip once made, else null (not yet, no such clip, or let go). Any thread.
    std::shared_ptr<const Pcm> ready(const std::string& name) const;
    bool all_made() const { return all_made_; }
    // Bytes of samples held by the clips made so far, and blocks made.
    size_t bytes() const;
    size_t blocks_made() const { return blocks_made_; }

private:
    // One block of the clip being made, published once it is whole; false when all are made.
    bool make_block();

    size_t next_ = 0;  // in order_of_need(): the clip after the one being made
    std::optional<ClipMaker> making_;
    std::string making_name_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Pcm>> made_;
    std::set<std::string> let_go_;
    std::atomic<bool> all_made_{false}, stop_{false};
    std::atomic<size_t> blocks_made_{0};
    std::thread worker_;
};

}  // namespace content
