#pragma once
// The settings panel: the overall and music volume sliders, each kept in the preference store
// as the slider's position and written to its mixer's exposed parameter in decibels.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class AudioMixer;
class Slider;
}  // namespace engine

namespace game {

/// A volume slider's position, 0 (silence) to 1 (full), as the mixer's decibels: 20 log10 of
/// it, and kSilenceDecibels (which mixers play as silence) at the left end.
inline constexpr float kSilenceDecibels = -80.f;
inline constexpr float kSilentVolume = 1e-4f;
float VolumeToDecibels(float volume);

/// The overall volume: "Volumee" and the mixer parameter "volume".
class Settings : public engine::Component {
 public:
  const engine::AudioMixer* mainMixer = nullptr;
  engine::Handle<engine::Slider> volSlider;

  /// Shows the stored volume (1 when none) and gives the mixer the stored one (0 when none).
  void Start() override;
  /// Stores the slider's value and writes it to the mixer.
  void ChangeVol(float volume);

  static void Register(engine::TypeBuilder<Settings>& t);
};

/// The music volume: "MVolume" and the mixer parameter "music".
/// (Scenes know it as "musicvoume".)
class MusicVolume : public engine::Component {
 public:
  const engine::AudioMixer* musicMixer = nullptr;
  engine::Handle<engine::Slider> volsSlider;

  void Start() override;
  void Changevolume(float volume);

  static void Register(engine::TypeBuilder<MusicVolume>& t);
};
/// The design's name for it, which scenes and templates also use.
using musicvoume = MusicVolume;

}  // namespace game
