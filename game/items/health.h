#pragma once
// A first-aid kit: its use heals the local player by `_health`, up to the health the player
// started with. It reads nothing but `_health`, so the use works on the kit's template.
#include "engine/core/reflection.h"
#include "game/items/item.h"

namespace game {

class Health : public Item {
 public:
  /// Health points one use restores (content).
  int _health = 0;

  void UseItem(engine::Transform* obj) override;
  static void Register(engine::TypeBuilder<Health>& t);
};

}  // namespace game
