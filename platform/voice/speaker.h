#pragma once
// A player's voice in the level: on the character, beside its network view. The owner's copy
// sends the recorder's frames to the others ("VoiceFrameRPC"); every other copy decodes them
// and plays them on the playback sink, louder near the listener and fading with distance.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class World;
}
namespace net {
class NetworkView;
}

namespace platform::voice {

class VoiceDecoder;

/// Distance gain of a voice: full within `minDistance` metres, then falling as
/// minDistance / distance, silent beyond `maxDistance`.
float VoiceGain(float distance, float minDistance, float maxDistance);

class Speaker : public engine::Component {
 public:
  Speaker();
  ~Speaker() override;

  /// Metres within which a voice is at full loudness, and beyond which it is not heard.
  float minDistance = 1.f;
  float maxDistance = 50.f;
  /// Height of the mouth above the character's origin.
  float mouthHeight = 1.6f;
  /// Frames received, dropped (undecodable, from ourselves, or over the per-frame cap) and played.
  int framesReceived = 0, framesDropped = 0, framesPlayed = 0;

  /// The speaker of this client's own character, or null.
  static Speaker* Local(engine::World& w);
  /// Owner only: sends one encoded frame to every other client of the room.
  void Send(const std::string& packet);
  /// Others: decodes and plays one frame of the owner's voice.
  void VoiceFrameRPC(std::string packet);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  static void Register(engine::TypeBuilder<Speaker>& t);

 private:
  bool Mine() const;
  engine::Handle<net::NetworkView> view_;
  std::unique_ptr<VoiceDecoder> decoder_;
  int framesThisUpdate_ = 0;
  bool played_ = false;
};

}  // namespace platform::voice
