// Music: the sound-effect player of a scene.
#include "shell/sound_player.h"

#include "game_state/switches.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "shell/volume_sliders.h"

using platform::engine;
using platform::method;

namespace {
void set_volume(platform::NodeRef source, float volume) {
    if (platform::Node* n = source.get(); n && n->audio) n->audio->volume = volume;
}
}  // namespace

// Only empty names are filled, so a name set beforehand survives and a second call changes
// nothing. The texts are the clip names passed to the audio player, so they must stay in step with
// the clips.
void Music::NameClipsAfterFields() {
    auto name = [](std::string& clip, const char* field) {
        if (clip.empty()) clip = field;
    };
    name(UIButtonClickSound, "UIButtonClickSound");
    name(TileTapeClikSound, "TileTapeClikSound");
    name(MergedTooenSound, "MergedTooenSound");
    name(MagicAppluSound, "MagicAppluSound");
    name(RateDbSound, "RateDbSound");
    name(RedeemDbSound, "RedeemDbSound");
    name(InapDBSound, "InapDBSound");
}

void Music::on_start() {
    // This has to come first: the stored volumes must be in the shared values before the lines
    // below copy them to the sources. After the first call in the process it does nothing.
    SoundVolume::RecallVolumesOnce();
    if (IsGamePlay) {
        set_volume(greadJobDBmusic, AppController::Soundvalue1);
        set_volume(GOverDBmusic, AppController::Soundvalue1);
        // The play scene caps the shared music volume by its own music source's volume.
        platform::Node* music = MusicAudioObj.get();
        // The test needs the volume the source had before this start, so it must run before the
        // next set_volume overwrites it. A source at 0.5 sets the shared value to 0.2, and the
        // source then gets 0.2 as well. The stored preference is not written here.
        if (music && music->audio && music->audio->volume > 0.2f) AppController::Musicvalue = 0.2f;
    }
    set_volume(MusicAudioObj, AppController::Musicvalue);
    set_volume(aduioPlaySourec, AppController::Soundvalue1);
}

// The clip name is looked up at each call, and the loudness is whatever aduioPlaySourec has at
// that time: the shared sound volume from on_start, unless something changed it since.
void Music::play(const std::string& clip) { engine().audio().play_one_shot(aduioPlaySourec, clip); }

void Music::ClickSoundFun() { play(UIButtonClickSound); }
void Music::TileTapSoundFun() { play(TileTapeClikSound); }
void Music::MergedTooneSoundFun() { play(MergedTooenSound); }
void Music::MagicApplySoundFun() { play(MagicAppluSound); }
void Music::RateDialogSound() { play(RateDbSound); }
void Music::RedeemDialogSound() { play(RedeemDbSound); }
void Music::InappDialogSound() { play(InapDBSound); }

// All seven sound methods are listed, so a button can trigger a sound by name without any code of
// its own.
const platform::MethodTable& Music::methods() const {
    static const platform::MethodTable table{
        {"ClickSoundFun", method<&Music::ClickSoundFun>()},
        {"TileTapSoundFun", method<&Music::TileTapSoundFun>()},
        {"MergedTooneSoundFun", method<&Music::MergedTooneSoundFun>()},
        {"MagicApplySoundFun", method<&Music::MagicApplySoundFun>()},
        {"RateDialogSound", method<&Music::RateDialogSound>()},
        {"RedeemDialogSound", method<&Music::RedeemDialogSound>()},
        {"InappDialogSound", method<&Music::InappDialogSound>()},
    };
    return table;
}
