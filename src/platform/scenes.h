// Scenes: builders registered by name in build order, and the load of one. A load asked
// for during a frame happens at the end of it: the old scene's nodes go (all but those
// kept across scene loads), running tweens stop, the scene-load handlers run, then the new
// scene is built in one build scope.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Log;
class SceneTree;
class Tweens;

using SceneBuilder = std::function<void()>;

class Scenes {
public:
    Scenes(SceneTree& tree, Tweens& tweens, Log& log) : tree_(tree), tweens_(tweens), log_(log) {}

    void add(const std::string& name, SceneBuilder builder);  // build order
    void load(const std::string& name);                       // at the end of the frame
    void load(int build_index);
    void load_now(const std::string& name);  // before the first frame
    const std::string& name() const { return name_; }
    int index() const { return index_; }
    int count() const { return static_cast<int>(scenes_.size()); }
    bool has(const std::string& name) const;

    // The frame's last phase: the load asked for, if any.
    void load_pending();

private:
    void perform_load();

    SceneTree& tree_;
    Tweens& tweens_;
    Log& log_;
    std::vector<std::pair<std::string, SceneBuilder>> scenes_;
    std::string name_;
    int index_ = -1;
    int pending_ = -1;
};

// Called at every scene load, after the old scene's nodes are gone and before the new scene
// is built. Process-wide, like the statics it serves: kept across reset_process().
void on_scene_load(std::function<void()> handler);

}  // namespace platform
