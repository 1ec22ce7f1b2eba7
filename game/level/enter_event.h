#pragma once
// A volume that runs bound calls the first time this client's first-person body is inside it:
// the start room tells the analytics component whether the first game was online or offline.
#include "engine/core/component.h"
#include "engine/core/method_binding.h"
#include "engine/core/reflection.h"

namespace game {

class EnterEvent : public engine::Component {
 public:
  /// Run once, when the room is shared with the room service.
  engine::MethodEvent onEnterOnline;
  /// Run once instead, when the room is an offline one (solo play).
  engine::MethodEvent onEnterOffline;

  void OnTriggerEnter(engine::Collider& other) override;
  static void Register(engine::TypeBuilder<EnterEvent>& t);

 private:
  bool fired_ = false;
};

}  // namespace game
