#pragma once
// What a bite tells the players, on the character (every copy): the biting monster snaps where
// it stands, on every client; on the victim's own screen a red flash fades out and the tip of
// the monster that bit comes up.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine
namespace npc {
class PlayerHealth;
}

namespace game {

class EnemyTips;

class BiteFeedback : public engine::Component {
 public:
  /// Seconds the red flash takes to fade out.
  float cueSeconds = 0.6f;
  /// The flash's strongest opacity, 0..1.
  float cueAlpha = 0.5f;
  /// Farthest from the victim, metres, that the biting monster is looked for.
  float biterReach = 4.f;

  void Start() override;
  void Update() override;
  static void Register(engine::TypeBuilder<BiteFeedback>& t);

 private:
  void Bitten(const std::string& tag);
  engine::GameObject* Biter(const std::string& tag) const;

  engine::Handle<npc::PlayerHealth> health_;
  /// The level's full-screen flash ("MonsterCanvas/HitCue").
  engine::Handle<engine::CanvasGroup> cue_;
  engine::Handle<EnemyTips> tips_;
  int lastHealth_ = -1;
  double cueFrom_ = -1e9;
};

}  // namespace game
