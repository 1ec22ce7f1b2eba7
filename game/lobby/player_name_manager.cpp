/*
 * Gives the player a nickname at start, from preferences or freshly generated, and passes later
 * edits of the field to the room session and back to preferences.
 */
#include "game/lobby/player_name_manager.h"

#include <cstdio>

#include "engine/core/world.h"
#include "engine/ui/input_field.h"
#include "game/common/preference_keys.h"
#include "net/room_client.h"

namespace game {

std::string GeneratedNickname(int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", n);
  return std::string("Player ") + digits;
}

void PlayerNameManager::Start() {
  engine::World& w = world();
  if (prefs::Username.Has(w.prefs())) {
    std::string name = prefs::Username.Get(w.prefs());
    if (usernameInput) usernameInput->SetTextWithoutNotify(name);
    net::RoomSession::Of(w).SetNickName(name);
    return;
  }
  std::string name = GeneratedNickname(w.random().Range(0, 10000));
  if (usernameInput) usernameInput->SetTextWithoutNotify(name);
  // The silent fill raises no event, so the handler is called directly to send and store the
  // generated name. It reads the name back from the field, which must therefore be filled first.
  OnUsernameInputValueChanged();
}

void PlayerNameManager::OnUsernameInputValueChanged() {
  if (!usernameInput) return;
  engine::World& w = world();
  const std::string& name = usernameInput->text();
  net::RoomSession::Of(w).SetNickName(name);
  prefs::Username.Set(w.prefs(), name);
}

void PlayerNameManager::Register(engine::TypeBuilder<PlayerNameManager>& t) {
  t.field<&PlayerNameManager::usernameInput>("usernameInput")
      .method<&PlayerNameManager::OnUsernameInputValueChanged>("OnUsernameInputValueChanged");
}

}  // namespace game
