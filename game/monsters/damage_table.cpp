/*
 * Finds rows of the constant tables by a linear search on exact text; the pointers returned lead
 * into those tables, so they stay valid and are never freed.
 */
#include "game/monsters/damage_table.h"

namespace game {

const WeaponDamage* DamageOfWord(std::string_view word) {
  for (const WeaponDamage& d : kWeaponDamage)
    if (d.word == word) return &d;
  return nullptr;
}

const WeaponDamage* DamageOfCall(std::string_view call) {
  for (const WeaponDamage& d : kWeaponDamage)
    if (call == d.call) return &d;
  return nullptr;
}

const WeaponKill* WeaponKillOf(std::string_view tag) {
  for (const WeaponKill& k : kWeaponKills)
    if (k.tag == tag) return &k;
  return nullptr;
}

}  // namespace game
