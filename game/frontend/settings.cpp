#include "game/frontend/settings.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/media/audio_mixer.h"
#include "engine/ui/slider.h"
#include "game/common/preference_keys.h"

namespace game {

namespace {
// The slider is set without telling its listeners: opening the panel is not the player
// choosing a volume, and the mixer gets the stored value (0 when none) as it is.
void ShowStored(engine::World& w, const prefs::FloatKey& key, engine::Slider* slider, const engine::AudioMixer* mixer,
                const char* parameter) {
  auto& p = w.prefs();
  if (slider) slider->SetValueWithoutNotify(key.Get(p, 1.f));
  if (mixer) mixer->SetFloat(w, parameter, key.Get(p, 0.f));
}

void Change(engine::World& w, const prefs::FloatKey& key, const engine::AudioMixer* mixer, const char* parameter,
            float volume) {
  // A slider never gives a value that is not a number; a bound call might.
  if (!std::isfinite(volume)) return;
  key.Set(w.prefs(), volume);
  if (mixer) mixer->SetFloat(w, parameter, volume);
}
}  // namespace

void Settings::Start() { ShowStored(world(), prefs::Volumee, volSlider.get(), mainMixer, "volume"); }

void Settings::ChangeVol(float volume) { Change(world(), prefs::Volumee, mainMixer, "volume", volume); }

void Settings::Register(engine::TypeBuilder<Settings>& t) {
  t.field<&Settings::mainMixer>("mainMixer").field<&Settings::volSlider>("volSlider").method<&Settings::ChangeVol>("ChangeVol");
}

void musicvoume::Start() { ShowStored(world(), prefs::MVolume, volsSlider.get(), musicMixer, "music"); }

void musicvoume::Changevolume(float volume) { Change(world(), prefs::MVolume, musicMixer, "music", volume); }

void musicvoume::Register(engine::TypeBuilder<musicvoume>& t) {
  t.field<&musicvoume::musicMixer>("musicMixer")
      .field<&musicvoume::volsSlider>("volsSlider")
      .method<&musicvoume::Changevolume>("Changevolume");
}

}  // namespace game
