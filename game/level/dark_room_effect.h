#pragma once
// The dark room: while the local player is inside, its volume's ambient occlusion and vignette
// ramp up over two seconds, and back down when the player leaves. Ramps are never cancelled:
// a quick in-and-out runs rising and falling ramps together.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class PostProcessVolume;
}

namespace game {

class DarkRoomEffect : public engine::Component {
 public:
  /// The post-processing volume whose profile the ramps change.
  engine::Handle<engine::PostProcessVolume> _effects;

  /// Puts the ambient-occlusion radius at 0.
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// The four ramps: radius up to 5, vignette up to 0.75, and both back to 0.
  engine::Coroutine OnEffect();
  engine::Coroutine OnEffect1();
  engine::Coroutine OffEffect();
  engine::Coroutine OffEffect1();

  static void Register(engine::TypeBuilder<DarkRoomEffect>& t);

 private:
  enum class Setting { Radius, Vignette };
  float* Value(Setting s) const;
  engine::Coroutine Ramp(Setting s, int steps, float change, float wait, float final);
};

}  // namespace game
