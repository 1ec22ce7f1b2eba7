#pragma once
// The pages goal: "Pages found/needed" on the level's interface; the last page lights the
// level and kills every stalker.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/player/presence_reactions.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class monster;

class gameplayCanvas : public engine::Component, public PagesGoal {
 public:
  /// This world's pages counter, or null.
  static gameplayCanvas* instance(engine::World& w) { return dynamic_cast<gameplayCanvas*>(PagesGoal::instance(w)); }

  engine::Handle<engine::GameObject> directionalLight;
  std::vector<engine::Handle<monster>> monsters;
  engine::Handle<engine::Text> txtPages;
  std::string pagesString;
  int pagesTotal = 4;
  int pagesFound = 0;

  /// One page was collected.
  void findPage() override;
  /// Writes "Pages found/total" to the label.
  void updateCanvas();

  void Awake() override;
  void Start() override;
  static void Register(engine::TypeBuilder<gameplayCanvas>& t);
};

}  // namespace game
