// Component types of game/weapons/; a new component of this folder is added here only.
#include "game/weapons/register_weapons.h"

#include "engine/core/reflection.h"
#include "game/weapons/item_light.h"
#include "game/weapons/weapon.h"
#include "game/weapons/weapon_camera.h"

namespace game {

void RegisterWeaponTypes(engine::TypeRegistry& r) {
  r.Add<ItemLight>("ItemLight");
  r.Add<Weapon>("Weapon");
  r.Add<IdleWeaponView>("GoldFox");
}

}  // namespace game
