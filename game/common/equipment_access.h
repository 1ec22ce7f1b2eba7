#pragma once
// What the player's controls need of the inventory panel and of the item held in the hand.
// The inventory panel and the held item implement these next to their own operations.
namespace engine {
class Rig;
class Transform;
}  // namespace engine

namespace game {

class CustomCharacterController;

/// The item in the player's hand.
class HeldItemAccess {
 public:
  virtual ~HeldItemAccess() = default;
  /// Whether its definition's type is a gun.
  virtual bool IsGun() const = 0;
  /// Hands a gun its holder and the IK rig that is its hand.
  virtual void SetHolder(CustomCharacterController* player, engine::Rig* hand) = 0;
  /// Uses the item on `target` (a gun fires at it).
  virtual void UseItem(engine::Transform* target) = 0;
};

/// The level's inventory panel.
class InventoryAccess {
 public:
  virtual ~InventoryAccess() = default;
  /// The held item, or null when the hand is empty.
  virtual HeldItemAccess* GetEquipedItem() = 0;
  /// Puts the held item away.
  virtual void UnequipSlot() = 0;
};

}  // namespace game
