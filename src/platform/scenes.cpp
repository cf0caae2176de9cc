/*
 * Switches scenes in two steps. A request only records the scene's index in pending_, so a later
 * one replaces it, and an unknown name or index is logged and changes nothing. load_pending then
 * clears out the old scene, runs the handlers and calls the new scene's builder.
 */
#include "platform/scenes.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_tree.h"
#include "platform/tweens.h"

namespace platform {

namespace {
std::vector<std::function<void()>>& scene_load_handlers() {
    // Built on first use, so a handler can be registered even from another file's static
    // initialisation.
    static std::vector<std::function<void()>> handlers;
    return handlers;
}
}  // namespace

void on_scene_load(std::function<void()> handler) { scene_load_handlers().push_back(std::move(handler)); }

void Scenes::add(const std::string& name, SceneBuilder builder) { scenes_.emplace_back(name, std::move(builder)); }

bool Scenes::has(const std::string& name) const {
    return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.first == name; });
}

void Scenes::load(const std::string& name) {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].first == name) {
            pending_ = static_cast<int>(i);
            return;
        }
    log_.write("no scene named " + name);
}

void Scenes::load(int build_index) {
    if (build_index >= 0 && build_index < count()) pending_ = build_index;
    else log_.write("no scene at build index " + std::to_string(build_index));
}

void Scenes::load_now(const std::string& name) {
    load(name);
    load_pending();
}

void Scenes::load_pending() {
    if (pending_ >= 0) perform_load();
}

void Scenes::perform_load() {
    // Emptied before handlers and builder run, so a load they ask for stays pending for the next
    // load_pending.
    const int index = std::exchange(pending_, -1);
    tree_.flush_removals();
    tree_.free_all_but_survivors();
    tree_.flush_removals();
    tweens_.clear();
    // A move under way ends with its scene: the store goes back to the rest it held.
    engine().prefs().back_to_rest();
    for (auto& handler : scene_load_handlers()) handler();
    // Set after the handlers, which still read the old scene's name and index, and before the
    // builder, which reads the new ones.
    index_ = index;
    name_ = scenes_[static_cast<size_t>(index)].first;
    tree_.begin_build();
    scenes_[static_cast<size_t>(index)].second();
    tree_.end_build();
}

}  // namespace platform
