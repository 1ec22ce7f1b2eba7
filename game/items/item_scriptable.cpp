/*
 * Maps the name of every content field of an item definition to the member that stores its value.
 */
#include "game/items/item_scriptable.h"

namespace game {

void ItemScriptable::Register(engine::TypeBuilder<ItemScriptable>& t) {
  // Each string is the field's outside name and is independent of the C++ member, so a member can
  // be renamed freely as long as its string stays the same.
  t.field<&ItemScriptable::ItemID>("ItemID")
      .field<&ItemScriptable::ItemName>("ItemName")
      .field<&ItemScriptable::HandPos>("HandPos")
      .field<&ItemScriptable::HandRot>("HandRot")
      .field<&ItemScriptable::ItemPos>("ItemPos")
      .field<&ItemScriptable::ItemRot>("ItemRot")
      .field<&ItemScriptable::IsEquipable>("IsEquipable")
      .field<&ItemScriptable::IsStackable>("IsStackable")
      .field<&ItemScriptable::RangeToUse>("RangeToUse")
      .field<&ItemScriptable::ItemObjectTemplate>("ItemObjectTemplate")
      .field<&ItemScriptable::Icon>("Icon")
      .field<&ItemScriptable::Type>("Type")
      .field<&ItemScriptable::KeyType>("KeyType");
}

}  // namespace game
