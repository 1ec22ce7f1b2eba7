#pragma once
// The nickname field: a stored name comes back, a first run gets "Player " and four digits;
// every edit becomes the room nickname and is stored.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class InputField;
}

namespace game {

class PlayerNameManager : public engine::Component {
 public:
  /// The nickname field (content); its value-changed event calls OnUsernameInputValueChanged.
  engine::Handle<engine::InputField> usernameInput;

  void Start() override;
  /// The field's text becomes the room nickname and is stored under "username".
  void OnUsernameInputValueChanged();
  static void Register(engine::TypeBuilder<PlayerNameManager>& t);
};

/// "Player " and `n` with at least four digits ("Player 0042").
std::string GeneratedNickname(int n);

}  // namespace game
