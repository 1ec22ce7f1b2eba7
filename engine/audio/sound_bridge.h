#pragma once
// The game thread's side of sound: each frame it reads what the world's audio sources play
// and where they are, and sends plays, stops and level changes to the mixer's queue. Clips
// are the files "audio/<clip id>.ogg" or ".wav" in the content folder; a missing or broken
// file is one logged warning and silence.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/clip_data.h"
#include "engine/audio/sound_queue.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {

class AudioClip;
class AudioSource;
class World;

/// How a source at `source` sounds to a listener at `listener` facing with `right` as its
/// right-hand side: the distance gain (1 within a metre, fading to 0 at kHearingRange) and the
/// pan (-1 left .. 1 right), blended by the source's spatial blend (0 flat .. 1 positioned).
struct Placement {
  float gain = 1, pan = 0;
};
inline constexpr float kHearingRange = 40.f;
Placement PlaceSound(Vector3 source, Vector3 listener, Vector3 right, float spatialBlend);

/// A mixer parameter's value as a gain: the value is in decibels (0 is full volume, -80 or
/// less is silence).
float MixerGain(float decibels);

class SoundBridge {
 public:
  SoundBridge(World& world, SoundQueue& queue, std::string contentDir);
  ~SoundBridge();

  /// Sends this frame's changes; call after each step of the world.
  void Update();
  /// Stops every voice (the world is going away).
  void StopAll();
  /// The decoded clip for `clip`, loading it on first use; null (warned once) when missing.
  const ClipData* Clip(const AudioClip* clip);

 private:
  struct Tracked {
    Handle<AudioSource> source;
    std::size_t seen = 0;  // plays of the source already sent
    std::uint32_t main = 0;  // the voice of its own clip (0: none)
    struct Shot { std::uint32_t voice; double until; };
    std::vector<Shot> shots;
  };
  void Send(const SoundCommand& c) { queue_.Push(c); }
  void StopVoices(Tracked& t);

  World& world_;
  SoundQueue& queue_;
  std::string contentDir_;
  std::map<const AudioSource*, Tracked> sources_;
  std::map<std::string, std::unique_ptr<ClipData>> clips_;  // null: missing, warned
  std::uint32_t nextVoice_ = 1;
  float lastMaster_ = -1;
};

}  // namespace engine
