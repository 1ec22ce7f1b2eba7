/*
 * Infers a bite from a drop in health between two frames. Update hands the health's damager tag to
 * Bitten, which has Biter pick the nearest monster with that tag; the sound comes from that
 * monster, the tip from the victim's own EnemyTips.
 */
#include "game/monsters/bite_feedback.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/common/local_player.h"
#include "game/monsters/enemy_tips.h"
#include "game/monsters/monster_sounds.h"
#include "platform/npc/player_health.h"

namespace game {

void BiteFeedback::Start() {
  health_ = GetComponent<npc::PlayerHealth>();
  tips_ = GetComponentInChildren<EnemyTips>(true);
  if (npc::PlayerHealth* h = health_.get()) lastHealth_ = h->CurrentHealth;
}

engine::GameObject* BiteFeedback::Biter(const std::string& tag) const {
  if (tag.empty()) return nullptr;
  engine::GameObject* best = nullptr;
  float bestDistance = biterReach;
  const engine::Vector3 at = transform()->position();
  for (engine::GameObject* m : world().FindGameObjectsWithTag(tag)) {
    const float d = engine::Vector3::Distance(m->transform()->position(), at);
    // The limit starts at the reach and shrinks with each match, so a monster exactly at the reach
    // still counts and a tie goes to the later one.
    if (d <= bestDistance) {
      best = m;
      bestDistance = d;
    }
  }
  return best;
}

void BiteFeedback::Bitten(const std::string& tag) {
  if (engine::GameObject* biter = Biter(tag))
    if (auto* sounds = biter->GetComponent<MonsterSounds>()) sounds->Bite();
  if (!IsOwnedHere(*this)) return;
  if (EnemyTips* tips = tips_.get()) tips->Bitten(tag);
}

void BiteFeedback::Update() {
  if (npc::PlayerHealth* h = health_.get()) {
    // A negative last health, as before the first reading, never counts as a bite; 80 to 60 does,
    // 60 to 80 only updates the record.
    if (lastHealth_ >= 0 && h->CurrentHealth < lastHealth_ && h->CurrentHealth >= 0) Bitten(h->damagerTag);
    lastHealth_ = h->CurrentHealth;
  }
}

void BiteFeedback::Register(engine::TypeBuilder<BiteFeedback>& t) {
  t.field<&BiteFeedback::biterReach>("biterReach");
}

}  // namespace game
