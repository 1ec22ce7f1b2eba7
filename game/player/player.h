#pragma once
// The character's presence, on its trigger collider: inside a stalker's "eyes" volume it asks
// for a sight test; touching a page collects it. Every copy of every character does this.
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace game {

class player : public engine::Component {
 public:
  /// False while a stalker has caught this player.
  bool alive = true;

  void OnTriggerStay(engine::Collider& other) override;
  static void Register(engine::TypeBuilder<player>& t);
};

}  // namespace game
