#pragma once
// What the game's weapons and lights do to monsters: one row a weapon word, with the remote call
// every client receives for it, the amount, the torch's floor and the full-health "rest"; and
// what a weapon's kill does to the monsters of one tag.
#include <string_view>

namespace game {

struct WeaponDamage {
  /// What a weapon or light passes to DamageRPC ("pistol", "torch", ...).
  std::string_view word;
  /// The remote call every client runs for it (the wire name).
  const char* call;
  /// Damage dealt; none for a row that restores.
  int amount = 0;
  /// The hit lands only on a living monster with more health than this (-1: on any): the torch
  /// takes a monster in full strength down to 20 and never further.
  int landsAbove = -1;
  /// Full health instead of damage.
  bool restores = false;
  /// Written to the log when the hit lands; null for none.
  const char* logLine = nullptr;
};

/// The table's rows, in its order.
enum class WeaponWord { Pistol, Knife, Battery, Torch, Rest };

inline constexpr WeaponDamage kWeaponDamage[] = {
    {"pistol", "PistolDamage", 20},
    {"knife", "KnifeDamage", 10},
    {"battery", "BatteryDamage", 10000},
    {"torch", "TorchDamage", 80, 80, false, "GHOST DAMAGED"},
    {"rest", "RestoreDamage", 0, -1, true},
};

constexpr const WeaponDamage& DamageOf(WeaponWord w) { return kWeaponDamage[static_cast<int>(w)]; }
static_assert(DamageOf(WeaponWord::Pistol).word == "pistol" && DamageOf(WeaponWord::Knife).word == "knife" &&
              DamageOf(WeaponWord::Battery).word == "battery" && DamageOf(WeaponWord::Torch).word == "torch" &&
              DamageOf(WeaponWord::Rest).word == "rest");

/// The row of weapon word `word` (compared exactly), or null for a word no weapon uses.
const WeaponDamage* DamageOfWord(std::string_view word);
/// The row whose remote call is `call`, or null.
const WeaponDamage* DamageOfCall(std::string_view call);

/// What a weapon's kill does to the monsters of one tag beyond the package's own death.
struct WeaponKill {
  std::string_view tag;
  /// Metres the body sinks, so it lies out of the way.
  float sinks;
};

inline constexpr WeaponKill kWeaponKills[] = {
    {"Rat", 0.3f},
};

/// The row of monsters tagged `tag`, or null for a tag with nothing more to its death.
const WeaponKill* WeaponKillOf(std::string_view tag);

}  // namespace game
