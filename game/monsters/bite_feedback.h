#pragma once
// What a bite tells the players, on the character (every copy): the biting monster snaps where
// it stands, on every client, and on the victim's own screen the tip of the monster that bit
// comes up (HurtFeedback flashes that screen red for any hurt).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class GameObject;
}  // namespace engine
namespace npc {
class PlayerHealth;
}

namespace game {

class EnemyTips;

class BiteFeedback : public engine::Component {
 public:
  /// Farthest from the victim, metres, that the biting monster is looked for.
  float biterReach = 4.f;

  void Start() override;
  void Update() override;
  static void Register(engine::TypeBuilder<BiteFeedback>& t);

 private:
  void Bitten(const std::string& tag);
  engine::GameObject* Biter(const std::string& tag) const;

  engine::Handle<npc::PlayerHealth> health_;
  engine::Handle<EnemyTips> tips_;
  int lastHealth_ = -1;
};

}  // namespace game
