#pragma once
// An item definition: one shared read-only record per kind of item, written in content.
#include <string>

#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/core/template_ref.h"
#include "engine/math/vector.h"
#include "game/items/item_types.h"

namespace game {

class ItemScriptable : public engine::Asset {
 public:
  /// Identity in the save format; unique and never 0 (0 is an empty slot).
  int ItemID = 0;
  /// Compared by the game: "Pistol", "Knife", "Battery", "Ammo", "FlashLight", "Torch",
  /// "OilLamp" and "Lighter" behave on their own; other names only by equality.
  std::string ItemName;
  /// Local pose of the holder's hand IK target while held (Euler degrees for rotations).
  engine::Vector3 HandPos, HandRot;
  /// Local pose of the held object under the hand bone.
  engine::Vector3 ItemPos, ItemRot;
  /// Held in the hand (equip button) rather than used from the inventory (use button).
  bool IsEquipable = false;
  /// Adding it again raises the slot that holds it instead of taking a new slot.
  bool IsStackable = false;
  /// Authoring value; nothing reads it.
  float RangeToUse = 0.f;
  /// The networked object made when held; its Item's use is what the use button runs.
  engine::TemplateRef ItemObjectTemplate;
  /// Shown in inventory and quick slots.
  const engine::Sprite* Icon = nullptr;
  ItemType Type = ItemType::Gun;
  /// A key's colour (Type Key only).
  game::KeyType KeyType = game::KeyType::Yellow;

  static void Register(engine::TypeBuilder<ItemScriptable>& t);
};

}  // namespace game
