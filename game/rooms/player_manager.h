#pragma once
// Each client's player manager: created over the room service when the level loads; the
// owner's copy creates the character of the chosen skin at a random free player spawn point.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/template_ref.h"

namespace net {
class NetworkView;
}

namespace game {

class PlayerManager : public engine::Component {
 public:
  engine::Handle<net::NetworkView> PV;
  /// The chosen skin position (from "chosenSkin1").
  int i = 0;
  /// Character templates by skin position; only their names are used.
  std::vector<engine::TemplateRef> AllCharacters;
  /// The character this manager created (owner only).
  engine::Handle<engine::GameObject> controller;

  /// Runs on every copy: draws a spawn point; the owner's copy creates its character.
  void Start() override;

  static void Register(engine::TypeBuilder<PlayerManager>& t);
};

}  // namespace game
