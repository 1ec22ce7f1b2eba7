#include "game/frontend/settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/media/audio_mixer.h"
#include "engine/ui/slider.h"
#include "game/common/preference_keys.h"

namespace game {

float VolumeToDecibels(float volume) {
  if (!std::isfinite(volume)) return 0.f;
  volume = std::clamp(volume, 0.f, 1.f);
  return volume <= kSilentVolume ? kSilenceDecibels : std::max(kSilenceDecibels, 20.f * std::log10(volume));
}

namespace {
// The slider is set without telling its listeners: opening the panel is not the player
// choosing a volume. The store keeps the slider's position; the mixer hears it in decibels,
// full volume (0 dB) when nothing is stored.
void ShowStored(engine::World& w, const prefs::FloatKey& key, engine::Slider* slider, const engine::AudioMixer* mixer,
                const char* parameter) {
  auto& p = w.prefs();
  float volume = key.Get(p, 1.f);  // another type reads as full volume (logged once)
  if (!std::isfinite(volume) || volume < 0.f || volume > 1.f) {
    w.log().Warning("preference \"" + key.name() + "\" holds " + std::to_string(volume) +
                    ", not a volume from 0 to 1: using full volume");
    volume = 1.f;
  }
  if (slider) slider->SetValueWithoutNotify(volume);
  if (mixer) mixer->SetFloat(w, parameter, VolumeToDecibels(volume));
}

void Change(engine::World& w, const prefs::FloatKey& key, const engine::AudioMixer* mixer, const char* parameter,
            float volume) {
  // A slider never gives a value that is not a number; a bound call might.
  if (!std::isfinite(volume)) return;
  key.Set(w.prefs(), volume);
  if (mixer) mixer->SetFloat(w, parameter, VolumeToDecibels(volume));
}
}  // namespace

void Settings::Start() { ShowStored(world(), prefs::Volumee, volSlider.get(), mainMixer, "volume"); }

void Settings::ChangeVol(float volume) { Change(world(), prefs::Volumee, mainMixer, "volume", volume); }

void Settings::Register(engine::TypeBuilder<Settings>& t) {
  t.field<&Settings::mainMixer>("mainMixer").field<&Settings::volSlider>("volSlider").method<&Settings::ChangeVol>("ChangeVol");
}

void MusicVolume::Start() { ShowStored(world(), prefs::MVolume, volsSlider.get(), musicMixer, "music"); }

void MusicVolume::Changevolume(float volume) { Change(world(), prefs::MVolume, musicMixer, "music", volume); }

void MusicVolume::Register(engine::TypeBuilder<MusicVolume>& t) {
  t.field<&MusicVolume::musicMixer>("musicMixer")
      .field<&MusicVolume::volsSlider>("volsSlider")
      .method<&MusicVolume::Changevolume>("Changevolume");
}

}  // namespace game
