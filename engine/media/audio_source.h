#pragma once
// Sound sources and the listener. Headless nothing is heard: a source is playing for its
// clip's length (divided by |pitch|) in game time, and every play is recorded on the source
// and in the world's AudioLog.
#include <string>

#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/math/vector.h"
#include "engine/media/play_record.h"

namespace engine {

class World;
class AudioSource;

/// One play of a clip.
struct AudioPlay {
  std::string clip;    // the clip's id ("" for none)
  std::string source;  // the source's object name
  float volume = 1.f;  // the source volume times the one-shot scale
  float pitch = 1.f;
  bool oneShot = false;
  Vector3 position;
  double time = 0;  // game time of the play
};

/// Every play in a world, in order.
struct AudioLog {
  PlayRecord<AudioPlay> plays;
};

class AudioSource : public Component {
 public:
  const AudioClip* clip = nullptr;
  float volume = 1.f;
  float pitch = 1.f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  /// 0 is flat (2D), 1 fully positioned (3D).
  float spatialBlend = 0.f;

  /// Plays `clip` from its start (replacing what the source itself was playing).
  void Play();
  /// Plays `c` once over whatever else plays, at volume × `volumeScale`; `clip` stays.
  void PlayOneShot(const AudioClip* c, float volumeScale = 1.f);
  /// Stops the clip and every one-shot.
  void Stop();
  void Pause() { Stop(); }
  /// Playing its clip or a one-shot (loops play until stopped).
  bool isPlaying() const;
  const PlayRecord<AudioPlay>& played() const { return played_; }

  /// Plays a clip once at a world position on a temporary object ("One shot audio") that
  /// removes itself when the clip ends. Returns its source (null without a clip).
  static AudioSource* PlayClipAtPoint(World& world, const AudioClip* clip, Vector3 position, float volume = 1.f);

  void OnEnable() override;
  void OnDisable() override { Stop(); }
  static void Register(TypeBuilder<AudioSource>& t);

 private:
  double Duration(const AudioClip* c) const;
  void Record(const AudioClip* c, float vol, bool oneShot);
  bool playing_ = false;
  double until_ = 0, oneShotUntil_ = 0;
  PlayRecord<AudioPlay> played_;
};

/// The world's listener settings (the game's global listener volume and pause).
struct AudioListenerState {
  float volume = 1.f;
  bool pause = false;
};

/// The ears of the scene; the volume is per world and shared by every listener.
class AudioListener : public Component {
 public:
  static float volume(World& world);
  /// Clamped to 0..1.
  static void set_volume(World& world, float v);
  static bool pause(World& world);
  static void set_pause(World& world, bool p);
  /// Where the world hears from: the listener on the main camera's object (a hiding spot's
  /// camera while it is the view), else the first active listener, else the main camera; null
  /// when there is none of them.
  static Transform* Ears(World& world);
  static void Register(TypeBuilder<AudioListener>& t);
};

}  // namespace engine
