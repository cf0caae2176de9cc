// SoundVolume: the two volume sliders.
#include "shell/volume_sliders.h"

#include <algorithm>
#include <cmath>

#include "game_state/switches.h"
#include "platform/engine.h"
#include "platform/prefs.h"

using platform::engine;
using platform::method;

namespace {
// Null when the node is gone or carries no slider. The pointer leads into the node, so use it at
// once and don't keep it.
const platform::Slider* slider_of(platform::NodeRef slider) {
    platform::Node* n = slider.get();
    return n && n->slider ? &*n->slider : nullptr;
}
// Shows a value without calling the slider's change binding.
void show_on_slider(platform::NodeRef slider, float value) {
    if (platform::Node* n = slider.get(); n && n->slider) n->slider->value = value;
}
void set_volume(platform::NodeRef source, float volume) {
    if (platform::Node* n = source.get(); n && n->audio) n->audio->volume = volume;
}
// Stores whole thousandths: 0.4567 becomes 457, where a plain cast would cut it to 456. Clamping
// keeps the stored number within 0 to 1000.
void remember(const char* key, float volume) {
    engine().prefs().set_int(key, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 1000)));
}
// A missing key leaves the volume as it was; a stored 457 comes back as 0.457, and numbers out of
// range are clamped.
void recall(const char* key, float& volume) {
    if (engine().prefs().has(key))
        volume = std::clamp(static_cast<float>(engine().prefs().get_int(key)) / 1000, 0.0f, 1.0f);
}
}  // namespace

// A second recall would overwrite the shared volumes with the stored ones and undo changes made
// since that were not stored.
void SoundVolume::RecallVolumesOnce() {
    if (volumes_recalled_) return;
    volumes_recalled_ = true;
    recall(kMusicVolumeKey, AppController::Musicvalue);
    recall(kSoundVolumeKey, AppController::Soundvalue1);
}

void SoundVolume::ShowSharedVolumes() {
    show_on_slider(MusicSlider, AppController::Musicvalue);
    show_on_slider(SoundSlider, AppController::Soundvalue1);
}

// Refreshed at every enabling, so the sliders also show volumes changed elsewhere while they were
// hidden.
void SoundVolume::on_enable() { ShowSharedVolumes(); }
void SoundVolume::on_start() { ShowSharedVolumes(); }

// Handles every slider value, not just 0: the source changes at once, the shared volume carries it
// to other code, and the store keeps it for the next run. A missing source skips only the first of
// these.
void SoundVolume::MusicOff() {
    const platform::Slider* slider = slider_of(MusicSlider);
    if (!slider) return;
    set_volume(BackgroundSoundSources, slider->value);
    AppController::Musicvalue = slider->value;
    remember(kMusicVolumeKey, slider->value);
}

void SoundVolume::SoundOff() {
    const platform::Slider* slider = slider_of(SoundSlider);
    if (!slider) return;
    set_volume(SoundObj, slider->value);
    AppController::Soundvalue1 = slider->value;
    remember(kSoundVolumeKey, slider->value);
}

const platform::MethodTable& SoundVolume::methods() const {
    static const platform::MethodTable table{
        {"MusicOff", method<&SoundVolume::MusicOff>()},
        {"SoundOff", method<&SoundVolume::SoundOff>()},
    };
    return table;
}
