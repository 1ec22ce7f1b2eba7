#pragma once
// A look helper that grows the virtual camera's max speeds with every drag of a touch field
// (the horizontal one 200 times faster); it never resets them.
// Scenes and templates know it as "touchpadss228".
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class TouchField;
class VirtualCamera;
}  // namespace engine

namespace game {

class LookSpeedRamp : public engine::Component {
 public:
  engine::Handle<engine::VirtualCamera> CVC;
  engine::Handle<engine::TouchField> touchField;
  float SenstivityX = 2.f;
  float SenstivityY = 2.f;

  void Update() override;

  static void Register(engine::TypeBuilder<LookSpeedRamp>& t);
};
/// The design's name for it, which scenes and templates also use.
using touchpadss228 = LookSpeedRamp;

}  // namespace game
