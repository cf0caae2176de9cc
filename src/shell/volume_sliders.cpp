// SoundVolume: the two volume sliders.
#include "shell/volume_sliders.h"

#include "game_state/switches.h"
#include "platform/engine.h"

using platform::engine;
using platform::method;

namespace {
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
}  // namespace

void SoundVolume::ShowSharedVolumes() {
    show_on_slider(MusicSlider, AppController::Musicvalue);
    show_on_slider(SoundSlider, AppController::Soundvalue1);
}

void SoundVolume::on_enable() { ShowSharedVolumes(); }
void SoundVolume::on_start() { ShowSharedVolumes(); }

void SoundVolume::MusicOff() {
    const platform::Slider* slider = slider_of(MusicSlider);
    if (!slider) return;
    set_volume(BackgroundSoundSources, slider->value);
    AppController::Musicvalue = slider->value;
}

void SoundVolume::SoundOff() {
    const platform::Slider* slider = slider_of(SoundSlider);
    if (!slider) return;
    set_volume(SoundObj, slider->value);
    AppController::Soundvalue1 = slider->value;
}

const platform::MethodTable& SoundVolume::methods() const {
    static const platform::MethodTable table{
        {"MusicOff", method<&SoundVolume::MusicOff>()},
        {"SoundOff", method<&SoundVolume::SoundOff>()},
    };
    return table;
}
