#pragma once
// Two level volumes that throw dice between the death screen and a revival: RevivalLeaningTrigger
// (revival 51 in 100) and DeathLeaningTrigger (death screen one half, revival one quarter). Each throws
// once per walk-in of this client's own character. A previous revival choice ("DIEE") makes
// every later entry show the death screen.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Collider;
class GameObject;
}

namespace game {

class ChanceTrigger : public engine::Component {
 public:
  /// The object named "CanvasDie", found before the first frame.
  engine::Handle<engine::GameObject> canvas;

  void Start() override;

 protected:
  /// Whether `other` is the body of this client's own character.
  static bool OwnBodyEnters(const engine::Collider& other);
  /// Turns the death screen's canvas on.
  void ShowDeathScreen();
  /// Sets "DIEE" and "vozrd": a revival is pending.
  void ChooseRevival();
  /// Step 1 of both: with "DIEE" set the death screen shows.
  void ShowIfChosenBefore();
};

/// (Scenes know it as "TRIGGERDIE1".)
class RevivalLeaningTrigger : public ChanceTrigger {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  static void Register(engine::TypeBuilder<RevivalLeaningTrigger>& t);
};
/// The design's name for it, which scenes and templates also use.
using TRIGGERDIE1 = RevivalLeaningTrigger;

/// (Scenes know it as "triggerr1".)
class DeathLeaningTrigger : public ChanceTrigger {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  static void Register(engine::TypeBuilder<DeathLeaningTrigger>& t);
};
/// The design's name for it, which scenes and templates also use.
using triggerr1 = DeathLeaningTrigger;

}  // namespace game
