#pragma once
// What a hurt player sees and hears on their own screen: a red flash over the view and a
// darker edge that fade in half a second, the sting of the hit, and a heartbeat while health
// is low. Copies of other players' characters show nothing.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class AudioClip;
class AudioSource;
class PostProcessVolume;
}  // namespace engine

namespace game {

class HurtFeedback : public engine::Component {
 public:
  /// The global volume the flash and edge are drawn with (weight 0 while unhurt).
  engine::Handle<engine::PostProcessVolume> volume;
  /// Where the hit and the heartbeat play (not placed in space: they are the player's own).
  engine::Handle<engine::AudioSource> source;
  const engine::AudioClip* hitClip = nullptr;
  const engine::AudioClip* heartbeatClip = nullptr;
  /// At or below this health the heart is heard.
  int lowHealth = 30;

  void Update() override;
  /// 1 just after a hit, down to 0 half a second later.
  float flash() const { return flash_; }
  static void Register(engine::TypeBuilder<HurtFeedback>& t);

 private:
  int lastHealth_ = -1;
  float flash_ = 0, sinceBeat_ = 0;
};

}  // namespace game
