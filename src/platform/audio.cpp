/*
 * Queues one-shot sounds until a caller takes them, and finds the playing loops afresh from the
 * scene tree at each call.
 */
#include "platform/audio.h"

#include <utility>

#include "platform/scene_tree.h"

namespace platform {

void Audio::play_one_shot(NodeRef source, const std::string& clip) {
    Node* n = source.get();
    if (!n || !n->audio || !n->active_in_hierarchy() || clip.empty()) return;
    // Volume and name are copied now, so later changes to the node do not alter a queued sound.
    played_.push_back(PlayedSound{clip, n->audio->volume, n->name});
}

std::vector<PlayedSound> Audio::take_played() { return std::exchange(played_, {}); }

std::vector<PlayedSound> Audio::music_playing() const {
    std::vector<PlayedSound> out;
    tree_.each_node([&](const Node& n) {
        if (n.audio && n.audio->loop && n.audio->playing && !n.audio->clip.empty() && n.active_in_hierarchy())
            out.push_back(PlayedSound{n.audio->clip, n.audio->volume, n.name});
    });
    return out;
}

}  // namespace platform
