// Every clip of the game, made ahead of need: on a worker thread started at launch, or,
// where there are no threads (the web), in slices of a few milliseconds that the frame loop
// hands out. Clips are made in the order the game first needs them: the button click and the
// splash's tune first, the play scene's last. The effects are kept for the whole process; a
// scene's tune only while its scene or one after it in that order shows: the splash's goes
// for good with the splash, the main menu's while the game is played, and it is made again,
// first of all, when the main menu comes back.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>
#ifndef TOON_NO_THREADS
#include <condition_variable>
#include <thread>
#endif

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

    // Starts making every clip on a thread of its own, which then waits for a tune to make
    // again; false when no thread can be started (always in a build without threads).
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

    // A scene starts: the tunes of the scenes before it in the order of need are let go (what
    // still plays one keeps it until it stops), and its own, if it was let go, is made again
    // before anything else. The splash shows once per process: its tune is never made again.
    void scene_started(const std::string& scene);
    // The tune a scene plays ("" for none).
    static std::string tune_of(const std::string& scene);

    // The clip once made, else null (not yet, no such clip, or let go). Any thread.
    std::shared_ptr<const Pcm> ready(const std::string& name) const;
    // Nothing left to make, for now: a scene that comes back may ask for its tune again.
    bool all_made() const { return all_made_; }
    // Bytes of samples held by the clips made so far, and blocks made.
    size_t bytes() const;
    size_t blocks_made() const { return blocks_made_; }

private:
    // One block of the clip being made, published once it is whole; false when all are made.
    bool make_block();
    // Under mutex_: drops the clips let go from the front of to_make_; whether any is left.
    bool anything_to_make();
    // Under mutex_: nothing is left to make (finish() is told).
    void made_all();
    bool worker_running() const;

    // Only the thread that makes the clips touches these two.
    std::optional<ClipMaker> making_;
    std::string making_name_;
    mutable std::mutex mutex_;
    std::deque<std::string> to_make_;  // the next first
    std::string in_making_;            // making_name_ for the other threads
    std::map<std::string, std::shared_ptr<const Pcm>> made_;
    std::set<std::string> let_go_;  // not to keep once made, nor to make
    std::atomic<bool> all_made_{false}, stop_{false};
    std::atomic<size_t> blocks_made_{0};
#ifndef TOON_NO_THREADS
    std::condition_variable wake_;      // the worker: a tune to make again, or stop
    std::condition_variable made_all_;  // finish(): nothing left to make
    std::thread worker_;
#endif
};

}  // namespace content
