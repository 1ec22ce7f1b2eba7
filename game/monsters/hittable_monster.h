#pragma once
// A monster as the game fights it: the NPC package's agent (registered as "MonsterAgent") plus
// the game's damage entry point. A weapon word becomes the remote call of its row of the damage
// table, which every client applies to its own copy, the sender at once.
#include <string>

#include "engine/core/reflection.h"
#include "platform/npc/monster_agent.h"

namespace game {

struct WeaponDamage;
enum class WeaponWord;

class HittableMonster : public npc::MonsterAgent {
 public:
  /// The game's damage entry point: sends the weapon word's remote call to every client, this
  /// one at once. Unknown words do nothing (logged once).
  void DamageRPC(std::string type);
  // The receiving ends of DamageRPC's calls, one a row of the damage table.
  void PistolDamage();
  void KnifeDamage();
  void BatteryDamage();
  void TorchDamage();
  void RestoreDamage();

  /// The game's damage calls received (every client gets each one), so the health stream can
  /// tell its owner has not seen the latest yet.
  int callsReceived() const { return calls_; }

  static void Register(engine::TypeBuilder<HittableMonster>& t);

 private:
  /// One damage call received: counts it and applies its row.
  void Receive(WeaponWord row);
  /// Applies one row of the damage table here.
  void Take(const WeaponDamage& hit);

  int calls_ = 0;
};

}  // namespace game
